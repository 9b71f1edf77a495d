#include "engine/data/Resources.h"

namespace engine {

std::shared_ptr<Template> Resources::Load(const std::string& name) { return Assets::Load<Template>(name); }

} // namespace engine
