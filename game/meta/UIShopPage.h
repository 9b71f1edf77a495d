#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

class UIShopSlot;

// A built page of the shop: its title, picture and slots. Each time it is shown its slots pop in
// one after another.
class UIShopPage : public engine::Behaviour {
public:
    static constexpr float slotPopTime = 0.45f;    // s of unscaled time per slot
    static constexpr float slotPopStagger = 0.05f; // s between two slots' starts

    float pagePosition = 0.0f;                     // horizontal position of the pages that shows this one, units
    engine::Handle<engine::Text> pageName;
    engine::Handle<engine::UIImage> pageImage;
    engine::Color pageColor = engine::Color::White();
    std::vector<engine::Handle<UIShopSlot>> slots;  // in order

    void OnEnable() override;

    void Fields(engine::FieldVisitor& v) override;
};
