/*
 * Lets booster assets be loaded by name from JSON records. A static initializer registers Load
 * with the asset system, and Load has the record reader fill a new Booster through Fields, so the
 * strings there are the keys of the content files and must change together with them.
 */
#include "game/weapons/Booster.h"

#include <filesystem>
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"

using namespace engine;

namespace {

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<Booster>(&Booster::Load);
    return true;
}();

} // namespace

void Booster::Fields(FieldVisitor& v) {
    v.Field("weaponMode", weaponMode, WeaponMode::default_throw, WeaponMode::boss_kill_cutscene);
    v.Field("animationAttackSpeed", animationAttackSpeed);
    v.Field("animationRunSpeed", animationRunSpeed);
    v.Field("weaponPosition", weaponPosition);
    v.Field("weaponEuler", weaponEuler);
    v.Field("shellPosition", shellPosition);
    v.Field("animations", animations);
    v.Field("weaponPrefab", weaponPrefab);
    v.Field("shellPrefab", shellPrefab);
    v.Field("boosterName", boosterName);
    v.Field("boosterIcon", boosterIcon);
    v.Field("boosterBackground", boosterBackground);
}

std::shared_ptr<Booster> Booster::Load(const std::string& name) {
    const std::string file = "Boosters/" + name + ".json";
    // Tested before reading, so that an unknown name yields null and not a booster made of default
    // values.
    if (!std::filesystem::exists(Assets::contentRoot() / file)) return nullptr;
    auto booster = std::make_shared<Booster>();
    ContentLoader::ReadRecord(file, *booster);
    return booster;
}
