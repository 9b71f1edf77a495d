#pragma once
#include <string>
#include <utility>
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace engine {

class Button;
class GameObject;
class Text;
class UIImage;
struct SimulatedAd;

// The pictures of the simulated ad service, over everything the game draws: a full-screen test ad
// (clearly labelled, with its countdown, a close control once it may be closed and an area that
// clicks it) and the banner strip at the bottom. It lives across scene loads. It only shows what
// the service tells it and notes what the player tapped; the service reads the taps at its next
// update, so neither keeps a pointer to the other.
class TestAdScreen final : public Behaviour {
public:
    static inline Handle<TestAdScreen> instance;   // the screen, once the service has made it
    static constexpr int sortingOrder = 1000;      // above every canvas of the game
    static constexpr float bannerHeight = 150.0f;  // units of the 1080 × 1920 layout

    Handle<Button> closeButton;   // closes the ad; shown once it may be closed
    Handle<Button> advert;        // the click area of the ad
    Handle<Button> banner;        // the banner strip; tapping it clicks the banner

    // Builds the screen's objects, hidden.
    static TestAdScreen* Create();

    // Shows the full-screen ad (null: none).
    void ShowAd(const SimulatedAd* ad);
    void ShowBanner(bool visible, Color background);
    bool adOnScreen() const;

    // What the player tapped since the last call, each read once.
    bool TakeCloseTap() { return std::exchange(closeTapped_, false); }
    bool TakeAdvertTap() { return std::exchange(advertTapped_, false); }
    bool TakeBannerTap() { return std::exchange(bannerTapped_, false); }

private:
    void Build();

    Handle<GameObject> fullscreen_;
    Handle<Text> kind_;
    Handle<Text> countdown_;
    Handle<UIImage> bannerImage_;
    int shownSecond_ = 0;         // the countdown's whole seconds as last written; -1 once it may be closed
    bool closeTapped_ = false;
    bool advertTapped_ = false;
    bool bannerTapped_ = false;
};

} // namespace engine
