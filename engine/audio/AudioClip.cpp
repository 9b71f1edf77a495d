/*
 * Builds sound clips from samples, from bytes in memory, from a file or by name, and gives each
 * one an id under which the audio server keeps its uploaded buffer. A load by name goes from Named
 * through Assets to the loader registered here, which calls Find; Find picks a file for LoadFile,
 * which reads it for LoadMemory, which decodes it for Create. Create is where the format is
 * checked and the id given out.
 */
#include "engine/audio/AudioClip.h"
#include <atomic>
#include <fstream>
#include <iterator>
#include <fmt/format.h>
#include <fmt/std.h>
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

// Folders set by SetSearchFolders; empty means the defaults.
std::vector<std::filesystem::path>& customFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

// Counts from 1, so 0, the id_ a clip has before Create sets it, stays unused.
uint64_t NextId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// A clip name is a relative path without "..", so that it stays inside the search folders.
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    const std::filesystem::path path(name);
    // On Windows "C:hit" is not absolute but has a root name, and joining it to a folder could
    // drop the folder.
    if (path.is_absolute() || path.has_root_name()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<AudioClip>([](const std::string& name) { return AudioClip::Find(name); });
    return true;
}();

} // namespace

AudioClip::~AudioClip() { AudioServer::ForgetClip(id_); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency) {
    // The channel test comes first, so the modulo never sees zero; 5 samples in stereo are
    // refused, while an empty list passes and gives 0 frames.
    if ((channels != 1 && channels != 2) || frequency <= 0 || samples.size() % size_t(channels) != 0) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    // Counted before the move below empties the vector.
    clip->frames_ = int(samples.size() / size_t(channels));
    clip->data_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->id_ = NextId();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::string name, std::span<const uint8_t> bytes, std::string* error) {
    DecodedAudio decoded;
    std::string reason;
    if (!DecodeAudio(bytes, decoded, reason)) {
        if (error) *error = std::move(reason);
        return nullptr;
    }
    return Create(std::move(name), std::move(decoded.samples), decoded.channels, decoded.frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = fmt::format("{}: cannot be opened", file);
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    auto clip = LoadMemory(file.stem().string(), bytes, &reason);
    if (!clip && error) *error = fmt::format("{}: {}", file, reason);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Named(std::string_view name) {
    return Assets::Load<AudioClip>(std::string(name));
}

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name) {
    if (!IsSafeName(name)) {
        Log::Error("audio: '{}' is not a valid clip name", name);
        return nullptr;
    }
    const auto folders = searchFolders();
    for (const auto& folder : folders) {
        for (const char* extension : {".wav", ".ogg"}) {
            // The extension is appended, not replaced, so a dot in the name survives: "hit.v2"
            // looks for "hit.v2.wav".
            const auto file = folder / (std::string(name) + extension);
            if (!std::filesystem::is_regular_file(file)) continue;
            std::string error;
            auto clip = LoadFile(file, &error);
            if (!clip) {
                // A file that exists but fails to load ends the search; no later extension or
                // folder is tried.
                Log::Error("audio: {}", error);
                return nullptr;
            }
            // LoadFile named the clip after the file's stem, which for "music/theme" is only
            // "theme".
            clip->name_ = std::string(name);
            return clip;
        }
    }
    Log::Error("audio: no clip '{}' (.wav or .ogg) in {} search folder(s)", name, folders.size());
    return nullptr;
}

void AudioClip::SetSearchFolders(std::vector<std::filesystem::path> folders) {
    customFolders() = std::move(folders);
}

std::vector<std::filesystem::path> AudioClip::searchFolders() {
    if (!customFolders().empty()) return customFolders();
    std::vector<std::filesystem::path> folders;
    // An installed game carries its synthesised clips in its content; the build tree keeps them apart.
    folders.push_back(Assets::contentRoot() / "sounds");
#ifdef STEELWIND_SOUNDS_DIR
    folders.emplace_back(STEELWIND_SOUNDS_DIR); // synthesised at build time
#endif
    return folders;
}

} // namespace engine
