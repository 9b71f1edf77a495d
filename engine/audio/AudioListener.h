#pragma once
#include <vector>
#include "engine/core/Behaviour.h"

namespace engine {

// The ears of the scene, usually on the camera: 3D audio sources are heard from this object's
// position and facing. With several, the first enabled one listens.
class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The listening one, or null when none is enabled.
    static AudioListener* current();

private:
    static std::vector<AudioListener*>& enabledListeners();
};

} // namespace engine
