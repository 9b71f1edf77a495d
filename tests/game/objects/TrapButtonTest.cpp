/*
 * Drives a trap button over stand-alone traps whose cycles end when a test calls Finish, so the
 * moment of release is under the test's control. Build assembles the group, and a hit or
 * EnableButton then presses the button, which fires the traps it collected. Each trap reports back
 * at the end of its cycle, and the button rises once the traps it waits for are done. The last
 * test adds a camera to check the shake and slow motion that a press may start.
 */
#include <vector>
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/character/Follow.h"
#include "game/objects/ObjectsScene.h"
#include "game/objects/Trap.h"
#include "game/objects/TrapActivator.h"
#include "game/objects/TrapCreator.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A trap that counts its firings and ends its cycle when the test says.
class CountingTrap : public Trap {
public:
    int fired = 0;
    void ActivateTrap() override {
        // The base call does the real firing, so the counter adds to the trap's behaviour instead
        // of replacing it.
        Trap::ActivateTrap();
        ++fired;
    }
    void TriggerEffect(GameObject*) override {}
    // Passing the trap's own flag makes a one-use trap end as used up, while a repeatable one can
    // be fired again by the next press.
    void Finish() { EndCycle(onlyOneUse); }
};

// A button over a creator's row of counting traps, built the way a stage holds them: the creator
// on the group, the button first, the traps under "Traps".
class TrapButtonTest : public ObjectsScene {
protected:
    // The defaults describe a repeatable, active trap, so Build({{}, {}}) makes two of those.
    struct TrapSetup {
        bool oneUse = false;
        bool active = true;
    };

    void Build(const std::vector<TrapSetup>& setups) {
        GameObject* group = GameObject::Create("Trap Group");
        // The group stays inactive until the hierarchy and the fields are complete, so the creator
        // finds its traps and the button its settings when SetActive(true) wakes them.
        group->SetActive(false);
        GameObject* buttonObject = GameObject::Create("Button");
        buttonObject->transform()->SetParent(group->transform(), false);
        GameObject* cap = GameObject::Create("Cap");
        cap->transform()->SetParent(buttonObject->transform(), false);
        // This is the released position: the button is expected to take it as startPos and to
        // return to it. The pressed position is z = -0.05.
        cap->transform()->SetLocalPosition({0, 0, -0.2f});
        auto* renderer = cap->AddComponent<MeshRenderer>();
        released = std::make_shared<Material>();
        pressed = std::make_shared<Material>();
        renderer->materials = {Asset<Material>{"released", released}};
        GameObject* holder = GameObject::Create("Traps");
        holder->transform()->SetParent(group->transform(), false);
        for (const TrapSetup& setup : setups) {
            GameObject* go = GameObject::Create("Trap");
            go->transform()->SetParent(holder->transform(), false);
            auto* trap = go->AddComponent<CountingTrap>();
            trap->onlyOneUse = setup.oneUse;
            go->SetActive(setup.active);
            // Inactive traps are listed here too, so a test can reach a trap that the button did
            // not collect.
            traps.push_back(trap);
        }
        group->AddComponent<TrapCreator>()->parentTrap = holder;
        button = buttonObject->AddComponent<TrapActivator>();
        button->button = renderer;
        button->endMaterial = {"pressed", pressed};
        button->pressedPos = {0, 0, -0.05f};
        button->pressedTime = 0.2f;
        group->SetActive(true);
        Frames(1, kStep);
    }

    Material* ButtonMaterial() const { return button->button->sharedMaterial(); }
    float CapZ() const { return button->button->transform()->localPosition().z; }

    TrapActivator* button = nullptr;
    std::vector<CountingTrap*> traps;
    // The fixture shares ownership of both materials, so the raw pointers compared in the tests
    // stay valid.
    std::shared_ptr<Material> released, pressed;
};

TEST_F(TrapButtonTest, TwoQuickHitsFireOnceWithOneClickAndTheButtonComesBackWhenTheTrapsAreReady) {
    ListenToSounds();
    Build({{}, {}});
    ASSERT_EQ(button->traps.size(), 2u);
    ASSERT_EQ(button->startPos, glm::vec3(0, 0, -0.2f));
    button->TakeHit(button->button->transform(), Knife());
    // No frame passes between the hits, so the press must block the second one at once and not
    // when the move ends.
    button->TakeHit(button->button->transform(), Knife());
    EXPECT_EQ(traps[0]->fired, 1);
    EXPECT_EQ(traps[1]->fired, 1);
    EXPECT_EQ(traps[0]->trapActivator.get(), button);
    EXPECT_EQ(Sounding(), 1) << "the second hit plays no click";
    EXPECT_EQ(ButtonMaterial(), pressed.get());
    // The move takes 0.2 s, which leaves 0.1 s of margin. The release below gets the same wait.
    Seconds(0.3, kStep);
    EXPECT_NEAR(CapZ(), -0.05f, 1e-4f);

    traps[0]->Finish();
    EXPECT_TRUE(button->isPressed()) << "one repeatable trap is still in its cycle";
    traps[1]->Finish();
    Seconds(0.3, kStep);
    EXPECT_FALSE(button->isPressed());
    EXPECT_NEAR(CapZ(), -0.2f, 1e-4f);
    EXPECT_EQ(ButtonMaterial(), released.get());
    button->EnableButton();
    EXPECT_EQ(traps[0]->fired, 2) << "released, it fires again";
}

TEST_F(TrapButtonTest, OneUseTrapsAreFiredOnceAndAnInactiveTrapNever) {
    // The first trap is active but one-use and the second is repeatable but inactive, so one trap
    // is collected and none of them counts as repeatable.
    Build({{.oneUse = true}, {.active = false}});
    EXPECT_EQ(button->traps.size(), 1u) << "the inactive trap is not collected";
    EXPECT_TRUE(button->repeatTraps.empty());
    // The button gathers its traps when the group wakes, so a trap switched on later stays outside
    // its list and is not fired.
    traps[1]->gameObject()->SetActive(true);
    button->EnableButton();
    EXPECT_EQ(traps[1]->fired, 0);
    Seconds(1.0, kStep);
    EXPECT_TRUE(button->isPressed()) << "it waits for a trap to report";

    traps[0]->Finish();   // a one-use trap that still reports releases the button
    Seconds(0.3, kStep);
    EXPECT_FALSE(button->isPressed());
    button->EnableButton();
    EXPECT_EQ(traps[0]->fired, 1) << "used up";
    EXPECT_EQ(traps[1]->fired, 0);
}

TEST_F(TrapButtonTest, AButtonThatCannotRepeatStaysPressed) {
    Build({{}});
    // The flag is changed after the button has woken, so it has to be read at the press or the
    // release and not stored at the start.
    button->canRepeat = false;
    button->EnableButton();
    traps[0]->Finish();
    Seconds(0.5, kStep);
    EXPECT_TRUE(button->isPressed());
}

TEST_F(TrapButtonTest, OneShakeOrSlowMotionPerPressAndTheMovesRunInRealTime) {
    GameObject* rig = GameObject::Create("Camera Rig");
    rig->AddComponent<Follow>();
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetParent(rig->transform(), false);
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    Build({{}});
    ASSERT_TRUE(Fighter::GameCamera());

    button->EnableButton();
    // The count is taken after the press, so the button's own move is already in it and a rise can
    // come from the shake alone.
    const int before = Tweens::activeTweens();
    button->StartShake(0.15f, 0.3f, 10, 0.05f);
    EXPECT_GT(Tweens::activeTweens(), before) << "the shake runs";
    const int afterShake = Tweens::activeTweens();
    button->StartShake(0.15f, 0.3f, 10, 0.05f);
    // A shake has used up this press, so the slow motion is refused: the tween count holds, and
    // the time scale is still 1 five frames later.
    button->StartSlowmotion(0.1f, 1.0f, true, 0.0f);
    EXPECT_EQ(Tweens::activeTweens(), afterShake) << "no second shake, no slow motion in the same press";
    Frames(5, kStep);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);

    // The trap has to report and the button has to rise before the next press is accepted, and
    // that press allows one effect again.
    traps[0]->Finish();
    Seconds(0.3, kStep);
    button->EnableButton();
    button->StartSlowmotion(0.1f, 1.0f, true, 0.0f);
    // At a tenth of normal speed, 0.5 s of real time is 0.05 s of scaled time, too little for a
    // 0.2 s move that followed the time scale.
    Seconds(0.5, kStep);
    EXPECT_LT(Time::timeScale, 0.5f) << "a new press may slow time";
    EXPECT_NEAR(CapZ(), -0.05f, 1e-4f) << "the press move took its 0.2 s of real time despite the slow motion";
}

} // namespace
