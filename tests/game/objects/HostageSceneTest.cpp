/*
 * Throws a real knife at a hostage placed in the loaded game scene and follows the loss of the
 * stage from there. The death first brings a revive offer in slowed time, and the failure event
 * comes once that offer runs out. The checks follow this order, so the waits between them matter.
 */
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "game/character/Fighter.h"
#include "game/objects/Hostage.h"
#include "game/session/SessionFixture.h"
#include "game/ui/UIReviveScreen.h"
#include "game/weapons/WeaponHandler.h"

namespace {

// The real Game scene from the shipped content, headless.
class HostageSceneTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }
};

TEST_F(HostageSceneTest, ThePlayersKnifeKillsAHostageAndTheStageIsLost) {
    engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game"));
    User* user = User::instance.get();
    ASSERT_TRUE(user && user->fighter && user->fighter->weaponHandler);
    Frames(5, 0.02f);
    Fighter* fighter = user->fighter.get();
    // The hostage stands 6 units straight ahead of the fighter, in the way of the throw.
    const glm::vec3 ahead = fighter->transform()->position() + fighter->transform()->forward() * 6.0f;
    auto hostageTemplate = engine::Resources::Load("Hostages/Female");
    ASSERT_TRUE(hostageTemplate);
    auto* hostage = engine::Instantiate(hostageTemplate->root(), ahead, fighter->transform()->rotation())
                        ->GetComponent<Hostage>();
    int failures = 0;
    // A counter instead of a flag shows both that failure waits for the offer and that it is
    // raised exactly once.
    user->onGameFailed += [&] { ++failures; };
    user->RunGame();
    Frames(2, 0.02f);

    const glm::vec3 chest = hostage->pelvis->transform()->Find("Spine1/Spine2")->position();
    fighter->weaponHandler->Throw(chest, false, nullptr);
    // The knife has to fly there, so up to 120 frames, or 2.4 s, are stepped until it lands.
    for (int frame = 0; frame < 120 && !hostage->isDead; ++frame) Frames(1, 0.02f);
    ASSERT_TRUE(hostage->isDead) << "the knife reached the hostage";
    Seconds(1.0, 0.02f);
    EXPECT_TRUE(user->screens().isReviveReady());
    EXPECT_LT(engine::Time::timeScale, 0.2f) << "time slows for the revive offer";
    EXPECT_EQ(failures, 0) << "the revive is offered first";
    Seconds(UIReviveScreen::timeOut + 0.5, 0.02f);
    EXPECT_EQ(failures, 1) << "nobody took it";
    EXPECT_FALSE(user->gameIsRunning);
    EXPECT_EQ(user->currentStage, 0) << "the level is not passed";
}

} // namespace
