#pragma once

// Short vibrations of the game's feedback, one call per kind, behind the player's switch.
class Taptic {
public:
    static inline bool tapticOn = true;   // the player's haptics switch ("haptic" in the store)

    static void Light();
    static void Medium();
    static void Heavy();
    static void Selection();
    static void Success();
    static void Warning();
    static void Failure();
    // A plain vibration of the medium length.
    static void Vibrate();
};
