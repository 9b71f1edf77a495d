/*
 * Checks that JSON templates and scenes become the right GameObjects, and that broken ones are
 * refused with the exact place of the mistake. Each test writes its files into a scratch content
 * root, loads them through Resources or SceneManager and inspects the objects that result. The
 * Probe component carries the kinds of field under test, and its Fields method ties the JSON names
 * to its members. The content root and the template scene are shared by the whole process, so the
 * fixture sets up and clears them around each test, and an object count of zero in the template
 * scene shows that a refused or unloaded template left nothing behind.
 */
#include <filesystem>
#include <fstream>
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "support/EngineTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Mode : int { Walk = 0, Jump = 1 };

// A plain record nested in a component. It has a Fields method of its own, so the loader can read
// it as a list element and name a bad member by its full path, such as points[1].offset.
struct Point {
    glm::vec3 offset{0};
    Mode mode = Mode::Walk;
    void Fields(FieldVisitor& v) {
        v.Field("offset", offset);
        // The last two arguments are the lowest and highest value accepted: 1 loads as Jump, while
        // 7 and -1 are refused.
        v.Field("mode", mode, Mode::Walk, Mode::Jump);
    }
};

// The initial values are also the defaults a test expects when the JSON leaves a field out, so
// changing one here changes what the tests must check.
class Probe : public Behaviour {
public:
    int count = 1;
    float speed = 2.5f;
    std::string label = "none";
    Color tint = Color::White();
    // The JSON names a handle's object by path. In the templates the path starts below the
    // component's own object, as "Lid" does in the crate; in the scene test it starts at a root
    // object, as in "Stage/Spot".
    Handle<GameObject> target;
    Handle<Probe> peer;
    std::vector<Point> points;
    Asset<Template> spawn;
    void Fields(FieldVisitor& v) override {
        // Bounded to 0 to 100, so that -1 and 2147483647, which both fit an int, can still be
        // tested as refused.
        v.Field("count", count, 0, 100);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("points", points);
        v.Field("spawn", spawn);
    }
};
STEELWIND_COMPONENT(Probe);

class ContentLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test name keep runs that go on at the same time out of each
        // other's files. The name of a parameterised test ends in a slash and an index, so root
        // may be a nested directory, which create_directories makes in one go.
        root = fs::path(testing::TempDir()) / ("content-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that stopped halfway may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "Resources" / "Things");
        fs::create_directories(root / "scenes");
        Assets::SetContentRoot(root);
        ContentLoader::Install();
    }
    // The order matters. Assets still in use don't unload, so the base teardown comes before
    // UnloadUnused. The content root goes back to the shared directory before the scratch one is
    // deleted, so that it doesn't name a directory that is gone.
    void TearDown() override {
        EngineTest::TearDown();
        Assets::UnloadUnused();
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        fs::remove_all(root);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the whole text is in the
        // file before a load reads it. A stream makes no directories: the path must lie in one
        // that SetUp created.
        std::ofstream(root / relative) << text;
    }
    fs::path root;
};

// Leaves out speed and spawn, and gives an empty second point, so that defaults can be checked
// beside values that were set. Lid has a Probe of its own because peer names a component: the path
// finds the object, and the handle's type picks the Probe on it.
const char* kCrate = R"({
  "name": "Crate", "tag": "Prop", "layer": 9,
  "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Probe", "count": 3, "label": "crate", "tint": "#FF000080", "target": "Lid",
                  "peer": "Lid", "points": [{"offset": [1, 2, 3], "mode": 1}, {}]}],
  "children": [{"name": "Lid", "active": false, "components": [{"type": "Probe", "speed": 7}]}]
})";

TEST_F(ContentLoaderTest, TemplateFieldsReferencesAndInstantiate) {
    Write("Resources/Things/Crate.json", kCrate);
    auto crate = Resources::Load("Things/Crate");
    ASSERT_TRUE(crate);
    GameObject* copy = Instantiate(crate->root());
    auto* probe = copy->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(copy->tag, "Prop");
    EXPECT_EQ(copy->layer, 9);
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->speed, 2.5f);   // absent fields keep their defaults
    EXPECT_EQ(probe->label, "crate");
    // The last two hex digits of the tint are the alpha: 80 is 128 of 255, about 0.5.
    EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
    ASSERT_EQ(probe->points.size(), 2u);
    EXPECT_EQ(probe->points[0].offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(probe->points[0].mode, Mode::Jump);
    GameObject* lid = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(probe->target.get(), lid);          // points into the copy, not the template
    EXPECT_EQ(probe->peer.get(), lid->GetComponent<Probe>());
    EXPECT_FALSE(lid->activeSelf());
    // A yaw of 90 turns forward from +Z to +X.
    EXPECT_NEAR(copy->transform()->forward().x, 1.0f, 1e-5);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(crate->root()->activeInHierarchy());   // the template itself never wakes
}

TEST_F(ContentLoaderTest, NodesStartFromTemplatesAndAdjustThem) {
    Write("Resources/Things/Crate.json", kCrate);
    // Top starts as a copy of the crate and then gets its own position, a new count and one more
    // child. The outer target, "Top/Lid", names an object that comes only from the nested
    // template, so it can't be resolved before that template has been copied in.
    Write("Resources/Things/Stack.json", R"({
      "name": "Stack",
      "components": [{"type": "Probe", "spawn": "Things/Crate", "target": "Top/Lid"}],
      "children": [{"name": "Top", "template": "Things/Crate", "transform": {"position": [0, 2, 0]},
                    "components": [{"type": "Probe", "count": 9}],
                    "children": [{"name": "Sticker"}]}]
    })");
    auto stack = Resources::Load("Things/Stack");
    ASSERT_TRUE(stack);
    GameObject* copy = Instantiate(stack->root());
    auto* top = copy->transform()->Find("Top");
    ASSERT_NE(top, nullptr);
    auto* topProbe = top->GetComponent<Probe>();
    // The Probe entry on Top changes the crate's Probe instead of adding a fresh one: a new Probe
    // would have the label "none", and an untouched one would still count 3.
    EXPECT_EQ(topProbe->count, 9);              // adjusted
    EXPECT_EQ(topProbe->label, "crate");        // kept from the template
    EXPECT_EQ(top->localPosition(), glm::vec3(0, 2, 0));
    EXPECT_NE(top->Find("Lid"), nullptr);
    EXPECT_NE(top->Find("Sticker"), nullptr);
    EXPECT_EQ(topProbe->target.get(), top->Find("Lid")->gameObject());   // the nested copy's own lid
    auto* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->target.get(), top->Find("Lid")->gameObject());
    ASSERT_TRUE(probe->spawn);
    // An asset is named by its load path, not by the "Crate" in its JSON.
    EXPECT_EQ(probe->spawn->name(), "Things/Crate");
}

// The last three members are compared exactly with those of the ContentError. The first only
// labels the case in failure messages.
struct BrokenCase {
    const char* what;
    const char* text;
    const char* objectPath;
    const char* component;
    const char* field;
};

class BrokenTemplates : public ContentLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplates, AreRefusedWithFileObjectComponentAndField) {
    const BrokenCase c = GetParam();
    Write("Resources/Things/Bad.json", c.text);
    try {
        Resources::Load("Things/Bad");
        // FAIL returns from the test, so the object count at the end is checked only after a load
        // that threw.
        FAIL() << c.what << ": loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "Resources/Things/Bad.json") << c.what;
        EXPECT_EQ(e.objectPath, c.objectPath) << c.what;
        EXPECT_EQ(e.component, c.component) << c.what;
        EXPECT_EQ(e.field, c.field) << c.what;
        EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos);
    }
    // An error deep in a tree can come after its outer objects have been made, so the loader has
    // to take those down again.
    EXPECT_EQ(SceneManager::templateScene()->objectCount(), 0u) << c.what << ": left objects behind";
}

// The numeric cases aim at silent conversion. 4294967297 is 2 to the power 32 plus 1, which would
// wrap to 1 in 32 bits, a legal layer and a legal count, so the range must be checked before the
// value is narrowed. 1e39 and 1e300 fit a double but lie beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplates,
    ::testing::Values(
        BrokenCase{"cut off", R"({"name": "A", "components": [{"type": "Probe")", "", "", ""},
        BrokenCase{"unknown component", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
                   "A/B", "Nope", "type"},
        BrokenCase{"unknown field", R"({"name": "A", "components": [{"type": "Probe", "cuont": 1}]})", "A", "Probe", "cuont"},
        BrokenCase{"wrong kind", R"({"name": "A", "components": [{"type": "Probe", "count": "three"}]})", "A", "Probe", "count"},
        BrokenCase{"bad nested field", R"({"name": "A", "components": [{"type": "Probe", "points": [{}, {"offset": [1]}]}]})",
                   "A", "Probe", "points[1].offset"},
        BrokenCase{"missing path", R"({"name": "A", "components": [{"type": "Probe", "target": "Ghost"}]})", "A", "Probe", "target"},
        BrokenCase{"missing template", R"({"name": "A", "components": [{"type": "Probe", "spawn": "Things/Ghost"}]})",
                   "A", "Probe", "spawn"},
        BrokenCase{"bad layer", R"({"name": "A", "layer": 40})", "A", "", "layer"},
        BrokenCase{"layer past 32 bits", R"({"name": "A", "layer": 4294967297})", "A", "", "layer"},
        BrokenCase{"count above its bound", R"({"name": "A", "components": [{"type": "Probe", "count": 2147483647}]})",
                   "A", "Probe", "count"},
        BrokenCase{"negative count", R"({"name": "A", "components": [{"type": "Probe", "count": -1}]})", "A", "Probe", "count"},
        BrokenCase{"integer past 32 bits", R"({"name": "A", "components": [{"type": "Probe", "count": 4294967297}]})",
                   "A", "Probe", "count"},
        BrokenCase{"huge float as an integer", R"({"name": "A", "components": [{"type": "Probe", "count": 1e300}]})",
                   "A", "Probe", "count"},
        BrokenCase{"float beyond a float", R"({"name": "A", "components": [{"type": "Probe", "speed": 1e300}]})",
                   "A", "Probe", "speed"},
        BrokenCase{"vector beyond a float", R"({"name": "A", "components": [{"type": "Probe", "points": [{"offset": [0, 1e39, 0]}]}]})",
                   "A", "Probe", "points[0].offset"},
        BrokenCase{"enumeration past its last value", R"({"name": "A", "components": [{"type": "Probe", "points": [{"mode": 7}]}]})",
                   "A", "Probe", "points[0].mode"},
        BrokenCase{"negative enumeration", R"({"name": "A", "components": [{"type": "Probe", "points": [{"mode": -1}]}]})",
                   "A", "Probe", "points[0].mode"}));

// Templates that include themselves, directly, through another or through a field, and trees too
// deep for the loader's stack: refused naming the file, never followed until the stack runs out.
TEST_F(ContentLoaderTest, CyclesAndDeepNestingAreRefusedNamingTheFile) {
    // 20000 openings, the innermost object, 20000 closings: appended, not wrapped, or building it
    // would copy gigabytes.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += R"({"name": "Deep", "children": [)";
    deep += R"({"name": "Deep"})";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    struct Case {
        const char* what;
        // Load names paired with their JSON. A cycle through another template needs more than one
        // file, and all are written before the load.
        std::vector<std::pair<const char*, std::string>> files;
        const char* load;
        const char* named;      // the file the error names
        const char* problem;
    };
    // In the two-file cycle, loading Ping reaches its child B, which pulls in Pong, whose root
    // asks for Ping again. The error names Ping.json and its text lists the whole chain. The
    // spawning case shows that a template named only by a component's field counts as included
    // too.
    const Case cases[] = {
        {"includes itself", {{"Things/Loop", R"({"name": "L", "template": "Things/Loop"})"}}, "Things/Loop",
         "Resources/Things/Loop.json", "includes itself (Things/Loop > Things/Loop)"},
        {"two include each other",
         {{"Things/Ping", R"({"name": "A", "children": [{"name": "B", "template": "Things/Pong"}]})"},
          {"Things/Pong", R"({"name": "C", "template": "Things/Ping"})"}},
         "Things/Ping", "Resources/Things/Ping.json", "includes itself (Things/Ping > Things/Pong > Things/Ping)"},
        {"spawns itself", {{"Things/Spawner", R"({"name": "S", "components": [{"type": "Probe", "spawn": "Things/Spawner"}]})"}},
         "Things/Spawner", "Resources/Things/Spawner.json", "includes itself"},
        {"nested 20000 deep", {{"Things/Deep", deep}}, "Things/Deep", "Resources/Things/Deep.json", "deeper than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, text] : c.files) Write(std::string("Resources/") + name + ".json", text);
        try {
            Resources::Load(c.load);
            // Unlike FAIL, this doesn't return, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, c.named);
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
        EXPECT_EQ(SceneManager::templateScene()->objectCount(), 0u) << "left objects behind";
    }
    // A sound template still loads after all of that.
    Write("Resources/Things/Crate.json", kCrate);
    EXPECT_TRUE(Resources::Load("Things/Crate"));
}

TEST_F(ContentLoaderTest, ScenesLoadByIndexAndAsyncActivationWaits) {
    Write("scenes/Boot.json", R"({"objects": [{"name": "Splash"}]})");
    // User comes before Stage in the list but refers to something inside it, so references can be
    // resolved only once all the scene's objects exist.
    Write("scenes/Game.json", R"({"objects": [{"name": "User", "components": [{"type": "Probe", "target": "Stage/Spot"}]},
                                             {"name": "Stage", "children": [{"name": "Spot"}]}]})");
    // The number is the scene's index: 0 is Boot and 1 is Game, as the names checked below
    // confirm.
    SceneManager::LoadSceneNow(0);
    EXPECT_EQ(SceneManager::activeScene()->name(), "Boot");
    auto op = SceneManager::LoadSceneAsync(1);
    // With activation held back the load stops at a progress of 0.9 and Boot stays active however
    // many frames pass. Setting the flag again lets the next frame finish the switch.
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_NEAR(op->progress, 0.9f, 1e-6);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::activeScene()->name(), "Boot");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::activeScene()->name(), "Game");
    auto* probe = FindObjectOfType<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->target->name, "Spot");
}

// Kept objects leave their scene whole, wherever they stand in its list (the last one too).
TEST_F(ContentLoaderTest, ObjectsKeptAcrossLoadsSurviveWithTheirChildren) {
    // Searches both scenes, because DontDestroyOnLoad moves an object out of the active one, and
    // gives null when no root object has the name. It hides the fixture's root path inside this
    // test, while Write still uses that path.
    const auto root = [](const std::string& name) -> GameObject* {
        for (Scene* scene : {SceneManager::activeScene(), SceneManager::persistentScene()})
            for (GameObject* go : scene->GetRootGameObjects())
                if (go->name == name) return go;
        return nullptr;
    };
    // Music is the last entry of the list and has a child. Once it has been kept, Sounds becomes
    // the newest object and is taken from the end as well.
    Write("scenes/Boot.json", R"({"objects": [{"name": "Splash"}, {"name": "Music", "children": [{"name": "Speaker"}]}]})");
    Write("scenes/Game.json", R"({"objects": [{"name": "User"}]})");
    SceneManager::LoadSceneNow(0);
    DontDestroyOnLoad(root("Music"));
    GameObject* late = GameObject::Create("Sounds");   // the newest object of the scene
    DontDestroyOnLoad(late);
    SceneManager::LoadSceneNow(1);
    Frames(1);
    EXPECT_EQ(root("Splash"), nullptr);
    ASSERT_NE(root("Music"), nullptr);
    EXPECT_NE(root("Music")->transform()->Find("Speaker"), nullptr);
    // Compared by pointer: the very object must survive, not a copy with the same name.
    EXPECT_EQ(root("Sounds"), late);
    EXPECT_NE(root("User"), nullptr);
}

TEST_F(ContentLoaderTest, UnusedTemplatesUnload) {
    Write("Resources/Things/Crate.json", kCrate);
    { auto crate = Resources::Load("Things/Crate"); }
    // The only handle is already gone here, yet the objects are still there: dropping a handle
    // doesn't unload a template, the explicit call below does.
    EXPECT_GT(SceneManager::templateScene()->objectCount(), 0u);
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(SceneManager::templateScene()->objectCount(), 0u);
}

} // namespace
