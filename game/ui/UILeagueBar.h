#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

class UILeaguesProgress;

// Draws the league bar of the start menu from what UILeaguesProgress computed for this scene: one
// point per level of the league (completed ones filled, the current one pulsing), the keys earned,
// a label over each coming level with a booster offer, the pictures of the current and the next
// league, and the level title.
class UILeagueBar : public engine::Behaviour {
public:
    static constexpr float pulseTime = 0.3f;    // s of one pulse of the current point
    static constexpr float pulseScale = 1.1f;

    std::vector<engine::Handle<engine::UIImage>> levelsPointsFill;   // one fill per point, inside its point object
    engine::Handle<engine::UIImage> currentSkin;   // the current league's picture
    engine::Handle<engine::UIImage> nextSkin;      // the next league's picture
    engine::Handle<engine::Text> levelText;        // "LEVEL n" or "BOSS LEVEL"
    std::vector<engine::Handle<engine::UIImage>> keysDone;     // three key icons, shown when earned
    std::vector<engine::Handle<engine::RectTransform>> labels;   // label templates; 0 marks an offer
    engine::Asset<engine::Sprite> currentSprite;   // look of the current point's fill

    static constexpr float labelRise = 25.0f;      // units a label sits above its point

    void Start() override;

    // Draws the bar as `progress` describes it; `currentStage` is the 0-based level being played.
    void Draw(const UILeaguesProgress& progress, int currentStage);
    // Places a copy of labels[labelID] above point `level` (1-based).
    void ShowLabelAt(int labelID, int level);

    void Fields(engine::FieldVisitor& v) override;
};
