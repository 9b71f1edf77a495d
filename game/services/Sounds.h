#pragma once
#include <string_view>

// The game's one-shot effects by key, all on one 2D channel that lives for the whole run.
class Sounds {
public:
    // Plays the clip of that key once; an unknown key plays nothing.
    static void PlayClip(std::string_view key);
};
