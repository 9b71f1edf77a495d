#pragma once
#include <memory>
#include <string>
#include <glm/vec3.hpp>
#include "engine/anim/AnimatorController.h"
#include "engine/core/FieldVisitor.h"
#include "engine/data/Template.h"
#include "engine/ui/Sprite.h"
#include "game/weapons/WeaponMode.h"

// A booster weapon as content (content/Boosters/<name>.json): how it fires, the hand animations
// and offsets it needs, its weapon and projectile templates, and its HUD counter's name.
struct Booster {
    WeaponMode weaponMode = WeaponMode::default_throw;
    float animationAttackSpeed = 1.0f;   // the hands' "Attack speed"
    float animationRunSpeed = 1.0f;      // the hands' "Run speed"
    glm::vec3 weaponPosition{0.0f};      // m, hands' local position in weapon_shot and boss_kill_cutscene
    glm::vec3 weaponEuler{0.0f};         // degrees, hands' local angles in those modes
    glm::vec3 shellPosition{0.0f};       // m, first in-hand shell under the weapons holder (weapon_throw)
    engine::Asset<engine::AnimatorController> animations;   // replaces the hands' controller
    engine::Asset<engine::Template> weaponPrefab;   // weapon model (modes 1, 4, 5)
    engine::Asset<engine::Template> shellPrefab;    // projectile carrying an IShell (modes 1, 2, 4, 5)
    std::string boosterName;             // HUD counter name; the booster offer finds boosters by it
    engine::Asset<engine::Sprite> boosterIcon;         // icon of the HUD counter
    engine::Asset<engine::Sprite> boosterBackground;   // background of the HUD counter

    void Fields(engine::FieldVisitor& v);

    // The asset of that name, or null when there is no such file.
    static std::shared_ptr<Booster> Load(const std::string& name);
};
