/*
 * Pins down the order in which components are woken, updated and destroyed, by having a Recorder
 * append each call to one shared list that the tests compare with the exact sequence expected.
 * Frames drives the engine, and clearing the list between steps limits a comparison to the step
 * just made. Later tests cover what hangs on that order: handles that turn empty, delayed
 * destruction, copies made by Instantiate, and OnDestroy callbacks that destroy further objects.
 */
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Shared by the recorders of a test, so the order across objects shows as well as the order within
// one.
std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    // Calls made inside AddComponent are logged under this default, because the caller can set the
    // id only after it returns.
    std::string id = "r";
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void FixedUpdate() override {
        // Off by default: the number of fixed steps depends on the frame's length, and the other
        // tests compare exact lists.
        if (logFixed) calls.push_back(id + ".FixedUpdate");
    }
    void Update() override {
        calls.push_back(id + ".Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
    // Exposes id to whatever walks the fields, which is how a copy made by Instantiate comes to
    // log under the original's id.
    void Fields(FieldVisitor& v) override { v.Field("id", id); }
    // Runs after the Update entry is logged, so whatever it creates or destroys appears behind
    // that entry.
    std::function<void(Recorder*)> onUpdate;
    bool logFixed = false;
};
STEELWIND_COMPONENT(Recorder);

Recorder* MakeRecorder(const std::string& id, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(id);
    // The parent is set before the component is added. Under an inactive parent the component then
    // stays asleep; the other way round it would wake first.
    if (parent) go->transform()->SetParent(parent->transform());
    auto* r = go->AddComponent<Recorder>();
    r->id = id;
    return r;
}

class LifeCycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Cleared after the base setup, so each test starts with an empty list.
        calls.clear();
    }
};

TEST_F(LifeCycleTest, CallsRunInTheOrderOfAFrame) {
    // Awake and OnEnable run inside AddComponent, under the default id; Start waits for the frame.
    Recorder* r = MakeRecorder("a");
    r->logFixed = true;
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    // A frame of 0.02 s holds exactly one fixed step, so FixedUpdate appears once.
    Frames(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    Destroy(r->gameObject());
    EXPECT_TRUE(calls.empty());   // destruction waits for the end of the frame
    Frames(1, 0.02f);
    // An object marked for destruction is no longer updated.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifeCycleTest, ObjectCreatedAndDestroyedInOneFrameNeverStarts) {
    Recorder* spawner = MakeRecorder("s");
    Frames(1);
    calls.clear();
    // The child is created and marked for destruction within the spawner's Update. Clearing the
    // hook keeps the second frame from spawning another.
    spawner->onUpdate = [](Recorder* self) {
        Recorder* child = MakeRecorder("c");
        child->id = "c";
        Destroy(child->gameObject());
        self->onUpdate = nullptr;
    };
    Frames(2);
    // The child wakes at once, but gets neither Start nor LateUpdate. Its OnDisable and OnDestroy
    // come at the end of the first frame, after the spawner's LateUpdate, and the second frame has
    // only the spawner.
    const std::vector<std::string> expected{"s.Update", "r.Awake", "r.OnEnable", "s.LateUpdate", "c.OnDisable",
                                            "c.OnDestroy", "s.Update", "s.LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifeCycleTest, ObjectsMadeDuringUpdateStartBeforeTheirFirstUpdateNextFrame) {
    Recorder* spawner = MakeRecorder("s");
    Frames(1);
    calls.clear();
    spawner->onUpdate = [](Recorder* self) {
        MakeRecorder("n")->id = "n";
        self->onUpdate = nullptr;
    };
    Frames(2);
    // The new object sits out the rest of the frame it was made in, LateUpdate included. In the
    // next frame its Start comes before even the spawner's Update.
    const std::vector<std::string> expected{"s.Update", "r.Awake", "r.OnEnable", "s.LateUpdate",
                                            "n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifeCycleTest, InactiveObjectWakesOnActivationAndDeactivationReachesChildren) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    auto* r = parent->AddComponent<Recorder>();
    // Set while the component is still asleep, so here even Awake is logged under the real id.
    r->id = "p";
    Recorder* child = MakeRecorder("c", parent);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    parent->SetActive(true);
    // The parent finishes both of its calls before the child gets its first. Deactivation below
    // goes parent first too.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    calls.clear();
    Frames(1);
    EXPECT_TRUE(calls.empty());   // neither updates nor starts while inactive
}

TEST_F(LifeCycleTest, DisabledComponentStopsUpdatingButKeepsItsObject) {
    Recorder* r = MakeRecorder("a");
    // Gets Start and the first updates out of the way, so that only the effect of disabling is
    // left in the list.
    Frames(1);
    calls.clear();
    r->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
    EXPECT_TRUE(r->gameObject()->activeInHierarchy());
}

TEST_F(LifeCycleTest, HandlesReadEmptyOnceTheirObjectIsGone) {
    Recorder* r = MakeRecorder("a");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(r->transform());
    Handle<GameObject> object(r->gameObject());
    Handle<Recorder> component(r);
    Handle<Transform> childTransform(child->transform());
    Destroy(r->gameObject());
    EXPECT_TRUE(object);   // still there until the end of the frame
    EXPECT_TRUE(object->IsDestroying());
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(childTransform);   // children go with their parent
    EXPECT_EQ(component.get(), nullptr);

    Recorder* b = MakeRecorder("b");
    Handle<Recorder> only(b);
    // Given a component rather than an object, this removes just the component, and at once. The
    // count below is 1 because the first object and its child are already gone.
    DestroyImmediate(b);
    EXPECT_FALSE(only);
    EXPECT_EQ(SceneManager::activeScene()->objectCount(), 1u);   // the object stays, without it
}

TEST_F(LifeCycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder* r = MakeRecorder("a");
    Handle<GameObject> h(r->gameObject());
    Destroy(r->gameObject(), 0.5f);
    // 20 frames make 0.4 s, short of the 0.5 s delay; six more make 0.52 s.
    Frames(20, 0.02f);
    EXPECT_TRUE(h);
    Frames(6, 0.02f);
    EXPECT_FALSE(h);
}

TEST_F(LifeCycleTest, InstantiateRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    struct Linker : Behaviour {
        Handle<GameObject> inside;
        Handle<Recorder> outside;
        std::vector<Handle<Transform>> list;
        // The copy's references are found through these fields, so each handle has to be visited
        // to be carried over and remapped.
        void Fields(FieldVisitor& v) override {
            v.Field("inside", inside);
            v.Field("outside", outside);
            v.Field("list", list);
        }
    };
    static const detail::ComponentRegistrar<Linker> reg("TestLinker");
    Recorder* outsider = MakeRecorder("out");
    GameObject* original = GameObject::Create("orig");
    GameObject* hand = GameObject::Create("hand");
    hand->transform()->SetParent(original->transform());
    auto* link = original->AddComponent<Linker>();
    link->inside = hand;
    link->outside = outsider;
    // One entry lies inside the copied tree and one outside, so the choice between remapping and
    // keeping must be made per element, not per list.
    link->list = {hand->transform(), outsider->transform()};

    GameObject* copy = Instantiate(original, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    // The copy's handle must lead to its own child, not to the original's hand.
    EXPECT_EQ(copied->inside.get(), copy->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(copied->outside.get(), outsider);
    EXPECT_EQ(copied->list[0].get(), copy->transform()->GetChild(0));
    EXPECT_EQ(copied->list[1].get(), outsider->transform());
    EXPECT_EQ(copy->transform()->position(), glm::vec3(1, 2, 3));
}

} // namespace

namespace {

TEST_F(LifeCycleTest, InstantiateKeepsDisabledComponentsDisabled) {
    Recorder* r = MakeRecorder("orig");
    r->SetEnabled(false);
    calls.clear();
    // Fields and the enabled flag are in place before the copy wakes: its Awake is logged as
    // "orig" rather than the default "r", and no OnEnable follows.
    GameObject* copy = Instantiate(r->gameObject());
    auto* copied = copy->GetComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->enabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"orig.Awake"}));   // awake, but never enabled
}

} // namespace

namespace {

TEST_F(LifeCycleTest, DestroyingAChildOfAnInactiveParentNeverWakesIt) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    Recorder* child = MakeRecorder("c", parent);
    // Tries both ways of destroying, at once here and at the end of the frame below. Neither
    // object was ever awake, so neither may log OnDisable or OnDestroy.
    DestroyImmediate(child->gameObject());
    Recorder* other = MakeRecorder("o", parent);
    Destroy(other->gameObject());
    Frames(1);
    // The message is built only on failure, when the list has a first entry to show.
    EXPECT_TRUE(calls.empty()) << calls.front();
}

} // namespace

namespace {

// Destroys another object from its own OnDestroy, as a component tidying up after itself does.
class Taker : public Behaviour {
public:
    // A handle rather than a pointer, so the check in OnDestroy turns false once the other object
    // is gone.
    Handle<GameObject> other;
    void OnDestroy() override {
        if (other) DestroyImmediate(other.get());
    }
};

TEST_F(LifeCycleTest, OnDestroyMayDestroyOtherObjectsOfTheDyingSceneOrTree) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(a->transform());
    a->AddComponent<Taker>()->other = b;             // another root
    b->AddComponent<Taker>()->other = child;         // a child of the root already going
    child->AddComponent<Taker>()->other = a;         // its own dying parent
    Handle<GameObject> ha(a), hb(b), hc(child);
    // The three form a ring, a to b to child and back to a, so destruction can come round to an
    // object that is already being destroyed. It has to end there and still leave the three
    // handles empty.
    DestroyImmediate(a);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hc);
    GameObject* c = GameObject::Create("c");
    GameObject* d = GameObject::Create("d");
    c->AddComponent<Taker>()->other = d;
    d->AddComponent<Taker>()->other = c;
    // Nothing is left to compare afterwards; the test passes by getting through the teardown.
    Engine::Reset();   // the scene goes with both still pointing at each other
    SUCCEED();
}

} // namespace
