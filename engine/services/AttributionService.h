#pragma once

namespace engine {

// The install-attribution service: started once the ad service is up, sent no events. This base
// is the desktop and headless one: starting it only notes (and logs) that it started.
class AttributionService {
public:
    virtual ~AttributionService() = default;

    virtual void Start();
    bool started() const { return started_; }

private:
    bool started_ = false;
};

} // namespace engine
