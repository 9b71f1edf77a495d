#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/core/FieldVisitor.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace engine {

class Scene;

// Builds scenes and templates from their JSON files (see DESIGN.md, Data). A node is
//   {"name", "tag", "layer", "active", "template", "transform": {"position", "rotation", "scale"},
//    "components": [{"type": "Rigidbody", ...fields}], "children": [...]}
// where "template" starts the node from a copy of that template, whose components the node's
// component entries then adjust by type. A scene file is {"objects": [nodes]}; a template file is
// one node. Reference fields hold paths of objects of the same file: in a template the first name
// is a child of the root ("." is the root), in a scene the first name is a root object.
class ContentLoader {
public:
    // Registers the scene loader, the template loader and the build scenes "Boot" and "Game".
    static void Install();

    static std::unique_ptr<Scene> LoadScene(int buildIndex, const std::string& name);
    static std::shared_ptr<Template> LoadTemplate(const std::string& name);

    // Parses a JSON file; a syntax error is a ContentError naming the file and the place.
    static nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shownName);
    // Reads a plain record (a tuning asset, a catalogue) from a content file, e.g. "Settings.json".
    template <class T> static void ReadRecord(const std::string& contentFile, T& record);
    static void ReadFields(const std::string& contentFile, const nlohmann::json& json,
                           void (*visit)(void*, FieldVisitor&), void* record);
};

template <class T> void ContentLoader::ReadRecord(const std::string& contentFile, T& record) {
    auto json = ReadJsonFile(Assets::contentRoot() / contentFile, contentFile);
    ReadFields(contentFile, json, [](void* r, FieldVisitor& v) { static_cast<T*>(r)->Fields(v); }, &record);
}

} // namespace engine
