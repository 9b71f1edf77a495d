#pragma once
#include <memory>
#include <string>
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIScreen.h"

class ISkin;
class UIPerfectButton;

// The base of the gift screens: a prize offered for a rewarded video. A present (optional) pops in
// and spins, the prize glows and the decline control wakes after 3 s; a watched video opens the
// present, reveals and grants the prize and closes the screen 2.5 s later. A failed video or the
// decline closes it with nothing granted. Everything runs in unscaled time.
class UIGift : public UIScreen {
public:
    static constexpr float fadeInTime = 0.35f;          // s, the screen and the currency display
    static constexpr float giftPopTime = 0.5f;          // s, the present growing to giftScale
    static constexpr float giftScale = 2.0f;
    static constexpr float giftTurnTime = 3.0f;         // s per turn of the present
    static constexpr float giftJumpDelay = 0.917f;      // s between the present's hops (its sound)
    static constexpr float declineDelay = 3.0f;         // s before the decline control takes taps
    static constexpr float declineFadeTime = 1.0f;      // s of its text fading in
    static constexpr float declineAlpha = 0.5f;
    static constexpr float buttonsFadeTime = 0.35f;     // s, the reward buttons fading out
    static constexpr float piecesDelay = 0.75f;         // s after the reveal, the present's pieces shrink
    static constexpr float piecesTime = 1.0f;           // s
    static constexpr float giftHideDelay = 1.65f;       // s after the reveal, the present goes
    static constexpr float cardPopTime = 0.5f;          // s, the item card growing to cardScale
    static constexpr float cardScale = 1.4f;
    static constexpr float nameFadeTime = 0.3f;         // s
    static constexpr float closeDelay = 2.5f;           // s after the reveal, the screen closes
    static constexpr float shrinkTime = 0.2f;           // s, the present and the preview shrinking away
    static constexpr float cardFadeOutTime = 0.55f;     // s
    static constexpr float previewScale = 200.0f;       // the 3D preview's scale in its holder
    static constexpr float previewPopTime = 0.5f;       // s

    engine::Handle<engine::CanvasGroup> group;           // the whole screen
    engine::Handle<engine::Text> header;                 // title
    engine::Handle<engine::CanvasGroup> buttonCanvas;    // the reward buttons
    engine::Handle<UIPerfectButton> adButton;            // opens the gift for a video
    engine::Handle<engine::Text> noThanks;               // decline; its object carries the button
    engine::Handle<engine::GameObject> gift;             // the closed present (3D), optional
    engine::Handle<engine::Animator> giftAnimator;       // receives "open", optional
    engine::Handle<engine::ParticleSystem> openGiftFX;   // burst on opening
    engine::Handle<engine::ParticleSystem> itemFX;       // glow around the item while it waits
    engine::Handle<engine::CanvasGroup> treasureCanvas;  // the item card
    engine::Handle<engine::UIImage> treasureIcon;
    engine::Handle<engine::UIImage> RubiesIcon;          // ruby reward display
    engine::Handle<engine::CanvasGroup> rubiesCountGroup;
    engine::Handle<engine::Text> rubiesText;
    engine::Handle<engine::RectTransform> rays;          // light rays behind the item
    engine::Handle<engine::Text> treasureNameText;
    engine::Handle<engine::CanvasGroup> treasureTextCanvas;   // optional
    bool treasurePreview = false;                        // show a 3D preview of the skin
    engine::Handle<engine::Transform> treasurePreviewHolder;
    std::shared_ptr<ISkin> bestTreasure;                 // the offered skin
    int moneysCount = 0;                                 // rubies of a ruby gift
    float showDelay = 0.0f;                              // s between a watched video and the reveal
    engine::Handle<engine::GameObject> temporalTreasurePreview;   // the 3D preview while it exists
    engine::Event<> onGiftClose;                         // the screen starts closing

    void Awake() override;

    // Offers `treasure`, or closes at once when the screen is not available.
    void EnableGift(std::shared_ptr<ISkin> treasure);
    virtual bool IsAvailable() const { return true; }
    virtual std::string GetScreenName() const { return {}; }
    void Reset() override;
    virtual void InitializeGift(const std::string& headerText);
    virtual void SetSkinSettings() {}
    void WatchAD();
    virtual void OpenGift(bool success);
    // Makes the 3D preview of the offered skin; false when none could be made.
    bool InstantiatePreview();
    virtual void GiveSkinLogic();
    virtual void Close();

    // The video button while it takes taps.
    engine::Button* MainButton() const override;
    engine::Button* declineButton() const;

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Reveal();
    void StopItemFX();

    bool closing_ = false;   // Close has run since the last Reset
};
