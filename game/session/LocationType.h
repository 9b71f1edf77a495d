#pragma once
#include <cstdint>
#include <string>

// The visual theme of a stage pack. The lower-case names are part of the level name in analytics.
enum class LocationType : int32_t { Classic = 0, City = 1, Beach = 2, Moon = 3, Volcano = 4, Castle = 5 };

// "classic", "city", "beach", "moon", "volcano", "castle"; "" for a value outside the list.
std::string LocationName(LocationType type);
