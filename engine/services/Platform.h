#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/core/NetworkReachability.h"

namespace engine {

// What the game asks of the system around it: opening a web page and whether the internet is
// reachable. This base is the headless one: it opens nothing and only logs the address.
class Platform {
public:
    virtual ~Platform() = default;

    // Opens an http(s) address in the system browser. False when the address is refused (not
    // http or https, no host, spaces or control characters) or nothing could open it.
    bool OpenURL(std::string_view url);
    // Reachable through a local network unless the game runs offline.
    NetworkReachability internetReachability() const {
        return offline_ ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    // The system's description text ("Linux"; on a phone "Android OS 10 / API-29 (...)").
    virtual std::string operatingSystem() const { return "Headless"; }
    // --offline: the network reads as absent.
    void SetOffline(bool offline) { offline_ = offline; }

    static bool IsWebAddress(std::string_view url);

protected:
    // Opens a checked address.
    virtual bool Open(std::string_view url);

private:
    bool offline_ = false;
};

} // namespace engine
