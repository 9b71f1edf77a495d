#pragma once

// Short vibrations of the game's feedback: light, medium and heavy ticks.
class Taptic {
public:
    static inline bool tapticOn = true;   // the player's haptics switch

    static void Light();
    static void Medium();
    static void Heavy();
};
