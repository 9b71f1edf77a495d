/*
 * Builds a small tree of UI objects in code and switches its two parts, the banner strip and the
 * full-screen ad, on and off. Create makes the tree; after that the service calls ShowAd and
 * ShowBanner at each update with what should be visible, and both set an object's active state
 * only where it differs. Whether the full-screen part is active is also the record of an ad being
 * open, from which ShowAd tells a new ad.
 */
#include "engine/services/TestAdScreen.h"

#include <cmath>
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/services/SimulatedAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

constexpr Color kBackdrop{0.05f, 0.05f, 0.08f, 1.0f};
constexpr Color kAdvert{0.16f, 0.42f, 0.78f, 1.0f};
constexpr Color kLabel{1.0f, 0.85f, 0.2f, 1.0f};
constexpr Color kClose{0.9f, 0.9f, 0.9f, 1.0f};

// Anchors are fractions of the parent's rectangle. With both at one point, size is the element's
// own; with them apart, the element stretches between them and size is added.
struct Place {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
};

RectTransform* Element(const std::string& name, Component* parent, const Place& place) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = place.anchorMin;
    rect->anchorMax = place.anchorMax;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    return rect;
}

UIImage* Panel(const std::string& name, Component* parent, const Place& place, Color color) {
    auto* image = Element(name, parent, place)->gameObject()->AddComponent<UIImage>();
    image->color = color;
    return image;
}

Text* Label(const std::string& name, Component* parent, const Place& place, const std::string& text, int size,
            Color color = Color::White()) {
    auto* label = Element(name, parent, place)->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    // Lets a tap through to the button beneath; otherwise the labels that cover the banner, the
    // advert and the close control would take it.
    label->raycastTarget = false;
    return label;
}

// A button whose taps set `flag` for the service to read.
Button* TapArea(Graphic* graphic, bool& flag) {
    auto* button = graphic->gameObject()->AddComponent<Button>();
    button->onClick += [&flag] { flag = true; };
    return button;
}

const Place kWhole{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

// Rounded up, so 4.2 s left reads as 5 and the count does not show 0 before the ad may be closed.
std::string CountdownText(const SimulatedAd& ad) {
    const int seconds = static_cast<int>(std::ceil(ad.remaining()));
    if (ad.format == AdFormat::Rewarded)
        return ad.closable() ? "Reward earned" : "Reward in " + std::to_string(seconds) + " s";
    return ad.closable() ? "You can close the ad" : "Ad ends in " + std::to_string(seconds) + " s";
}

} // namespace

TestAdScreen* TestAdScreen::Create() {
    GameObject* root = GameObject::Create("Test Ads");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->screenMatchMode = CanvasScreenMatchMode::Expand;
    auto* screen = root->AddComponent<TestAdScreen>();
    screen->Build();
    instance = screen;
    DontDestroyOnLoad(root);   // with the whole tree, which is built in the active scene
    return screen;
}

// Positions are those of an element's centre: the banner's, half its height of 150 up from the
// bottom edge, puts its lower side on that edge. Both parts start inactive, which is the state the
// Show methods compare against.
void TestAdScreen::Build() {
    // The buttons live as long as this object, so their listeners may hold its flags. The banner
    // comes first: a full-screen ad covers it.
    bannerImage_ = Panel("Test Banner", this, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, bannerHeight / 2.0f}, {0.0f, bannerHeight}},
                         Color::Black());
    banner = TapArea(bannerImage_.get(), bannerTapped_);
    Label("Text", bannerImage_.get(), kWhole, "TEST BANNER  -  simulated ad", 48, kLabel);
    bannerImage_->gameObject()->SetActive(false);

    UIImage* backdrop = Panel("Test Ad", this, kWhole, kBackdrop);
    fullscreen_ = backdrop->gameObject();
    Label("Title", backdrop, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -260.0f}, {1000.0f, 160.0f}}, "TEST AD", 120, kLabel);
    // Stays empty until ShowAd fills in the kind and placement of the ad that opens.
    kind_ = Label("Kind", backdrop, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -380.0f}, {1000.0f, 80.0f}}, "", 48);
    UIImage* box = Panel("Advert", backdrop, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {860.0f, 860.0f}}, kAdvert);
    advert = TapArea(box, advertTapped_);
    Label("Text", box, kWhole, "Simulated advertisement\n\nTap here to visit the advertiser", 56);
    countdown_ = Label("Countdown", backdrop, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 360.0f}, {1000.0f, 90.0f}}, "", 60);
    UIImage* close = Panel("Close", backdrop, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-110.0f, -110.0f}, {150.0f, 150.0f}}, kClose);
    closeButton = TapArea(close, closeTapped_);
    Label("X", close, kWhole, "X", 90, Color::Black());
    fullscreen_->SetActive(false);
}

// Texts change only when the ad opens and when its countdown passes a whole second.
void TestAdScreen::ShowAd(const SimulatedAd* ad) {
    if (!fullscreen_) return;
    // Read before SetActive below, which would make an opening ad look like one already open.
    const bool opening = ad && !fullscreen_->activeSelf();
    if (fullscreen_->activeSelf() != (ad != nullptr)) fullscreen_->SetActive(ad != nullptr);
    if (!ad) return;
    if (opening && kind_)
        kind_->text = (ad->format == AdFormat::Rewarded ? "Rewarded video" : "Interstitial") +
                      (ad->placement.empty() ? std::string() : "  -  " + ad->placement);
    // With 4.2 s left this is 5; -1 stands apart from the countdown, which is at least 1 while the
    // ad cannot be closed.
    const int second = ad->closable() ? -1 : static_cast<int>(std::ceil(ad->remaining()));
    // An opening ad is written even at an unchanged second, since the text may still be that of
    // the ad before, of another format.
    if ((opening || second != shownSecond_) && countdown_) countdown_->text = CountdownText(*ad);
    shownSecond_ = second;
    // Also hides the control again for a new ad, after the one before left it active.
    if (closeButton && closeButton->gameObject()->activeSelf() != ad->closable())
        closeButton->gameObject()->SetActive(ad->closable());
}

void TestAdScreen::ShowBanner(bool visible, Color background) {
    if (!bannerImage_) return;
    if (bannerImage_->gameObject()->activeSelf() != visible) bannerImage_->gameObject()->SetActive(visible);
    bannerImage_->color = background;
}

bool TestAdScreen::adOnScreen() const { return fullscreen_ && fullscreen_->activeSelf(); }

} // namespace engine
