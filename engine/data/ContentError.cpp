/*
 * Builds one message from the place and the problem, leaving out empty parts, and keeps each part
 * as a member for callers.
 */
#include "engine/data/ContentError.h"

namespace engine {

namespace {
std::string Describe(const std::string& file, const std::string& objectPath, const std::string& component,
                     const std::string& field, const std::string& problem) {
    std::string text = file;
    if (!objectPath.empty()) text += ": object '" + objectPath + "'";
    if (!component.empty()) text += ", component " + component;
    if (!field.empty()) text += ", field '" + field + "'";
    return text + ": " + problem;
}
} // namespace

// The base class is initialised first, so Describe reads the parameters before the members move
// them away.
ContentError::ContentError(std::string f, std::string o, std::string c, std::string fi, std::string p)
    : std::runtime_error(Describe(f, o, c, fi, p)), file(std::move(f)), objectPath(std::move(o)),
      component(std::move(c)), field(std::move(fi)), problem(std::move(p)) {}

} // namespace engine
