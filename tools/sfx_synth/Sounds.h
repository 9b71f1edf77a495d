#pragma once
#include <string>
#include <vector>
#include "Synth.h"

namespace sfx {

// One clip of the game: the key it is played by and how it is made.
struct Recipe {
    std::string key;
    Samples (*make)();
};

// Every clip the game plays, by key.
const std::vector<Recipe>& Recipes();

} // namespace sfx
