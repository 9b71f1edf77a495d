/*
 * Checks by pixel colours that freezing, shock and disintegration can be seen on an enemy's body.
 * Each test strikes the enemy with a shell, lets the effect run to a chosen moment, draws a frame
 * and reads it back. Keep fills the one shared frame buffer that At and ShirtPixels read, so it
 * has to run before them and again after each change. Without a GLES 3 context the tests are
 * skipped.
 */
#include <filesystem>
#include <string>
#include "engine/render/Camera.h"
#include "engine/render/GLTestContext.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSettings.h"
#include "game/enemies/AI.h"
#include "game/enemies/Condition.h"
#include "game/enemies/EnemyScene.h"
#include "game/level/Level.h"
#include "game/weapons/BoosterShell.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// An enemy of the game's content three metres in front of the camera, drawn offscreen by the GLES 3
// renderer while a condition plays on it; each frame is kept as a PNG in the build folder
// (screenshots/) and read back where the body is.
class ConditionLookTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        auto device = test::GLTestContext::Get().CreateDevice(1);
        // GoogleTest still calls TearDown after a skip, so Shutdown there also runs when no device
        // was installed.
        if (!device) GTEST_SKIP() << "no GLES 3 context: " << test::GLTestContext::Get().error;
        RenderServer::Install(std::move(device));
        RenderSettings::Reset();
        RenderSettings::ambientLight = Color(0.45f, 0.45f, 0.5f);
        GameObject::Create("Stage")->AddComponent<Level>();
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition({0, 1.3f, -2.6f});
        eye->transform()->SetEulerAngles({8, 0, 0});
        camera = eye->AddComponent<Camera>();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({40, 30, 0});
        sun->AddComponent<Light>();
        // Turned by 180 degrees, the enemy faces the camera, which stands at negative z.
        enemy = Spawn({0, 0, 0}, 180.0f);
        enemy->aiScript->isStatic = true;
        // 25 steps let the body settle before the first picture, as the checks sample small areas
        // around its bones.
        Seconds(0.5, kStep);
    }
    void TearDown() override {
        RenderServer::Shutdown();
        RenderSettings::Reset();
        EnemyScene::TearDown();
    }

    void Strike(const std::string& shellName) {
        auto shell = Resources::Load("Boosters/Shells/" + shellName);
        ASSERT_TRUE(shell);
        auto* projectile = Instantiate(shell->root(), glm::vec3(0, 1, -1), glm::quat(1, 0, 0, 0))->GetComponent<BoosterShell>();
        // The hit is delivered directly to the pelvis, so no flight or aim affects when the effect
        // starts.
        projectile->Hit(enemy->pelvis->gameObject());
    }

    // Draws a frame and keeps it under `name`.
    void Keep(const std::string& name) {
        // Drawing also moves the game on by one step: a picture kept after 0.45 s shows the state
        // at 0.47 s.
        Frames(1, kStep);
        const auto folder = std::filesystem::path(STEELWIND_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(RenderServer::SaveScreenshot(folder / (name + ".png"), &error)) << error;
        ASSERT_TRUE(RenderServer::device()->ReadPixels(frame));
    }

    // The colour drawn where a point of the world is.
    Rgb At(glm::vec3 world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        // Screen y counts up from the bottom and image rows count down from the top, so a point at
        // y = 0 is read from row height - 1.
        const uint32_t c = frame.GetPixel(static_cast<int>(p.x), frame.height - 1 - static_cast<int>(p.y));
        // Red is in the highest byte, then green and blue; the lowest byte is not used. 0xC8503CFF
        // gives 200, 80, 60.
        return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff)};
    }
    glm::vec3 Chest() const { return Part(enemy, "Spine1/Spine2")->position() + glm::vec3(0, 0.1f, 0); }
    glm::vec3 Belly() const { return Part(enemy, "Spine1")->position() + glm::vec3(0.08f, 0.1f, 0); }

    // Pixels of the enemy's red shirt on screen, around its torso.
    int ShirtPixels() const {
        // The two opposite corners of the search box come from the body's current bones, so the
        // box follows the enemy when it moves.
        const glm::vec3 top = camera->WorldToScreenPoint(Chest() + glm::vec3(0.3f, 0.2f, 0));
        const glm::vec3 bottom = camera->WorldToScreenPoint(enemy->PelvisPosition() - glm::vec3(0.3f, 0.1f, 0));
        int count = 0;
        // Rows are flipped against screen y, so the higher corner gives the smaller row and the
        // loop starts there.
        for (int y = frame.height - static_cast<int>(top.y); y < frame.height - static_cast<int>(bottom.y); ++y)
            for (int x = static_cast<int>(bottom.x); x < static_cast<int>(top.x); ++x) {
                const uint32_t c = frame.GetPixel(x, y);
                const int r = c >> 24, g = (c >> 16) & 0xff, b = (c >> 8) & 0xff;
                // Red must lead both others by more than 70: (180, 90, 80) counts, while (120, 60,
                // 40) does not, as it leads green by only 60.
                if (r > g + 70 && r > b + 70) ++count;
            }
        return count;
    }

    Camera* camera = nullptr;
    Enemy* enemy = nullptr;
    Image frame;
};

TEST_F(ConditionLookTest, FrostCoversTheFreezingBodyBeforeItShatters) {
    Keep("enemy_standing");
    const Rgb shirt = At(Chest());
    // Without this starting point, a body that was never red would pass the check for no red left.
    ASSERT_GT(shirt.r, shirt.b + 60) << "the red shirt to start with";
    Strike("Freeze Bolt");
    // Early enough that the body is still whole; later the freeze breaks it into pieces and there
    // would be no surface to sample.
    Seconds(0.45, kStep);
    Keep("enemy_frozen");
    for (const glm::vec3& point : {Chest(), Belly()}) {
        const Rgb ice = At(point);
        EXPECT_GT(ice.b, 150);
        EXPECT_GT(ice.b, ice.r + 15) << "icy blue-white where the shirt was";
        EXPECT_GT(ice.g, ice.r);
    }
    EXPECT_LT(ShirtPixels(), 50) << "no red left";
}

TEST_F(ConditionLookTest, AShockedBodyGlowsBlueAroundItsBones) {
    Strike("Lightning Bolt");
    Seconds(0.3, kStep);
    Keep("enemy_shocked");
    for (const glm::vec3& point : {Chest(), Belly()}) {
        const Rgb shocked = At(point);
        EXPECT_GT(shocked.b, shocked.r + 30) << "electric blue";
    }
    EXPECT_LT(ShirtPixels(), 50);
}

TEST_F(ConditionLookTest, ADisintegratingBodyBurnsAwayInHolesWithGlowingEdges) {
    Keep("enemy_whole");
    const int whole = ShirtPixels();
    // A large starting count keeps the fractions below meaningful: from 2000 pixels, the rest must
    // lie between 100 and 1500.
    ASSERT_GT(whole, 2000);
    Strike("Soul Orb");
    Seconds(1.0, kStep);
    Keep("enemy_disintegrating");
    const int left = ShirtPixels();
    EXPECT_LT(left, whole * 3 / 4) << "holes where the body was";
    EXPECT_GT(left, whole / 20) << "not gone yet";
    int glowing = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t c = frame.GetPixel(x, y);
            const int r = c >> 24, g = (c >> 16) & 0xff, b = (c >> 8) & 0xff;
            // Strong red with medium green and little blue is a fiery orange, which the red shirt
            // does not reach because of its lower green. The whole picture is searched, since the
            // holes may open anywhere on the body.
            if (r > 230 && g > 110 && b < 120) ++glowing;
        }
    EXPECT_GT(glowing, 50) << "the edges of the holes glow";
}

} // namespace
