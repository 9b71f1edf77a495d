/*
 * Puts traps loaded from their templates next to enemies, sets them off and checks what the
 * enemies and the traps look like some seconds later. PlaceTrap builds a group with a button and
 * one trap and stores the button, which Press then hits with a knife. The parameterised test runs
 * one scenario over six traps, with a position, a watching time and a check for each. The weight
 * and the bomb row have no button: their tests hit the holder or a bomb directly.
 */
#include <functional>
#include <string>
#include <vector>
#include "engine/core/Objects.h"
#include "engine/data/Resources.h"
#include "game/enemies/Condition.h"
#include "game/objects/BombsTrap.h"
#include "game/objects/Interactable.h"
#include "game/objects/ObjectsScene.h"
#include "game/objects/WeightTrap.h"
#include "game/objects/Trap.h"
#include "game/objects/TrapActivator.h"
#include "game/objects/TrapCreator.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A trap of the shipped templates under the shipped button, grouped the way a stage holds them.
class TrapKindsTest : public ObjectsScene {
protected:
    // `setUp` sees the trap as the stage data leaves it, before the button collects it.
    Trap* PlaceTrap(const std::string& name, glm::vec3 at, const std::function<void(Trap&)>& setUp = {}) {
        GameObject* group = GameObject::Create("Trap Group");
        group->SetActive(false);
        group->transform()->SetPosition(at);
        auto buttonTemplate = Resources::Load("Traps/Button");
        auto trapTemplate = Resources::Load(name);
        // A missing template gives a null trap and leaves button null, so callers have to check
        // the result before they use Press.
        if (!buttonTemplate || !trapTemplate) return nullptr;
        GameObject* buttonObject = Instantiate(buttonTemplate->root(), group->transform());
        // The button stands 6 units away along z, well clear of the enemies, which are placed
        // within 1 unit of the trap's spot.
        buttonObject->transform()->SetLocalPosition({0, 0, -6});
        GameObject* holder = GameObject::Create("Traps");
        holder->transform()->SetParent(group->transform(), false);
        GameObject* trapObject = Instantiate(trapTemplate->root(), holder->transform());
        group->AddComponent<TrapCreator>()->parentTrap = holder;
        Trap* trap = trapObject->GetComponent<Trap>();
        if (setUp) setUp(*trap);
        // Waking the group comes last, since the creator needs parentTrap and the button sorts its
        // traps by flags that setUp may have changed.
        group->SetActive(true);
        button = buttonObject->GetComponent<TrapActivator>();
        return trap;
    }

    void Press() { button->TakeHit(button->button->transform(), Knife()); }

    TrapActivator* button = nullptr;
};

struct KindCase {
    // The name becomes part of the test's name, where GoogleTest accepts no spaces, so it is kept
    // apart from the template path: FloorFan stands for Traps/Floor Fan.
    const char* name;
    const char* templateName;
    glm::vec3 enemyAt;     // from the trap
    double seconds;        // of real time to watch after the press
    std::function<void(Enemy&)> check;
};

void Dead(Enemy& enemy) { EXPECT_TRUE(enemy.dead); }

class TrapKindTest : public TrapKindsTest, public testing::WithParamInterface<KindCase> {};

TEST_P(TrapKindTest, AnEnemyInReachIsHurtWhenTheButtonFiresTheTrap) {
    const KindCase& c = GetParam();
    Trap* trap = PlaceTrap(c.templateName, {0, 0, 10});
    ASSERT_TRUE(trap && button);
    ASSERT_EQ(button->traps.size(), 1u) << "the button collects its trap";
    Enemy* enemy = Spawn(glm::vec3(0, 0, 10) + c.enemyAt, 180.0f);
    enemy->aiScript->isStatic = true;
    // The enemy stands in reach for half a second and must still be alive, which ties its death to
    // the press and not to mere contact with an idle trap.
    Seconds(0.5, kStep);
    ASSERT_FALSE(enemy->dead);
    Press();
    // The trap stops being ready within the press itself, before another frame runs.
    EXPECT_FALSE(trap->isReady);
    Seconds(c.seconds, kStep);
    c.check(*enemy);
}

// The watching times follow the effect. The floor fan gets 5 s because its victim has to be thrown
// up, come down and die on landing, while the spikes need 1 s.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TrapKindTest,
    testing::Values(KindCase{"Spike", "Traps/Spike", {0.3f, 0, 0.2f}, 1.0, Dead},
                    KindCase{"Fire", "Traps/Fire", {0.5f, 0, 0}, 1.5, Dead},
                    KindCase{"FloorFan", "Traps/Floor Fan", {0.2f, 0, 0}, 5.0,
                             [](Enemy& enemy) {
                                 EXPECT_TRUE(enemy.condition->isStartFly);
                                 EXPECT_TRUE(enemy.dead) << "it died where it landed";
                             }},
                    KindCase{"Press", "Traps/Press", {0.5f, 0, 0}, 2.0, Dead},
                    KindCase{"Fan", "Traps/Fan", {0.5f, 0, 0}, 2.0,
                             [](Enemy& enemy) {
                                 EXPECT_TRUE(enemy.condition->isStartFly);
                                 EXPECT_TRUE(enemy.dead);
                             }},
                    KindCase{"Pendulum", "Traps/Pendulum", {0.3f, 0, 0}, 2.0, Dead}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(TrapKindsTest, ASpikeTrapRisesAndSinksInRealTimeAndReleasesItsButtonEvenWhenOneUse) {
    // The flag has to be set before the group wakes. Set later, the trap would already be among
    // the button's repeatable ones and the next check would fail.
    Trap* trap = PlaceTrap("Traps/Spike", {0, 0, 10}, [](Trap& spike) { spike.onlyOneUse = true; });
    ASSERT_TRUE(button->repeatTraps.empty());
    Frames(2, kStep);
    Transform* spikes = trap->transform()->Find("Spikes");
    // The resting height is read before the press, so the sinking is compared with the template's
    // own value.
    const float down = spikes->localPosition().y;
    Press();
    Seconds(0.3, kStep);
    EXPECT_NEAR(spikes->localPosition().y, 0.0f, 0.05f) << "up after its 0.25 s";
    // This is 2.3 s after the press in all, enough for the spikes to rise, stay up and sink again.
    Seconds(2.0, kStep);
    EXPECT_NEAR(spikes->localPosition().y, down, 1e-3f);
    EXPECT_FALSE(trap->isReady) << "used up";
    EXPECT_FALSE(button->isPressed()) << "it still told its button";
}

TEST_F(TrapKindsTest, OnTheMoonAFloorFanVictimTakesTenMoreDamage) {
    level->locationType = LocationType::Moon;
    Trap* trap = PlaceTrap("Traps/Floor Fan", {0, 0, 10});
    Enemy* enemy = Spawn({0, 0, 10}, 180.0f);
    enemy->aiScript->isStatic = true;
    enemy->HP = 100.0f;
    Seconds(0.5, kStep);
    // The effect is applied directly to the pelvis, so neither the button nor the enemy's exact
    // position plays a part.
    trap->TriggerEffect(enemy->pelvis->gameObject());
    Seconds(2.1, kStep);
    // The bound is one-sided: from 100 HP the ten extra points leave at most 90, and any other
    // damage may lower it further.
    EXPECT_LE(enemy->HP, 90.0f);
}

TEST_F(TrapKindsTest, AFallingFloorDropsTheEnemiesOnIt) {
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>())
        if (box->size.x > 100.0f) DestroyImmediate(box->gameObject());   // the scene's wide floor: the slabs span a void
    PlaceTrap("Traps/Fall Floor", {0, 0, 10});
    Enemy* enemy = Spawn({0.8f, 0, 10}, 180.0f);
    enemy->aiScript->isStatic = true;
    Seconds(0.5, kStep);
    // With the wide floor gone, a pelvis above 0.5 shows that the slabs carry the enemy, so the
    // later drop below -3 comes from their opening.
    ASSERT_GT(enemy->PelvisPosition().y, 0.5f) << "the slabs hold it";
    Press();
    Seconds(2.0, kStep);
    EXPECT_LT(enemy->PelvisPosition().y, -3.0f);
}

TEST_F(TrapKindsTest, AWeightFallsWhenItsHolderBreaksAndStopsHurtingOnTheFloor) {
    auto* weight = Place<WeightTrap>("Traps/Weight", {0, 0, 10});
    Enemy* below = Spawn({0, 0, 10}, 180.0f);
    below->aiScript->isStatic = true;
    Seconds(0.5, kStep);
    // The weight can already hurt while it hangs, so the enemy below survives because it is out of
    // reach.
    ASSERT_TRUE(weight->isActive);
    ASSERT_FALSE(below->dead) << "held up";
    auto* holder = weight->GetComponentInChildren<Interactable>();
    holder->TakeHit(holder->box->transform(), Knife());
    Seconds(2.0, kStep);
    EXPECT_TRUE(below->dead);
    EXPECT_FALSE(weight->isActive) << "it reached the floor";

    // The first enemy is dead, so a new one with a known HP shows that the same call does nothing
    // once the weight is inactive.
    Enemy* later = Spawn({0.2f, 0, 10}, 180.0f);
    later->HP = 100.0f;
    weight->TriggerEffect(later->pelvis->gameObject());
    EXPECT_FLOAT_EQ(later->HP, 100.0f);
}

TEST_F(TrapKindsTest, TheBombRowGoesOffOutwardsFromTheHitBombInRealTime) {
    struct Case {
        int hit;
        // Each delay is 0.4 s times the distance from the hit bomb. For bomb 2 the distances 2, 1,
        // 0, 1, 2 give 0.8, 0.4, 0, 0.4, 0.8.
        std::vector<double> delays;   // s after the hit at which each bomb goes
    };
    for (const Case& c : {Case{0, {0, 0.4, 0.8, 1.2, 1.6}}, Case{2, {0.8, 0.4, 0, 0.4, 0.8}}}) {
        SCOPED_TRACE(c.hit);
        // The rows stand at z = 10 and z = 50, well away from each other.
        auto* row = Place<BombsTrap>("Traps/Bombs", {0, 0, 10 + 20.0f * c.hit});
        ASSERT_EQ(row->bombs.size(), 5u);
        Frames(2, kStep);
        // Bombs are destroyed as they go off, so handles are kept: they turn false where raw
        // pointers would dangle.
        std::vector<Handle<ExplosionItem>> bombs(row->bombs.begin(), row->bombs.end());
        session->ChangeTimeScale(0.2f, 0.0f, false, 0.0f);   // the chain keeps its pace in slow motion
        bombs[c.hit]->TakeHit(bombs[c.hit]->transform(), Knife());
        // If this hit counted, the neighbour would go at 0 s instead of 0.4 s and fail the timing
        // check.
        bombs[(c.hit + 1) % 5]->TakeHit(bombs[(c.hit + 1) % 5]->transform(), Knife());   // ignored
        // The value -1 marks a bomb that has not gone yet, and one that never goes keeps it and
        // fails the comparison.
        std::vector<double> gone(5, -1.0);
        double t = 0.0;
        // 150 frames are 2.5 s, well past the last bomb at 1.6 s. Looking before each frame
        // records the hit bomb at t = 0, and the tolerance of 0.04 s is a little over two frames.
        for (int frame = 0; frame < 150; ++frame) {
            for (size_t i = 0; i < 5; ++i)
                if (gone[i] < 0.0 && (!bombs[i] || bombs[i]->gameObject()->IsDestroying())) gone[i] = t;
            Frames(1, kStep);
            t += kStep;
        }
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(gone[i], c.delays[i], 0.04) << "bomb " << i;
        // Normal speed is restored so the next row is placed and started under the same
        // conditions.
        session->ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
    }
}

} // namespace
