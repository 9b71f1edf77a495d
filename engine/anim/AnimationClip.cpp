/*
 * Gets clips from content files or JSON text through AnimationFileReader and maps playback
 * positions into a clip's time range. A static initialiser registers Load with Assets, so the
 * reader can fetch clips by name with Assets::Load.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include "engine/anim/AnimationFileReader.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"

namespace engine {

namespace {
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<AnimationClip>(&AnimationClip::Load);
    return true;
}();
} // namespace

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& name) {
    const std::filesystem::path file = Assets::contentRoot() / "Animators" / "Clips" / (name + ".json");
    if (!std::filesystem::exists(file)) return nullptr;
    const std::string shown = "Animators/Clips/" + name + ".json";
    return AnimationFileReader(shown).ReadClip(ContentLoader::ReadJsonFile(file, shown), name, "");
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, const std::string& shownName) {
    const AnimationFileReader reader(shownName);
    return reader.ReadClip(reader.Parse(text), shownName, "");
}

float AnimationClip::ClipTime(float playbackTime, bool looping) const {
    if (!looping) return std::clamp(playbackTime, 0.0f, length);
    // With length 0.8, position 2.0 has completed floor(2.5) = 2 rounds and gives 2.0 - 1.6 = 0.4.
    // The max keeps rounding from giving a time just below 0.
    return std::max(0.0f, playbackTime - std::floor(playbackTime / length) * length);
}

} // namespace engine
