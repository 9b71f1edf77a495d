/*
 * Checks when the handler accepts a tap, when the projectile leaves and when the next one is
 * ready. A stub shell counts launches and the fixture counts throw events, so a test can tell a
 * refused tap from an accepted one that launched nothing. An accepted throw runs through a 0.2 s
 * delay, the launch and a 0.15 s gap, all in game time; shots leave at once and have a cooldown in
 * unscaled time. Later tests cover the booster shell's respawn and the drone flag of the event.
 */
#include <vector>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "game/weapons/IShell.h"
#include "WeaponsWorld.h"

using namespace engine;

namespace {

// A projectile that only counts its launches.
class CountingShell : public Behaviour, public IShell {
public:
    // Static because each throw launches a different instance; the total has to outlive them and
    // is therefore reset in SetUp.
    static inline int launches = 0;
    void LaunchShell(glm::vec3) override { ++launches; }
    void Hit(GameObject*) override {}
};
STEELWIND_COMPONENT(CountingShell);

Asset<Template> CountingTemplate() {
    return MakeTemplate("Counting", [](GameObject* root) { root->AddComponent<CountingShell>(); });
}

class WeaponHandlerTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        CountingShell::launches = 0;
        handler->onThrow += [this](bool, Collider*) { ++throwEvents; };
    }
    // Aims straight ahead with no collider, as a tap that struck nothing.
    void Tap() { handler->Throw({0, 1.5f, 20}, false, nullptr); }

    int throwEvents = 0;
};

TEST_F(WeaponHandlerTest, TheKnifeLeavesAfterTheThrowDelayAndTheNextComes015sLater) {
    StartFighter(CountingTemplate());
    ASSERT_TRUE(handler->currentShell);
    Tap();
    EXPECT_FALSE(handler->readyToThrow);
    // 0.18 s is just short of the 0.2 s delay, and the next wait brings the total to 0.22 s, just
    // past it.
    Seconds(0.18);
    EXPECT_EQ(CountingShell::launches, 0);
    Seconds(0.04);
    EXPECT_EQ(CountingShell::launches, 1);
    EXPECT_FALSE(handler->currentShell);
    // 0.38 s in total, past the 0.2 + 0.15 = 0.35 s at which the next knife arrives.
    Seconds(0.16);
    EXPECT_TRUE(handler->currentShell);
    EXPECT_TRUE(handler->readyToThrow);
}

// The three times all count from the first tap, so the test waits for the differences between
// them.
struct GatingCase {
    float timeScale;
    double tapDuringDelay;   // s of unscaled time after the first tap
    double tapDuringGap;
    double tapWhenReady;
};

class ThrowGatingTest : public WeaponHandlerTest, public ::testing::WithParamInterface<GatingCase> {};

TEST_P(ThrowGatingTest, TapsDuringTheDelayOrTheGapAreIgnored) {
    const GatingCase& c = GetParam();
    StartFighter(CountingTemplate());
    Time::timeScale = c.timeScale;
    Tap();
    Seconds(c.tapDuringDelay);
    Tap();
    // At a time scale of 0.5 the delay ends at 0.4 s and the gap at 0.7 s, so the taps at 0.3, 0.5
    // and 0.8 s fall into the delay, into the gap and after both.
    Seconds(c.tapDuringGap - c.tapDuringDelay);
    EXPECT_EQ(CountingShell::launches, 1) << "the first knife has left";
    EXPECT_FALSE(handler->currentShell) << "still in the gap before the next knife";
    Tap();
    Seconds(c.tapWhenReady - c.tapDuringGap);
    ASSERT_TRUE(handler->readyToThrow);
    Tap();
    // Dividing by the scale gives 0.25 s of game time on every clock, enough for the 0.2 s delay;
    // at 0.1 that is a wait of 2.5 s.
    Seconds(0.25 / c.timeScale);
    EXPECT_EQ(CountingShell::launches, 2);
    EXPECT_EQ(throwEvents, 2) << "only accepted taps raise the event";
}

// Delay 0.2 s and gap 0.15 s of game time; slow motion stretches both.
INSTANTIATE_TEST_SUITE_P(Clocks, ThrowGatingTest,
                         ::testing::Values(GatingCase{1.0f, 0.1, 0.25, 0.4},
                                           GatingCase{0.5f, 0.3, 0.5, 0.8},
                                           GatingCase{0.1f, 1.5, 2.5, 4.0}));

TEST_F(WeaponHandlerTest, TheShotCooldownRunsOnUnscaledTime) {
    StartFighter();
    handler->currentWeaponMode = WeaponMode::weapon_shot;
    handler->currentBoosterShell = CountingTemplate();
    // A shot starts from this transform, so the test lends it the hand's spawn point in place of a
    // weapon's muzzle.
    handler->weaponBulletStart = handler->shellSpawnPoint->transform();
    Time::timeScale = 0.1f;
    Tap();
    EXPECT_EQ(CountingShell::launches, 1);
    Seconds(0.1);
    Tap();
    EXPECT_EQ(CountingShell::launches, 1) << "inside the 0.3 s cooldown";
    Seconds(0.25);   // 0.35 s of real time but only 0.035 s of game time
    Tap();
    EXPECT_EQ(CountingShell::launches, 2);
    EXPECT_EQ(throwEvents, 3) << "a shot refused by the cooldown still raises the event";
    EXPECT_TRUE(handler->readyToThrow);
}

TEST_F(WeaponHandlerTest, TapsAreRefusedWhileSwitchedOffPausedOrFinished) {
    StartFighter(CountingTemplate());
    // Each entry switches one blocking condition on or off, so the loop tries them one at a time.
    const std::vector<std::function<void(bool)>> blocks = {
        [this](bool on) { handler->canThrow = !on; },
        [this](bool on) { fighter->Cutscene = on; },
        [this](bool on) { fighter->isFinish = on; },
    };
    for (const auto& block : blocks) {
        block(true);
        Tap();
        // Waits longer than the delay while still blocked, so a tap that had been accepted would
        // show up as a launch.
        Seconds(0.5);
        block(false);
    }
    EXPECT_EQ(CountingShell::launches, 0);
    EXPECT_EQ(throwEvents, 0);
    Tap();
    Seconds(0.3);
    EXPECT_EQ(CountingShell::launches, 1);
}

TEST_F(WeaponHandlerTest, WithoutAKnifeInHandNothingLeavesButTheHandReArms) {
    StartFighter();
    ASSERT_FALSE(handler->currentShell);
    Tap();
    // Past the full 0.35 s of delay and gap, after which the hand is ready again although it had
    // nothing to throw.
    Seconds(0.4);
    EXPECT_EQ(CountingShell::launches, 0);
    EXPECT_TRUE(handler->readyToThrow);
    handler->SetKnifePrefab(CountingTemplate());
    EXPECT_TRUE(handler->currentShell);
    handler->SetKnifePrefab({});   // a skin without a template keeps the knife
    EXPECT_TRUE(handler->currentShell);
}

TEST_F(WeaponHandlerTest, TheBoosterThrowRespawnsItsShellAtTheHolder) {
    GameObject* holder = GameObject::Create("WeaponsHolder");
    handler->weaponsHolder = holder->transform();
    StartFighter(CountingTemplate());
    Booster dynamite;
    dynamite.weaponMode = WeaponMode::weapon_throw;
    dynamite.shellPrefab = CountingTemplate();
    dynamite.shellPosition = {0.1f, 0.2f, 0.3f};
    handler->ChangeWeaponMode({"Dynamite", std::make_shared<Booster>(dynamite)}, false);
    ASSERT_TRUE(handler->currentShellBooster);
    // The first shell sits at the booster's own position, whereas the one respawned after the
    // throw sits at the holder's origin, as checked below.
    EXPECT_EQ(handler->currentShellBooster->transform()->localPosition(), dynamite.shellPosition);
    EXPECT_FALSE(handler->shellHolder->gameObject()->activeSelf());
    Tap();
    Seconds(0.4);
    EXPECT_EQ(CountingShell::launches, 1);
    ASSERT_TRUE(handler->currentShellBooster);
    EXPECT_EQ(handler->currentShellBooster->transform()->localPosition(), glm::vec3(0.0f));
    handler->SetDefaultWeapon(false, true);
    Frames(1);
    EXPECT_EQ(handler->currentWeaponMode, WeaponMode::default_throw);
    EXPECT_FALSE(handler->currentShellBooster);
    EXPECT_TRUE(handler->shellHolder->gameObject()->activeSelf());
}

// Drones dodge: a throw at one of the level's drones (any part of it) names it; any other does not.
TEST_F(WeaponHandlerTest, AThrowAtADroneSaysSo) {
    StartFighter(CountingTemplate());
    GameObject* drone = GameObject::Create("Drone");
    GameObject* rotor = GameObject::Create("Rotor");
    rotor->transform()->SetParent(drone->transform(), false);
    auto* rotorCollider = rotor->AddComponent<BoxCollider>();
    auto* wall = GameObject::Create("Wall")->AddComponent<BoxCollider>();
    // The list holds the drone's root while the tap strikes a collider on its child, so the match
    // has to work through the hierarchy.
    level->allDrones.emplace_back(drone);
    std::vector<std::pair<bool, Collider*>> seen;
    handler->onThrow += [&](bool atDrone, Collider* target) { seen.emplace_back(atDrone, target); };
    handler->Throw({0, 1.5f, 20}, false, rotorCollider);
    // Lets the delay and gap pass; a second throw made too early would be refused and leave one
    // entry in seen.
    Seconds(0.5);
    handler->Throw({0, 1.5f, 20}, false, wall);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(true, static_cast<Collider*>(rotorCollider)));
    // For a target that is not a drone the event carries null, even though the wall's collider was
    // passed to Throw.
    EXPECT_EQ(seen[1], std::make_pair(false, static_cast<Collider*>(nullptr)));
}

} // namespace
