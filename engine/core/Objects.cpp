/*
 * Clones object trees and carries out deferred destruction. CloneTree first builds the whole copy
 * and maps each copied object to its counterpart; CopyFields then records every paired original's
 * fields and plays them into the copy, so a reference can resolve to an object anywhere in the
 * tree. Instantiate places the finished copy before waking it through the scene. Destroy only adds
 * to a process-wide list, which ProcessPendingDestroys works through by way of DestroyImmediate
 * once entries are due.
 */
#include "engine/core/Objects.h"

#include <unordered_map>
#include <variant>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

using Remap = std::unordered_map<const Object*, Object*>;
using FieldValue = std::variant<bool, int, float, double, std::string, glm::vec2, glm::vec3, glm::vec4, glm::quat,
                                Color, Object*, AssetRef, size_t>;

// Reads an original component's fields into a flat list, in declaration order.
class FieldRecorder final : public FieldVisitor {
public:
    std::vector<FieldValue> values;

    void Value(const char*, bool& v) override { values.emplace_back(v); }
    void Value(const char*, int& v) override { values.emplace_back(v); }
    void Value(const char*, float& v) override { values.emplace_back(v); }
    void Value(const char*, double& v) override { values.emplace_back(v); }
    void Value(const char*, std::string& v) override { values.emplace_back(v); }
    void Value(const char*, glm::vec2& v) override { values.emplace_back(v); }
    void Value(const char*, glm::vec3& v) override { values.emplace_back(v); }
    void Value(const char*, glm::vec4& v) override { values.emplace_back(v); }
    void Value(const char*, glm::quat& v) override { values.emplace_back(v); }
    void Value(const char*, Color& v) override { values.emplace_back(v); }
    // Keeps the original's target as it is; swapping it for the copy's object waits until
    // playback, when the remap is complete.
    void Value(const char*, ObjectRef& v) override { values.emplace_back(v.target); }
    void Value(const char*, AssetRef& v) override { values.emplace_back(v); }
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    // The size is recorded as an entry of its own, so an array of three ints yields four values:
    // 3, then the elements.
    size_t BeginArray(const char*, size_t size) override { values.emplace_back(size); return size; }
    void EndArray() override {}
};

// Writes the recorded fields into the copy, pointing references at the copy's own objects.
class FieldPlayer final : public FieldVisitor {
public:
    FieldPlayer(std::vector<FieldValue>& values, const Remap& remap) : values_(values), remap_(remap) {}

    void Value(const char*, bool& v) override { v = Next<bool>(); }
    void Value(const char*, int& v) override { v = Next<int>(); }
    void Value(const char*, float& v) override { v = Next<float>(); }
    void Value(const char*, double& v) override { v = Next<double>(); }
    // Moving out is fine because each recorded value is read once and the list is cleared before
    // the next component.
    void Value(const char*, std::string& v) override { v = std::move(Next<std::string>()); }
    void Value(const char*, glm::vec2& v) override { v = Next<glm::vec2>(); }
    void Value(const char*, glm::vec3& v) override { v = Next<glm::vec3>(); }
    void Value(const char*, glm::vec4& v) override { v = Next<glm::vec4>(); }
    void Value(const char*, glm::quat& v) override { v = Next<glm::quat>(); }
    void Value(const char*, Color& v) override { v = Next<Color>(); }
    void Value(const char*, ObjectRef& v) override {
        Object* target = Next<Object*>();
        auto it = remap_.find(target);
        // Targets inside the cloned tree are in the map and get replaced; outside objects and null
        // are not, and pass through unchanged.
        v.target = it == remap_.end() ? target : it->second;
    }
    void Value(const char*, AssetRef& v) override { v = std::move(Next<AssetRef>()); }
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    // Ignores the size the copy reports and answers with the recorded one, keeping the entries
    // that follow in step.
    size_t BeginArray(const char*, size_t) override { return Next<size_t>(); }
    void EndArray() override {}

private:
    // Playback is purely positional: the copy must visit the same field types in the same order as
    // the original, since std::get throws when the stored type differs.
    template <class T> T& Next() { return std::get<T>(values_[index_++]); }
    std::vector<FieldValue>& values_;
    const Remap& remap_;
    size_t index_ = 0;
};

struct ClonePair {
    const Component* original;
    Component* copy;
};

// Builds one object with its components, then recurses into its children, adding to the shared
// remap and pairs. No fields are copied here, because references may point at objects that a later
// step of the recursion creates.
GameObject* CloneTree(const GameObject* original, Scene* scene, Transform* parent, Remap& remap,
                      std::vector<ClonePair>& pairs) {
    GameObject* copy = GameObject::CreateAsleep(original->name, scene);
    copy->tag = original->tag;
    copy->layer = original->layer;
    copy->SetActive(original->activeSelf());
    remap[original] = copy;
    remap[original->transform()] = copy->transform();
    // The copy already has its own transform, so it is paired by hand and the component loop skips
    // the original's.
    pairs.push_back({original->transform(), copy->transform()});
    if (parent) copy->transform()->SetParent(parent, false);
    for (const auto& c : original->components()) {
        if (c.get() == original->transform()) continue;
        auto made = ComponentRegistry::CreateLike(*c);
        // An unregistered component is logged and left out while the rest is still copied. It gets
        // no remap entry, so copied references to it keep pointing at the original.
        if (!made) {
            Log::Error("cannot copy component {} of '{}': its type is not registered", c->TypeName(), original->name);
            continue;
        }
        made->SetEnabled(c->enabled());
        Component* added = copy->AddComponent(std::move(made));
        remap[c.get()] = added;
        pairs.push_back({c.get(), added});
    }
    for (Transform* child : original->transform()->children())
        CloneTree(child->gameObject(), scene, copy->transform(), remap, pairs);
    return copy;
}

// Must run after CloneTree has finished, when the remap covers the whole tree. OnCloned follows
// its own component's playback, so components later in the list may not have their fields yet.
void CopyFields(const std::vector<ClonePair>& pairs, const Remap& remap) {
    FieldRecorder recorder;
    for (const ClonePair& p : pairs) {
        recorder.values.clear();
        // Fields takes a mutable object because the same method serves reading and writing; the
        // recorder only copies values out.
        const_cast<Component*>(p.original)->Fields(recorder);
        FieldPlayer player(recorder.values, remap);
        p.copy->Fields(player);
        p.copy->OnCloned(*p.original);
    }
}

// A queued request holds a handle instead of a pointer, so an object destroyed by other means
// before its time reads as empty.
struct PendingDestroy {
    Handle<Object> object;
    double time = 0;
};

std::vector<PendingDestroy>& pendingDestroys() {
    static std::vector<PendingDestroy> p;
    return p;
}

} // namespace

GameObject* CloneAsleep(const GameObject* original, Scene* scene, Transform* parent) {
    Remap remap;
    std::vector<ClonePair> pairs;
    GameObject* copy = CloneTree(original, scene, parent, remap, pairs);
    CopyFields(pairs, remap);
    return copy;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::activeScene();
    // Cloned without a parent so that the SetParent below can apply the caller's
    // worldPositionStays.
    GameObject* copy = CloneAsleep(original, scene, nullptr);
    if (parent) copy->transform()->SetParent(parent, worldPositionStays);
    scene->Wake(copy);
    return copy;
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::activeScene();
    GameObject* copy = CloneAsleep(original, scene, nullptr);
    if (parent) copy->transform()->SetParent(parent, false);
    // The pose is set after parenting and before Wake, so the copy's Awake already sees it.
    copy->transform()->SetPositionAndRotation(position, rotation);
    scene->Wake(copy);
    return copy;
}

// A delay of 2 at game time 10 falls due at 12. Only a request without delay marks the object as
// destroying straight away. Asking twice is harmless: after the first entry destroys the object,
// the second handle is empty and DestroyImmediate ignores null.
void Destroy(Object* object, float delay) {
    if (!object) return;
    pendingDestroys().push_back({Handle<Object>(object), Time::time + delay});
    if (delay <= 0.0f) object->MarkDestroying();
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->scene()->DestroyObjectImmediate(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        // A game object cannot lose its transform alone, so destroying the transform destroys the
        // whole object.
        if (c == c->gameObject()->transform()) DestroyImmediate(c->gameObject());
        else c->gameObject()->RemoveComponentImmediate(c);
    }
}

void DontDestroyOnLoad(GameObject* root) {
    if (!root) return;
    // Goes up to the topmost object first, so passing a child moves its entire tree.
    SceneManager::persistentScene()->Adopt(root->transform()->root()->gameObject());
}

void ProcessPendingDestroys() {
    // Walks by index and rereads the size, because a push_back during destruction may reallocate
    // the vector and would invalidate iterators.
    auto& pending = pendingDestroys();
    // Destruction may ask for more destruction; those run in this pass too.
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].time > Time::time) continue;
        Object* o = pending[i].object.get();
        // Emptied before the call below, which may grow the list; an empty handle also marks the
        // entry for removal at the end.
        pending[i].object.Reset();
        DestroyImmediate(o);
    }
    std::erase_if(pending, [](const PendingDestroy& p) { return !p.object; });
}

} // namespace engine
