/*
 * Owns a scene's game objects and drives their life: waking, the first Start, the frame callbacks,
 * moves between scenes and destruction. objects_ owns the objects, while behaviours_ and
 * startQueue_ hold plain pointers, so a behaviour has to be unregistered before its object is
 * freed. Objects and behaviours remember their index in objects_ and behaviours_, which makes
 * removal cheap but obliges whoever moves an entry to update that index. Callbacks may change
 * these lists in mid-pass, so the passes go by index and Unregister leaves null slots.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool dormant)
    : name_(std::move(name)), buildIndex_(buildIndex), dormant_(dormant) {}

// The work is done in the body, while the behaviour lists still exist, because destroying an
// object unregisters its behaviours.
Scene::~Scene() {
    // One root at a time: OnDestroy may take other roots with it.
    while (!objects_.empty()) DestroyObjectImmediate(objects_.back()->transform()->root()->gameObject());
}

// Returns a snapshot in objects_ order. That is not creation order once a removal has moved the
// last object into a freed slot.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform()->parent()) roots.push_back(go.get());
    return roots;
}

void Scene::Wake(GameObject* root) {
    if (dormant_) return;
    // The tree may hang below a parent that is already there, in which case it can be no more
    // active than that parent.
    Transform* p = root->transform()->parent();
    root->RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void Scene::WakeAll() {
    for (GameObject* root : GetRootGameObjects()) Wake(root);
}

// Takes ownership of the raw pointer and sets up the rule that objects_[go->sceneSlot_] is go.
void Scene::Register(GameObject* go) {
    objects_.push_back(std::unique_ptr<GameObject>(go));
    go->sceneSlot_ = objects_.size() - 1;
    go->scene_ = this;
}

void Scene::Adopt(GameObject* root) {
    Scene* from = root->scene();
    if (from == this) return;
    root->transform()->SetParent(nullptr, true);
    std::vector<GameObject*> tree;
    from->CollectSubtree(root, tree);
    for (GameObject* go : tree) {
        auto& slot = from->objects_[go->sceneSlot_];
        std::unique_ptr<GameObject> owned = std::move(slot);
        if (&slot != &from->objects_.back()) {   // the last one fills the hole
            slot = std::move(from->objects_.back());
            // go still holds its old index here; the Register call below overwrites it, so the
            // hole has to be filled first. With [A, B, C] and A leaving, C moves to slot 0 and the
            // list becomes [C, B].
            slot->sceneSlot_ = go->sceneSlot_;
        }
        from->objects_.pop_back();
        Register(owned.release());
        for (const auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                // Unregister finds the entry through sceneSlot_, which Register overwrites, so the
                // old scene must let go first.
                from->Unregister(b);
                if (!dormant_) Register(b);
            }
    }
}

void Scene::Register(Behaviour* b) {
    b->sceneSlot_ = behaviours_.size();
    behaviours_.push_back(b);
}

void Scene::Unregister(Behaviour* b) {
    // The slot is checked against the list because b may not be registered here: SIZE_MAX fails
    // the bound, and an index from another list fails the pointer comparison.
    if (b->sceneSlot_ < behaviours_.size() && behaviours_[b->sceneSlot_] == b) {
        behaviours_[b->sceneSlot_] = nullptr;
        hasHoles_ = true;
    }
    b->sceneSlot_ = SIZE_MAX;
    if (b->queuedForStart_) {
        // Nulled rather than erased, so that the index RunStarts is using stays valid.
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
        b->queuedForStart_ = false;
    }
}

void Scene::QueueStart(Behaviour* b) {
    if (b->queuedForStart_ || dormant_) return;
    b->queuedForStart_ = true;
    startQueue_.push_back(b);
}

void Scene::RunStarts() {
    // Starts may instantiate objects whose Start then runs in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        // Cleared before the activity test, so a behaviour skipped now as inactive can be queued
        // again later; started_ stays false for it.
        b->queuedForStart_ = false;
        startQueue_[i] = nullptr;
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->Start();
    }
    startQueue_.clear();
}

// Calls f on behaviours that have started and are active. The count is taken up front, so one
// registered during the pass waits for the next.
template <class F> void Scene::ForEachBehaviour(F f) {
    ++iterating_;
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy() && !b->IsDestroying() &&
            !b->gameObject_->IsDestroying())
            f(b);
    }
    // Only the outermost pass compacts, since a nested one would shift entries under the loop
    // around it. Order is kept: [A, null, B] becomes [A, B], and B's slot goes from 2 to 1.
    if (--iterating_ == 0 && hasHoles_) {
        size_t out = 0;
        for (Behaviour* b : behaviours_)
            if (b) {
                b->sceneSlot_ = out;
                behaviours_[out++] = b;
            }
        behaviours_.resize(out);
        hasHoles_ = false;
    }
}

void Scene::FixedUpdate() { ForEachBehaviour([](Behaviour* b) { b->FixedUpdate(); }); }
void Scene::Update() { ForEachBehaviour([](Behaviour* b) { b->Update(); }); }
void Scene::LateUpdate() { ForEachBehaviour([](Behaviour* b) { b->LateUpdate(); }); }

void Scene::SendApplicationPause(bool paused) {
    ForEachBehaviour([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void Scene::SendApplicationQuit() {
    ForEachBehaviour([](Behaviour* b) { b->OnApplicationQuit(); });
}

// Lists parents before their children; DestroyObjectImmediate relies on this when it walks the
// list backwards.
void Scene::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (Transform* child : go->transform()->children()) CollectSubtree(child->gameObject(), out);
}

void Scene::DestroyObjectImmediate(GameObject* go) {
    // An object already being taken apart goes with the call that started it.
    if (!go || go->scene_ != this || go->dying_) return;
    std::vector<GameObject*> tree;
    CollectSubtree(go, tree);
    // The whole tree is marked before any callback runs, so a callback asking to destroy one of
    // these objects again returns at the test above.
    for (GameObject* o : tree) o->destroying_ = o->dying_ = true;
    // Disable first (the whole tree), then destroy, as the engine's life cycle promises.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->Deactivate();
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->destroying_ = true;
            // A component that never woke gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
        }
    go->transform()->SetParent(nullptr, false);
    // Children before parents, so that no transform outlives its children's links to it.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        for (const auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) Unregister(b);
        const size_t slot = o->sceneSlot_;
        // The object is taken out and the list repaired before it is freed, so its destructor runs
        // with objects_ already consistent.
        std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
        if (slot != objects_.size() - 1) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->sceneSlot_ = slot;
        }
        objects_.pop_back();
        owned.reset();
    }
}

void Scene::DestroyComponentImmediate(Component* c) {
    GameObject* go = c->gameObject();
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it == go->components_.end()) return;
    c->destroying_ = true;
    c->Deactivate();
    if (c->awoken_) c->OnDestroy();
    // Must precede the erase below, which frees the component and would leave a dangling pointer
    // in the lists.
    if (auto* b = dynamic_cast<Behaviour*>(c)) Unregister(b);
    // The component may have removed others in OnDestroy; find it again.
    it = std::find_if(go->components_.begin(), go->components_.end(), [c](const auto& p) { return p.get() == c; });
    if (it != go->components_.end()) go->components_.erase(it);
}

} // namespace engine
