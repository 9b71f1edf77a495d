#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UIImage.h"

// Flies coins from its image to the coin counter, which then counts to the total. The caller pays
// the coins; this only shows them arriving.
class UIFlyCoin : public engine::Behaviour {
public:
    static constexpr float flyTime = 1.0f;      // s of unscaled time per coin
    static constexpr float countAt = 0.85f;     // s: the coin label starts counting
    static constexpr float midPoint = 0.1f;     // share of the way at the coins' turning point

    engine::Handle<engine::UIImage> image;      // where the coins start; its sprite is theirs

    void FlyCoins(int coins);

    void Fields(engine::FieldVisitor& v) override;
};
