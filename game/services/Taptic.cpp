#include "game/services/Taptic.h"

// The ticks reach the device once the haptics service is built; until then they are silent.
void Taptic::Light() {}
void Taptic::Medium() {}
void Taptic::Heavy() {}
