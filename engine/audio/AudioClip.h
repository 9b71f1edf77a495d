#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound asset: decoded 16-bit PCM, mono or stereo, kept in memory. The mixer uploads it to the
// sound backend the first time a source plays it. Clips load from WAV (PCM 8/16/24/32-bit or
// 32-bit float) or Ogg Vorbis files, or are built from samples in code (tests, synthesis).
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes a .wav or .ogg file (chosen by its content, not its extension). Null on failure,
    // with the reason in `error` when given; the clip's name is the file's stem.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    // Decodes a file held in memory; the same formats as LoadFile.
    static std::shared_ptr<AudioClip> LoadMemory(std::string name, std::span<const uint8_t> bytes,
                                                 std::string* error = nullptr);
    // A clip of interleaved samples. Null when channels is not 1 or 2, frequency is not positive or
    // the sample count is not a whole number of frames.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency);

    // The clip asset called `name` ("knife_throw_1", "music/theme"), loaded once through Assets
    // and shared; null (logged) when missing or bad. Scene fields of type Asset<AudioClip> load
    // the same way.
    static std::shared_ptr<AudioClip> Named(std::string_view name);
    // Loads <folder>/<name>.wav or .ogg from the first search folder that has it (no caching).
    static std::shared_ptr<AudioClip> Find(std::string_view name);
    // Folders searched by Find, first match wins; an empty list restores the defaults: the
    // build's synthesised sounds, then <content root>/sounds.
    static void SetSearchFolders(std::vector<std::filesystem::path> folders);
    static std::vector<std::filesystem::path> searchFolders();

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }                // 1 mono, 2 stereo
    int frequency() const { return frequency_; }              // sample frames per second, Hz
    int samples() const { return frames_; }                   // length in sample frames
    float length() const { return float(frames_) / float(frequency_); } // s
    const std::vector<int16_t>& data() const { return data_; } // interleaved PCM
    uint64_t id() const { return id_; }                        // unique per clip, for the mixer

private:
    AudioClip() = default;

    std::string name_;
    std::vector<int16_t> data_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    uint64_t id_ = 0;
};

} // namespace engine
