#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

// The HUD's short feedback labels: the fever bar, the coin-pickup counter, floating "+1" and
// plus-number labels, the size-up label and the near-miss label. All run on game time.
class UIPopups : public engine::Behaviour {
public:
    static constexpr float punchTime = 0.7f;   // s of every punch (3 oscillations)

    engine::Handle<engine::Text> ComboText;        // the near-miss label
    engine::Handle<engine::Text> pointsText;       // the running points total
    engine::Handle<engine::Text> addPointsText;    // copied for each floating "+" label
    engine::Handle<engine::Text> sizeUpText;
    engine::Handle<engine::CanvasGroup> keysGroup; // held; not animated here
    engine::Handle<engine::CanvasGroup> coinsPickup;   // with a label: the coins picked up lately
    engine::Handle<engine::UIImage> feverModePopup;    // the fever badge
    engine::Handle<engine::CanvasGroup> feverModeGroup;
    engine::Handle<engine::Slider> feverModeSlider;    // the fever time left
    bool feverModeON = false;
    int lastCoins = 0;     // the coin-pickup counter's total
    int points = 0;
    int pointsCombo = 0;
    int lastKill = 0;      // held; not used here

    void Update() override;

    void FeverModePopup();
    // "+" and the coins picked up while the counter still shows, else just these.
    void CoinPickup(int coins);
    // A floating "+1" at the middle of the labels' parent, or over a world point.
    void CountRuby();
    void CountOneAtPoint(const glm::vec3& worldPos);
    void SizeUp();
    // One point more per quick call: 1, 2, 3… as a combo.
    void CountPoints();
    void AddCombo(int combo);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::RectTransform* FloatingLabel(const std::string& text);
};
