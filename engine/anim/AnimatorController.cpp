/*
 * Loads animator controllers from JSON and finds their states and parameters by name. Load reads a
 * file below the content root and FromJson takes text, and both hand the parsed JSON to
 * AnimationFileReader.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include "engine/anim/AnimationFileReader.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"

namespace engine {

namespace {
// The initialiser runs for its side effect of registering the loader; the returned bool merely
// gives the constant a value.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<AnimatorController>(&AnimatorController::Load);
    return true;
}();
} // namespace

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& name) {
    const std::filesystem::path file = Assets::contentRoot() / "Animators" / (name + ".json");
    if (!std::filesystem::exists(file)) return nullptr;
    // Relative path used to name the file in messages, in place of the full path on disk.
    const std::string shown = "Animators/" + name + ".json";
    return AnimationFileReader(shown).ReadController(ContentLoader::ReadJsonFile(file, shown), name);
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, const std::string& shownName) {
    const AnimationFileReader reader(shownName);
    return reader.ReadController(reader.Parse(text), shownName);
}

// Searches in order, so the first of several equal names wins. The result is an index into states.
int AnimatorController::FindState(std::string_view stateName) const {
    auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == stateName; });
    return it == states.end() ? -1 : static_cast<int>(it - states.begin());
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    auto it = std::find_if(parameters.begin(), parameters.end(),
                           [&](const AnimatorParameter& p) { return p.name == parameterName; });
    return it == parameters.end() ? -1 : static_cast<int>(it - parameters.begin());
}

} // namespace engine
