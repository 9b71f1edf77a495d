/*
 * Names follow the enum's order; a new location needs a name and a higher limit.
 */
#include "game/session/LocationType.h"

std::string LocationName(LocationType type) {
    static const char* names[] = {"classic", "city", "beach", "moon", "volcano", "castle"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 6 ? names[i] : "";
}
