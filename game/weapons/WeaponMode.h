#pragma once
#include <cstdint>

// How the weapon in hand fires; the values are stored in booster assets.
enum class WeaponMode : int32_t {
    default_throw = 0,       // the knife in hand, straight at the tapped point
    weapon_shot = 1,         // a new booster shell from the weapon's muzzle
    weapon_throw = 2,        // the booster shell held in hand
    calculated_throw = 3,    // the knife in hand, homing on an enemy's face, with magic fire
    hands_shot = 4,          // a new booster shell from the camera-mounted weapon
    boss_kill_cutscene = 5,  // the booster shell held in hand, in the boss-kill cutscene
};
