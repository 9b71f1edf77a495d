/*
 * Turns JSON files into scenes and sleeping templates. LoadScene and LoadTemplate parse a file and
 * pass its nodes to a TreeBuilder, whose Build creates the objects and queues their field blocks;
 * ApplyFields then fills them through JsonReader. A node that names a template goes through
 * Assets::Load, which can lead back into LoadTemplate, so the names being loaded are kept in a
 * shared list to stop cycles. Install connects the loaders and has to run before SceneManager or
 * Assets can reach them.
 */
#include "engine/data/ContentLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <fmt/format.h>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/JsonReader.h"

namespace engine {

using nlohmann::json;

namespace {

// Deeper trees are mistakes (a stage is a few levels deep) and would run the loader off its stack.
constexpr int kMaxDepth = 64;

// The templates being loaded, outermost first: a template met again inside itself is a cycle.
std::vector<std::string>& templatesLoading() {
    static std::vector<std::string> names;
    return names;
}

// Builds one file's objects in two passes: first every object and component (so that references
// can point anywhere in the file), then every field.
class TreeBuilder {
public:
    TreeBuilder(std::string file, Scene* scene, bool sceneFile)
        : file_(std::move(file)), scene_(scene), sceneFile_(sceneFile) {}

    // Creates the node's object, queues its fields and recurses into the children. The top node of
    // a file has depth 0, so depth 64 is still accepted and 65 fails.
    GameObject* Build(const json& node, Transform* parent, const std::string& parentPath, int depth = 0) {
        // Read leniently, because the path is needed for error messages before the node's shape is
        // checked. A name that is not a string is refused further down.
        const std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                                     ? node["name"].get<std::string>() : "";
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (!node.is_object()) Fail(path, "", "", "expected a JSON object for an object");
        if (depth > kMaxDepth) Fail(parentPath, "", "children", fmt::format("objects nest deeper than {} levels", kMaxDepth));
        static const char* known[] = {"name", "tag", "layer", "active", "template", "transform", "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                Fail(path, "", it.key(), "no such property of an object");

        GameObject* go = nullptr;
        if (node.contains("template")) {
            const json& t = node["template"];
            if (!t.is_string()) Fail(path, "", "template", "expected a template name");
            auto tpl = Assets::Load<Template>(t.get<std::string>());
            if (!tpl) Fail(path, "", "template", "no template named '" + t.get<std::string>() + "'");
            // The node starts as a copy of the template, so the properties read below override
            // what the template set, and those left out keep its values.
            go = CloneAsleep(tpl->root(), scene_, nullptr);
            held_.push_back(tpl);
        } else {
            go = GameObject::CreateAsleep("GameObject", scene_);
        }
        // Only a node without a parent becomes a root. Resolve searches this list, and
        // LoadTemplate destroys what is in it when a build fails.
        if (parent) go->transform()->SetParent(parent, false);
        else roots_.push_back(go);
        if (node.contains("name")) go->name = String(node, "name", path);
        if (node.contains("tag")) go->tag = String(node, "tag", path);
        if (node.contains("layer")) {
            const json& l = node["layer"];
            // Tested as 64 bits before the int read below, so 4294967296 is refused instead of
            // being cut down to layer 0.
            if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
                Fail(path, "", "layer", "expected a layer number 0..31");
            go->layer = l.get<int>();
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) Fail(path, "", "active", "expected true or false");
            go->SetActive(node["active"].get<bool>());
        }
        // Queued ahead of the components, so if the node also has a Transform entry there, that
        // entry is applied later and wins for the fields both name.
        if (node.contains("transform")) tasks_.push_back({go->transform(), &node["transform"], path});
        if (node.contains("components")) AddComponents(go, node["components"], path);
        if (node.contains("children")) {
            const json& children = node["children"];
            if (!children.is_array()) Fail(path, "", "children", "expected an array of objects");
            for (const json& child : children) Build(child, go->transform(), path, depth + 1);
        }
        return go;
    }

    // Call once, after the last Build: only then do all objects of the file exist under their
    // final names, so that a reference can point forward as well as back.
    void ApplyFields() {
        for (const Task& t : tasks_) {
            // AddComponents has already handled "type" and "enabled"; without this list Finish
            // would report them as unknown fields.
            JsonReader reader(*t.fields, {file_, t.path, t.component->TypeName()},
                              [this](const std::string& p) { return Resolve(p); }, {"type", "enabled"});
            t.component->Fields(reader);
            // Comes before CheckFields, so a misspelt key is reported as such and not as a failed
            // check on the field it left unset.
            reader.Finish();
            try {
                t.component->CheckFields();
            } catch (const FieldProblem& p) {
                // The component knows only which field is wrong; the file and object path are
                // added here.
                Fail(t.path, t.component->TypeName(), p.field, p.what());
            }
        }
    }

    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    // One JSON object waiting to be read into a component. The fields pointer leads into the
    // parsed document, which must stay alive and unchanged until ApplyFields is done.
    struct Task {
        Component* component;
        const nlohmann::json* fields;
        std::string path;
    };

    [[noreturn]] void Fail(const std::string& path, const std::string& component, const std::string& field,
                           const std::string& problem) const {
        throw ContentError(file_, path, component, field, problem);
    }

    std::string String(const json& node, const char* key, const std::string& path) const {
        // Callers test contains first, since operator[] on a const json object is undefined for a
        // missing key.
        if (!node[key].is_string()) Fail(path, "", key, "expected a string");
        return node[key].get<std::string>();
    }

    // Pairs entries with components by type, in list order. If the template gave the object two
    // components of one type and the node lists three, the first two entries adjust those two and
    // the third adds a new one.
    void AddComponents(GameObject* go, const json& list, const std::string& path) {
        if (!list.is_array()) Fail(path, "", "components", "expected an array of components");
        // Components already taken by an entry of this list, so that a second entry of the same
        // type does not land on the same component.
        std::vector<Component*> claimed;
        for (const json& entry : list) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                Fail(path, "", "components", "each component needs a \"type\"");
            const std::string type = entry["type"].get<std::string>();
            Component* c = nullptr;
            for (const auto& existing : go->components())
                if (existing->TypeName() == type &&
                    std::find(claimed.begin(), claimed.end(), existing.get()) == claimed.end()) {
                    c = existing.get();
                    break;
                }
            if (!c) {
                // A transform is not added like other components: the entry adjusts the one the
                // object already has.
                if (type == "Transform") c = go->transform();
                else if (!ComponentRegistry::Has(type)) Fail(path, type, "type", "unknown component type '" + type + "'");
                else c = go->AddComponent(type);
            }
            claimed.push_back(c);
            if (entry.contains("enabled")) {
                if (!entry["enabled"].is_boolean()) Fail(path, type, "enabled", "expected true or false");
                c->SetEnabled(entry["enabled"].get<bool>());
            }
            tasks_.push_back({c, &entry, path});
        }
    }

    // Finds an object by path, or returns null. In a scene, "A/B/C" splits into "A" and "B/C", and
    // the rest is looked up below each root named A until one has it; a path without a slash gives
    // the first root of that name. In a template the whole path is looked up from the single root.
    GameObject* Resolve(const std::string& path) const {
        if (roots_.empty()) return nullptr;
        if (!sceneFile_) {
            if (path == ".") return roots_.front();
            Transform* t = roots_.front()->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* root : roots_) {
            if (root->name != first) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    std::string file_;
    Scene* scene_;
    bool sceneFile_;
    std::vector<GameObject*> roots_;
    std::vector<Task> tasks_;
    // Keeps the templates copied from referenced for as long as the builder lives.
    std::vector<std::shared_ptr<Template>> held_;
};

} // namespace

json ContentLoader::ReadJsonFile(const std::filesystem::path& file, const std::string& shownName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(shownName, "", "", "", "cannot open " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw ContentError(shownName, "", "", "", std::string("malformed JSON: ") + e.what());
    }
}

// The untyped half of ReadRecord: visit casts record back to its real type, so the header does not
// need JsonReader. No resolver is passed, so an object reference in a record can only be null or
// empty.
void ContentLoader::ReadFields(const std::string& contentFile, const json& j, void (*visit)(void*, FieldVisitor&),
                               void* record) {
    JsonReader reader(j, {contentFile, "", ""});
    visit(record, reader);
    reader.Finish();
}

std::unique_ptr<Scene> ContentLoader::LoadScene(int buildIndex, const std::string& name) {
    const std::string shown = "scenes/" + name + ".json";
    // The builder's tasks point into this document, so it has to outlive ApplyFields.
    const json doc = ReadJsonFile(Assets::contentRoot() / "scenes" / (name + ".json"), shown);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(shown, "", "", "objects", "a scene file is {\"objects\": [...]}");
    // Owned from the start, so a ContentError during the build also destroys the half-built scene.
    auto scene = std::make_unique<Scene>(name, buildIndex);
    TreeBuilder builder(shown, scene.get(), true);
    for (const json& node : doc["objects"]) builder.Build(node, nullptr, "");
    builder.ApplyFields();
    return scene;
}

std::shared_ptr<Template> ContentLoader::LoadTemplate(const std::string& name) {
    const std::filesystem::path file = Assets::contentRoot() / "Resources" / (name + ".json");
    // A missing file is null and not an error here, which lets the node that asked for the
    // template report it with its own path.
    if (!std::filesystem::exists(file)) return nullptr;
    const std::string shown = "Resources/" + name + ".json";
    std::vector<std::string>& loading = templatesLoading();
    // The cache cannot catch a cycle, as a template enters it only when finished. If A contains B
    // and B contains A, the list holds A and B when A comes up again, and the message shows A > B
    // > A.
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
        std::string chain;
        for (auto it = std::find(loading.begin(), loading.end(), name); it != loading.end(); ++it) chain += *it + " > ";
        throw ContentError(shown, "", "", "", "the template includes itself (" + chain + name + ")");
    }
    // Build counts depth from 0 again in each file, so a long chain of templates needs its own
    // limit.
    if (loading.size() >= kMaxDepth)
        throw ContentError(shown, "", "", "", fmt::format("templates include each other deeper than {} levels", kMaxDepth));
    loading.push_back(name);
    // Removes the name on every way out, exceptions included. A name left behind would make the
    // next load of this template look like a cycle.
    struct Done {
        ~Done() { templatesLoading().pop_back(); }
    } done;
    const json doc = ReadJsonFile(file, shown);
    Scene* scene = SceneManager::templateScene();
    TreeBuilder builder(shown, scene, false);
    GameObject* root = nullptr;
    try {
        root = builder.Build(doc, nullptr, "");
        builder.ApplyFields();
    } catch (...) {
        // The template scene is not owned here, so unlike in LoadScene the half-built objects must
        // be removed by hand before the error goes on.
        for (GameObject* r : builder.roots()) scene->DestroyObjectImmediate(r);
        throw;
    }
    return std::make_shared<Template>(name, root);
}

// Until this has run, Assets::Load finds no loader for templates and returns null, which a scene
// would report as a missing template.
void ContentLoader::Install() {
    SceneManager::SetBuildScenes({"Boot", "Game"});
    SceneManager::SetLoader(&ContentLoader::LoadScene);
    Assets::RegisterLoader<Template>(&ContentLoader::LoadTemplate);
}

} // namespace engine
