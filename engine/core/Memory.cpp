/*
 * Reads current and peak resident memory from Linux process accounting, returning 0 when a reading
 * fails.
 */
#include "engine/core/Memory.h"

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>

namespace engine {

size_t Memory::ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

size_t Memory::PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    // Linux gives ru_maxrss in kibibytes, so 2048 becomes 2097152 bytes.
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

} // namespace engine
