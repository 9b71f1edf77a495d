/*
 * Drives a call-to-action button through play, stop and restart, and checks what a player would
 * see: flare position, flash alpha, scale, sprite and whether taps are taken. The fixture builds
 * the object tree inactive and wires the flare, flash and sprites by hand. Activation is left to
 * the test, because it starts the animation unless playOnAwake is cleared first. The tests then
 * step the clock with Seconds and read the tweened values. Running tweens are killed before and
 * after each test, so none carries over into the next.
 */
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIPerfectButton.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class UIPerfectButtonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
        root = GameObject::Create("Call To Action");
        root->SetActive(false);
        // A scale other than 1 shows that the punch returns to the object's own scale; a reset to
        // 1 would fail the later checks for 2.
        root->transform()->SetLocalScale(glm::vec3(2.0f));
        GameObject* buttonObject = GameObject::Create("Button");
        buttonObject->transform()->SetParent(root->transform(), false);
        buttonObject->AddComponent<RectTransform>()->sizeDelta = {400, 150};
        buttonImage = buttonObject->AddComponent<UIImage>();
        button = buttonObject->AddComponent<Button>();
        flare = Child("Flare", buttonObject);
        // The flare waits one margin left of the button's edge, which is also where a stop must
        // put it back.
        flare->rectTransform()->anchoredPosition.x = -UIPerfectButton::flareMargin;
        flash = Child("Flash", buttonObject);
        flash->color = Color::White().WithAlpha(0.0f);
        cta = root->AddComponent<UIPerfectButton>();
        cta->flare = flare;
        cta->flash = flash;
        normal = {"normal", std::make_shared<Sprite>()};
        disabled = {"disabled", std::make_shared<Sprite>()};
        cta->normalButton = normal;
        cta->disabledButton = disabled;
    }
    void TearDown() override {
        Tweens::KillAll();
        EngineTest::TearDown();
    }
    static UIImage* Child(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->AddComponent<RectTransform>();
        return go->AddComponent<UIImage>();
    }
    float scale() const { return root->transform()->localScale().x; }

    GameObject* root = nullptr;
    UIImage* buttonImage = nullptr;
    Button* button = nullptr;
    UIImage* flare = nullptr;
    UIImage* flash = nullptr;
    UIPerfectButton* cta = nullptr;
    Asset<Sprite> normal, disabled;
};

TEST_F(UIPerfectButtonTest, PlaysOnAwakeFindingItsButtonAndRepeatsEveryTwoAndAQuarterSeconds) {
    root->SetActive(true);
    EXPECT_EQ(cta->button.get(), button);
    EXPECT_TRUE(cta->isPlaying);
    EXPECT_EQ(buttonImage->sprite.name, "normal");

    Seconds(0.45);   // the flash peaks at 0.4 s, the punch runs from 0.25 s
    EXPECT_GT(flash->color.a, 0.5f);
    EXPECT_GT(flare->rectTransform()->anchoredPosition.x, 0.0f);
    EXPECT_NE(scale(), 2.0f);
    Seconds(1.2);    // 1.65 s: the sweep, flash and punch are over; the pause runs
    // The button is 400 wide, so the end position is 400 + 50 = 450.
    EXPECT_NEAR(flare->rectTransform()->anchoredPosition.x, 450.0f, 1e-3f) << "the flare ends 50 right of the button";
    EXPECT_NEAR(flash->color.a, 0.0f, 1e-3f);
    EXPECT_NEAR(scale(), 2.0f, 1e-3f);
    // A cycle lasts 2.25 s, so 2.4 s is 0.15 s into the second one and the flare has to be back in
    // the left part of its path.
    Seconds(0.75);   // 2.4 s: the second cycle has started again from the left
    EXPECT_LT(flare->rectTransform()->anchoredPosition.x, 250.0f);
}

TEST_F(UIPerfectButtonTest, StopInTheMiddleOfAPunchRestoresTheScaleAndLook) {
    root->SetActive(true);
    Seconds(0.5);
    // Guards the test itself: unless the punch has moved the scale by now, the restore check below
    // would prove nothing.
    ASSERT_NE(scale(), 2.0f);
    cta->StopAnimation(false);
    EXPECT_FALSE(cta->isPlaying);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    EXPECT_EQ(flash->color, Color::White().WithAlpha(0.0f));
    EXPECT_FLOAT_EQ(flare->rectTransform()->anchoredPosition.x, -UIPerfectButton::flareMargin);
    EXPECT_EQ(buttonImage->sprite.name, "disabled");
    EXPECT_TRUE(button->interactable) << "stopping without changeInteractable leaves the button alone";
    Seconds(3.0);
    EXPECT_FLOAT_EQ(scale(), 2.0f) << "nothing runs after the stop";
}

TEST_F(UIPerfectButtonTest, InteractableChangesEvenWhenThePlayStateDoesNot) {
    // Must be cleared before the activation on the next line, which would otherwise start the
    // animation.
    cta->playOnAwake = false;
    root->SetActive(true);
    ASSERT_FALSE(cta->isPlaying);
    cta->StopAnimation(true);
    EXPECT_FALSE(button->interactable) << "stopping a button that is not animating still disables it";

    // The play state changes here but the flag is false, so the button stays disabled from the
    // stop above.
    cta->PlayAnimation(false);
    EXPECT_TRUE(cta->isPlaying);
    EXPECT_FALSE(button->interactable);
    cta->PlayAnimation(true);
    EXPECT_TRUE(button->interactable) << "playing a button that is animating still enables it";

    cta->Restart();
    EXPECT_TRUE(cta->isPlaying);
    EXPECT_TRUE(button->interactable);
}

} // namespace
