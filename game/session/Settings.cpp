/*
 * Ties the settings records to their keys: each Fields method hands its members to a visitor under
 * fixed names, and Settings::Load uses Settings' own list to fill an object from a content file. A
 * loader registered during static initialisation takes the same path when the settings are
 * requested as an asset. A new member has to be added to its record's Fields, or the visitor never
 * sees it.
 */
#include "game/session/Settings.h"

#include <memory>
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"

using engine::FieldVisitor;

namespace {
// "Settings" names content/Settings.json, so scene fields can refer to the asset by name.
const bool registered = [] {
    engine::Assets::RegisterLoader<Settings>([](const std::string& name) -> std::shared_ptr<Settings> {
        // Checked before loading, so a name without a file yields null instead of a Settings
        // object.
        if (!std::filesystem::exists(engine::Assets::contentRoot() / (name + ".json"))) return nullptr;
        return std::make_shared<Settings>(Settings::Load(name + ".json"));
    });
    return true;
}();
} // namespace

void EnemyForce::Fields(FieldVisitor& v) {
    v.Field("bodyForceUp", bodyForceUp);
    v.Field("bodyForce", bodyForce);
    v.Field("headForceUp", headForceUp);
    v.Field("headForce", headForce);
    v.Field("otherBodyForce", otherBodyForce);
}

void CameraPreset::Fields(FieldVisitor& v) {
    v.Field("position", position);
    v.Field("feverModeCamera", feverModeCamera);
    v.Field("rotation", rotation);
}

void StageStyle::Fields(FieldVisitor& v) {
    v.Field("fogColor", fogColor);
    v.Field("fogDensity", fogDensity);
    v.Field("skyBox", skyBox);
    v.Field("waterMaterial", waterMaterial);
}

void EnemyPreset::Fields(FieldVisitor& v) {
    v.Field("percentChangeEnemies", percentChangeEnemies);
    v.Field("percentChangeBigEnemies", percentChangeBigEnemies);
    v.Field("standartEnemies", standartEnemies);
    v.Field("bigEnemies", bigEnemies);
}

void HostagePreset::Fields(FieldVisitor& v) {
    v.Field("percentChangeHostage", percentChangeHostage);
    v.Field("maleHostage", maleHostage);
    v.Field("femaleHostage", femaleHostage);
}

void BackgroundPreset::Fields(FieldVisitor& v) { v.Field("disableWater", disableWater); }

void LocationPreset::Fields(FieldVisitor& v) {
    // The last two arguments name the first and last location. A location added after Castle has
    // to become the new upper bound here, and LocationName needs its name as well.
    v.Field("locationType", locationType, LocationType::Classic, LocationType::Castle);
    v.Field("transport", transport);
    v.Field("enemyPreset", enemyPreset);
    v.Field("hostagePreset", hostagePreset);
    v.Field("stageStyle", stageStyle);
    v.Field("backgroundPreset", backgroundPreset);
}

// Searches in list order, so the first of two presets with the same type wins. The result is null
// when no preset has the type, and otherwise points into locationPresets, so it must not be kept
// across a change to that list.
const LocationPreset* Settings::FindLocationPreset(LocationType type) const {
    for (const LocationPreset& preset : locationPresets)
        if (preset.locationType == type) return &preset;
    return nullptr;
}

// The keys repeat the members' spelling exactly, including the capitals of SlowMotionCurve and the
// Booster entries. Renaming a key here means renaming it in the content too.
void Settings::Fields(FieldVisitor& v) {
    v.Field("debug", debug);
    v.Field("hostageGodMode", hostageGodMode);
    v.Field("debugImposter", debugImposter);
    v.Field("percentImposter", percentImposter);
    v.Field("moveDuration", moveDuration);
    v.Field("cameraRotationSmooth", cameraRotationSmooth);
    v.Field("shellSpeed", shellSpeed);
    v.Field("delayThrow", delayThrow);
    v.Field("SlowMotionCurve", SlowMotionCurve);
    v.Field("pierceMask", pierceMask);
    v.Field("hitMask", hitMask);
    v.Field("wallMask", wallMask);
    v.Field("shellRotateSpeed", shellRotateSpeed);
    v.Field("shellXRotation", shellXRotation);
    v.Field("speedRgEnemy", speedRgEnemy);
    v.Field("speedEnemyMove", speedEnemyMove);
    v.Field("rangeCheckGround", rangeCheckGround);
    v.Field("groundMask", groundMask);
    v.Field("enemyForce", enemyForce);
    v.Field("dynamiteForce", dynamiteForce);
    v.Field("dynamiteRadius", dynamiteRadius);
    v.Field("BoosterOnlyHeadshotsFire", BoosterOnlyHeadshotsFire);
    v.Field("BoosterFrostExplosion", BoosterFrostExplosion);
    v.Field("hitParticles", hitParticles);
    v.Field("debugEnemyColors", debugEnemyColors);
    v.Field("presets", presets);
    v.Field("locationPresets", locationPresets);
}

// Starts from a default-made object and fills it in place. The result is returned by value, so
// each caller gets settings of its own and a change to one does not reach another.
Settings Settings::Load(const std::string& contentFile) {
    Settings settings;
    engine::ContentLoader::ReadRecord(contentFile, settings);
    return settings;
}
