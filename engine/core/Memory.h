#pragma once
#include <cstddef>

namespace engine {

// The process's memory as the operating system counts it.
struct Memory {
    static size_t ResidentBytes();       // now; 0 where the system does not tell
    static size_t PeakResidentBytes();   // the most it has been
};

} // namespace engine
