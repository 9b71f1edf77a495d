/*
 * Turns WAV and Ogg Vorbis bytes into interleaved 16-bit samples. DecodeAudio picks the decoder by
 * the leading tags; the WAV path walks the chunks, keeps the format it meets and converts the
 * samples of the data chunk, while the Vorbis path hands the whole stream to stb_vorbis. Both fill
 * the output only after their checks have passed, so a failure leaves it empty.
 */
#include "engine/audio/AudioDecoder.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fmt/format.h>
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool HasTag(std::span<const uint8_t> bytes, size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Full scale is 32767 both ways: 0.5 becomes 16384, and 1.5 is clamped to 32767.
int16_t FloatToPcm(float v) {
    // std::clamp lets NaN through, and lround has no defined result for it.
    if (!(v == v)) return 0; // NaN
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

struct WavFormat {
    uint16_t code = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
};

bool ReadWavFormat(const uint8_t* chunk, uint32_t size, WavFormat& format, std::string& error) {
    if (size < 16) {
        error = "WAV format chunk is too short";
        return false;
    }
    format.code = ReadU16(chunk);
    format.channels = ReadU16(chunk + 2);
    format.frequency = int(ReadU32(chunk + 4));
    format.bits = ReadU16(chunk + 14);
    // An extensible header keeps the real code in the first two bytes of its sub-format field at
    // offset 24; a shorter chunk keeps 0xFFFE and is refused below.
    if (format.code == kFormatExtensible && size >= 26) format.code = ReadU16(chunk + 24);
    const bool pcm = format.code == kFormatPcm && (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    const bool flt = format.code == kFormatFloat && format.bits == 32;
    if (!pcm && !flt) {
        error = fmt::format("WAV sample format {} with {} bits is not supported (PCM 8/16/24/32 or float 32)",
                            format.code, format.bits);
        return false;
    }
    if (format.channels < 1 || format.channels > 2) {
        error = fmt::format("WAV has {} channels; only mono and stereo are supported", format.channels);
        return false;
    }
    // Rates of 2^31 and up turn negative in the int conversion, so the first test catches them.
    if (format.frequency <= 0 || format.frequency > 384000) {
        error = fmt::format("WAV sample rate {} is out of range", format.frequency);
        return false;
    }
    return true;
}

int16_t ReadSample(const uint8_t* p, const WavFormat& format) {
    if (format.code == kFormatFloat) {
        float v;
        const uint32_t raw = ReadU32(p);
        std::memcpy(&v, &raw, sizeof v);
        return FloatToPcm(v);
    }
    switch (format.bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
    case 8: return int16_t((int(p[0]) - 128) * 256);
    case 16: return int16_t(ReadU16(p));
    // Wider samples keep just their top 16 bits; the low bytes are dropped without rounding.
    case 24: return int16_t(ReadU16(p + 1));
    default: return int16_t(ReadU16(p + 2));
    }
}

bool DecodeWav(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error) {
    WavFormat format;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + at;
        const size_t available = bytes.size() - at - 8;
        // A declared size that runs past the end is cut to the bytes present, which keeps the
        // reads inside the buffer.
        const size_t size = std::min<size_t>(ReadU32(header + 4), available);
        const uint8_t* body = header + 8;
        if (HasTag(bytes, at, "fmt ")) {
            if (!ReadWavFormat(body, uint32_t(size), format, error)) return false;
            haveFormat = true;
        } else if (HasTag(bytes, at, "data")) {
            if (!haveFormat) {
                error = "WAV data chunk comes before its format chunk";
                return false;
            }
            const size_t frameBytes = size_t(format.bits / 8) * size_t(format.channels);
            // The division comes first to drop a partial last frame: 10 bytes of 16-bit stereo
            // make 2 frames, 4 samples. ReadWavFormat has ruled out a zero frame size.
            const size_t count = size / frameBytes * size_t(format.channels);
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i) out.samples[i] = ReadSample(body + i * (format.bits / 8), format);
            out.channels = format.channels;
            out.frequency = format.frequency;
            return true;
        }
        // Chunks are padded to an even length, and the pad byte is not counted in the size.
        at += 8 + size + (size & 1);
    }
    error = haveFormat ? "WAV has no data chunk" : "WAV has no format chunk";
    return false;
}

bool DecodeVorbis(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error) {
    int channels = 0, frequency = 0;
    short* raw = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &frequency, &raw);
    // stb_vorbis allocates the samples with malloc; owning them here frees them on each return
    // below.
    std::unique_ptr<short, decltype(&std::free)> owned(raw, &std::free);
    if (frames < 0 || !raw) {
        error = "Ogg Vorbis stream could not be decoded";
        return false;
    }
    if (channels < 1 || channels > 2) {
        error = fmt::format("Ogg Vorbis has {} channels; only mono and stereo are supported", channels);
        return false;
    }
    out.samples.assign(raw, raw + size_t(frames) * size_t(channels));
    out.channels = channels;
    out.frequency = frequency;
    return true;
}

} // namespace

bool DecodeAudio(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error) {
    out = {};
    // The second tag also proves that there are at least 12 bytes, the offset where DecodeWav
    // starts.
    if (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE")) return DecodeWav(bytes, out, error);
    if (HasTag(bytes, 0, "OggS")) return DecodeVorbis(bytes, out, error);
    error = "not a WAV or Ogg Vorbis file";
    return false;
}

} // namespace engine
