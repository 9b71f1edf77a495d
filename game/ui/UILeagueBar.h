#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

class UILeaguesProgress;

// Draws the league bar of the start menu from what UILeaguesProgress computed for this scene: one
// point per level of the league (completed ones filled, the current one pulsing), the pictures of
// the current and the next league, and the level title.
class UILeagueBar : public engine::Behaviour {
public:
    static constexpr float pulseTime = 0.3f;    // s of one pulse of the current point
    static constexpr float pulseScale = 1.1f;

    std::vector<engine::Handle<engine::UIImage>> levelsPointsFill;   // one fill per point, inside its point object
    engine::Handle<engine::UIImage> currentSkin;   // the current league's picture
    engine::Handle<engine::UIImage> nextSkin;      // the next league's picture
    engine::Handle<engine::Text> levelText;        // "LEVEL n" or "BOSS LEVEL"

    void Start() override;

    // Draws the bar as `progress` describes it.
    void Draw(const UILeaguesProgress& progress);

    void Fields(engine::FieldVisitor& v) override;
};
