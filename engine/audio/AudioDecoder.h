#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved 16-bit PCM decoded from a file's bytes.
struct DecodedAudio {
    std::vector<int16_t> samples;
    int channels = 0;   // 1 or 2
    int frequency = 0;  // Hz
};

// Turns the bytes of a RIFF/WAVE or Ogg Vorbis file into PCM. False, with the reason in `error`,
// when the bytes are neither, are cut short, or hold more than two channels.
bool DecodeAudio(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error);

} // namespace engine
