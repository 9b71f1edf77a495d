#pragma once

// What the session asks of the booster manager at scene start. The booster manager implements it;
// while there is none in the scene, the calls do nothing.
class IBoosters {
public:
    virtual ~IBoosters() = default;

    virtual void PreloadBoostersTimers() {}   // before the progress is loaded
    virtual void Initialize() {}              // restores the active booster
};
