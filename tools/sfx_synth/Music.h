#pragma once
#include "Synth.h"

namespace sfx {

// The game's two music loops, each a little over a minute and seamless at its seam.
// "music_drive": 120 beats a minute in A minor, driving drums, bass, arpeggio and a lead.
Samples MusicDrive();
// "music_sunset": 100 beats a minute in D major, electric piano, soft drums and a lead.
Samples MusicSunset();

} // namespace sfx
