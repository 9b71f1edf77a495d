/*
 * Loads templates by name through the Assets cache, and can test for a template's file without
 * loading it.
 */
#include "engine/data/Resources.h"

namespace engine {

std::shared_ptr<Template> Resources::Load(const std::string& name) { return Assets::Load<Template>(name); }

bool Resources::Exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Assets::contentRoot() / "Resources" / (name + ".json"), ec);
}

} // namespace engine
