/*
 * Checks how tuning settings load from JSON: the shipped values and their order, defaults for
 * absent fields, repeated locations and the error for a field of the wrong type. The content root
 * is global state, so a test with its own JSON points it at a temporary folder before loading, and
 * teardown points it back. Location names are checked on their own, without the fixture.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "game/session/Settings.h"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();   // templates load by name
    }
    void TearDown() override {
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        // The root has moved back by now, so it does not point at a deleted folder. The path stays
        // empty in tests that use the shipped content, and then nothing is removed.
        if (!scratch.empty()) fs::remove_all(scratch);
    }
    // A content folder holding one tuning file.
    void UseSettingsFile(const std::string& json) {
        // The process id keeps test processes that run side by side out of each other's folder.
        scratch = fs::temp_directory_path() / ("steelwind-settings-" + std::to_string(::getpid()));
        fs::create_directories(scratch);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(scratch / "Settings.json") << json;
        engine::Assets::SetContentRoot(scratch);
    }
    fs::path scratch;
};

TEST_F(SettingsTest, TheShippedAssetHasAPresetForEveryLocationInOrder) {
    const Settings s = Settings::Load();
    // The loop below indexes presets 0 to 5, so a shorter list has to stop the test here.
    ASSERT_EQ(s.locationPresets.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const LocationType type = static_cast<LocationType>(i);
        ASSERT_NE(s.FindLocationPreset(type), nullptr) << LocationName(type);
        // Being found is not enough: a preset must also sit at the index equal to its enum value.
        EXPECT_EQ(s.locationPresets[i].locationType, type);
        EXPECT_TRUE(s.locationPresets[i].stageStyle.skyBox) << LocationName(type);
        EXPECT_FALSE(s.locationPresets[i].enemyPreset.standartEnemies.empty()) << LocationName(type);
        for (const auto& t : s.locationPresets[i].enemyPreset.standartEnemies) EXPECT_TRUE(t) << t.name;
        for (const auto& t : s.locationPresets[i].enemyPreset.bigEnemies) EXPECT_TRUE(t) << t.name;
    }
    EXPECT_GT(s.moveDuration, 0.0f);
    EXPECT_GT(s.shellSpeed, 0.0f);
    EXPECT_GT(s.delayThrow, 0.0f);
    // Only bit 10 is set, which is 1024, the same value the defaults test expects.
    EXPECT_EQ(s.wallMask.value, 1 << 10);
}

TEST_F(SettingsTest, TheSlowMotionCurveStartsAndEndsAtZeroAndPeaksAtOne) {
    const Settings s = Settings::Load();
    const auto& curve = s.SlowMotionCurve;
    ASSERT_GE(curve.length(), 3u);
    EXPECT_FLOAT_EQ(curve.firstTime(), 0.0f);
    EXPECT_FLOAT_EQ(curve.lastTime(), 1.0f);
    EXPECT_NEAR(curve.Evaluate(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.0f, 1e-6f);
    float peak = 0.0f;
    // Samples lie 0.001 apart, close enough to find the peak within the 0.01 allowed.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, curve.Evaluate(i / 1000.0f));
    EXPECT_NEAR(peak, 1.0f, 0.01f);
}

TEST_F(SettingsTest, UnsetValuesTakeTheirDefaults) {
    UseSettingsFile(R"({"locationPresets": [{"locationType": 3}]})");
    const Settings s = Settings::Load();
    ASSERT_EQ(s.locationPresets.size(), 1u);
    const LocationPreset& p = s.locationPresets[0];
    EXPECT_EQ(p.locationType, LocationType::Moon);
    EXPECT_FLOAT_EQ(p.enemyPreset.percentChangeEnemies, 0.6f);
    EXPECT_FLOAT_EQ(p.enemyPreset.percentChangeBigEnemies, 0.5f);
    EXPECT_FLOAT_EQ(p.hostagePreset.percentChangeHostage, 0.5f);
    EXPECT_FLOAT_EQ(p.stageStyle.fogDensity, 0.004f);
    EXPECT_EQ(s.wallMask.value, 1024);
    EXPECT_FLOAT_EQ(s.percentImposter, 1.0f);
    EXPECT_EQ(s.FindLocationPreset(LocationType::City), nullptr);
}

TEST_F(SettingsTest, TheFirstPresetOfALocationWins) {
    // Both entries name location 1, so the lookup has to choose: it returns the 0.2 of the first
    // and passes over the 0.9.
    UseSettingsFile(R"({"locationPresets": [
        {"locationType": 1, "enemyPreset": {"percentChangeEnemies": 0.2}},
        {"locationType": 1, "enemyPreset": {"percentChangeEnemies": 0.9}}]})");
    const Settings s = Settings::Load();
    EXPECT_FLOAT_EQ(s.FindLocationPreset(LocationType::City)->enemyPreset.percentChangeEnemies, 0.2f);
}

TEST_F(SettingsTest, ABadFieldNamesItself) {
    UseSettingsFile(R"({"moveDuration": "slow"})");
    try {
        Settings::Load();
        // Without this line a load that accepted the text would let the test pass.
        FAIL() << "expected a content error";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file, "Settings.json");
        EXPECT_EQ(e.field, "moveDuration");
    }
}

TEST(LocationTypeTest, LowerCaseNames) {
    EXPECT_EQ(LocationName(LocationType::Classic), "classic");
    EXPECT_EQ(LocationName(LocationType::City), "city");
    EXPECT_EQ(LocationName(LocationType::Castle), "castle");
    EXPECT_EQ(LocationName(static_cast<LocationType>(9)), "");
}

} // namespace
