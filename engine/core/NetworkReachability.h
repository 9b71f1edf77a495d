#pragma once
#include <cstdint>

namespace engine {

// How the device reaches the internet.
enum class NetworkReachability : uint8_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

} // namespace engine
