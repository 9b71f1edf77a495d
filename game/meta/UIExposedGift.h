#pragma once
#include "game/meta/UIGift.h"

// The gift screen of the skin-progress bar: the skin itself is on show from the start (a 3D
// preview, or its icon card for a skin without a template), and a video makes it the player's.
class UIExposedGift : public UIGift {
public:
    static constexpr float growBy = 0.5f;        // the preview's holder grows by this on the grant
    static constexpr float growTime = 0.3f;      // s
    static constexpr float settleTime = 0.5f;    // s back
    static constexpr float hideDelay = 2.5f;     // s after the grant, the preview shrinks away
    static constexpr float hideTime = 0.3f;      // s

    bool opened = false;   // the skin was granted

    void Awake() override;
    void Reset() override;
    void SetSkinSettings() override;
    void GiveSkinLogic() override;
    void Close() override;

private:
    glm::vec3 holderScale_{1.0f};   // the preview holder's authored scale
};
