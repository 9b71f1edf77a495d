/*
 * Runs animator content through the real loaders: JSON text is written to a temporary content
 * root, loaded by name and played, or its error is inspected. Controllers lie under Animators,
 * their clips under Animators/Clips and templates under Resources, and names passed to the loaders
 * leave out the folder and the extension. The content root is global state, so the fixture points
 * it at the temporary folder and puts the shipped folder back afterwards. The last two tests read
 * the shipped content instead: one loads the files one by one, the other plays the example hands.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "AnimTestSupport.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Controllers, clips and a template with an Animator in a content folder of their own.
class AnimatorContentTest : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        // Process id and test name together keep test processes that run side by side out of each
        // other's files.
        root = fs::path(testing::TempDir()) / ("anim-content-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left a folder with the same name, and a stale file in it could be
        // loaded in place of a missing one.
        fs::remove_all(root);
        // An output stream does not create folders, so those that Write needs must exist before a
        // test starts.
        fs::create_directories(root / "Animators" / "Clips" / "Hands");
        fs::create_directories(root / "Resources");
        Assets::SetContentRoot(root);
        ContentLoader::Install();
    }
    void TearDown() override {
        AnimatorTest::TearDown();
        Assets::UnloadUnused();
        // Later tests in this process load shipped controllers such as Examples/Hands by name, so
        // the root must not stay on a folder that is about to be deleted.
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }

    fs::path root;
};

TEST_F(AnimatorContentTest, TemplateAnimatorPlaysControllerFromFiles) {
    // The single key makes the curve constant, which is why the test can compare with exactly 0.7
    // later on.
    Write("Animators/Clips/Hands/Throw.json", R"({"length": 0.5, "curves": {"Arm": {"localPosition.z": [[0, 0.7]]}},
      "events": [{"time": 0.25, "name": "Release"}]})");
    Write("Animators/Hands.json", R"({
      "parameters": [{"name": "throw", "type": "Trigger"}],
      "states": [{"name": "Idle", "loop": true}, {"name": "Throw", "clip": "Hands/Throw"}],
      "transitions": [{"from": "Idle", "to": "Throw", "conditions": ["throw"]},
                      {"from": "Throw", "to": "Idle", "exitTime": 1}]})");
    // The values differ from a plain Animator's normal playback, so the checks below show that the
    // fields were read: speed 2 doubles the step and updateMode 1 must arrive as UnscaledTime.
    Write("Resources/Hands.json", R"({"name": "Hands",
      "components": [{"type": "Animator", "controller": "Hands", "speed": 2, "updateMode": 1}],
      "children": [{"name": "Arm"}]})");

    auto tpl = Resources::Load("Hands");
    ASSERT_TRUE(tpl);
    GameObject* hands = Instantiate(tpl->root());
    auto* a = hands->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller().name, "Hands");
    EXPECT_EQ(a->speed, 2.0f);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    int released = 0;
    a->onEvent += [&](const std::string& name) { released += name == "Release"; };
    a->SetTrigger("throw");
    // The first frame takes the transition and shows the throw at time 0. The second adds 1/8 s
    // times 2, which lands exactly on the event at 0.25 s and stays short of the 0.5 s end.
    Step(2);   // the throw starts, then runs 0.25 s at double speed
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Throw"));
    EXPECT_EQ(hands->transform()->Find("Arm")->localPosition().z, 0.7f);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(Assets::Load<AnimatorController>("Hands"), a->controller().ptr);   // shared, loaded once
}

TEST_F(AnimatorContentTest, BrokenControllerFileNamesFileAndField) {
    // The text "fast" stands where a number belongs. The error has to lead to the spot: file
    // relative to the content root, path of the state in the list, then the field.
    Write("Animators/Broken.json", R"({"states": [{"name": "A", "speed": "fast"}]})");
    try {
        Assets::Load<AnimatorController>("Broken");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "Animators/Broken.json");
        EXPECT_EQ(e.objectPath, "states[0]");
        EXPECT_EQ(e.field, "speed");
    }
    // A file that does not exist is no content error: the load gives null and does not throw.
    EXPECT_EQ(Assets::Load<AnimatorController>("Absent"), nullptr);
}

TEST_F(AnimatorContentTest, BrokenClipFileIsReportedAsItself) {
    // The curve names a component q, which a position does not have. The controller that uses the
    // clip is itself well formed, so the error must carry the clip's path and not that of
    // UsesBad.json.
    Write("Animators/Clips/Bad.json", R"({"curves": {"": {"localPosition.q": [[0, 1]]}}})");
    Write("Animators/UsesBad.json", R"({"states": [{"name": "A", "clip": "Bad"}]})");
    try {
        Assets::Load<AnimatorController>("UsesBad");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "Animators/Clips/Bad.json");
        EXPECT_EQ(e.field, "localPosition.q");
    }
}

// Every controller and clip file the game ships loads without error.
TEST(ShippedAnimators, EveryFileLoads) {
    const fs::path folder = fs::path(STEELWIND_CONTENT_DIR) / "Animators";
    if (!fs::exists(folder)) GTEST_SKIP() << "no content/Animators";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Turns the path into an asset name with forward slashes on any platform, for example
        // Clips/Hands/Throw.json into Clips/Hands/Throw.
        std::string name = fs::relative(entry.path(), folder).replace_extension().generic_string();
        SCOPED_TRACE(name);
        ++files;
        // Clips are named relative to their own folder, so the six characters of "Clips/" are cut
        // off. A throw and a null result both count as failures, and the loop goes on to the next
        // file.
        if (name.starts_with("Clips/")) {
            EXPECT_NO_THROW(EXPECT_TRUE(AnimationClip::Load(name.substr(6))));
        } else {
            EXPECT_NO_THROW(EXPECT_TRUE(AnimatorController::Load(name)));
        }
    }
    // Without this an empty folder would pass.
    EXPECT_GT(files, 0);
}

// The example hand rig answers the calls the fighter and the weapon handler make.
TEST_F(AnimatorTest, ExampleHandsFollowTheFightersCalls) {
    // Object names and nesting have to match the paths the shipped clips address, here
    // Arms/RightArm/Weapon below the rig.
    GameObject* arms = GameObject::Create("Arms");
    GameObject* rightArm = GameObject::Create("RightArm");
    GameObject* weapon = GameObject::Create("Weapon");
    arms->transform()->SetParent(rig->transform(), false);
    rightArm->transform()->SetParent(arms->transform(), false);
    weapon->transform()->SetParent(rightArm->transform(), false);
    animator->SetController(Assets::Get<AnimatorController>("Examples/Hands"));
    ASSERT_TRUE(animator->controller());
    int releases = 0;
    animator->onEvent += [&](const std::string& e) { releases += e == "Release"; };

    animator->SetInteger("Movement", 2);
    Step(3);
    EXPECT_EQ(State(), "Walk");
    animator->SetTrigger("throw");
    // One frame starts the throw, the next moves it by 0.125 s times 2.5, so 0.3125 s, which
    // passes the release event.
    Step(2);
    EXPECT_EQ(State(), "Throw");
    EXPECT_EQ(releases, 1);   // 0.25 s into the throw at "Attack speed" 2.5
    animator->SetInteger("Movement", 1);
    animator->SetTrigger("weapon_off");
    Step(6);
    EXPECT_EQ(State(), "Weapon Off");
    EXPECT_FALSE(weapon->activeSelf());
    // Play needs no transition from Weapon Off. Six frames later the state has run out into Idle
    // and the weapon is active again.
    animator->Play("Take Weapon");
    Step(6);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(weapon->activeSelf());
}

} // namespace
} // namespace engine::test
