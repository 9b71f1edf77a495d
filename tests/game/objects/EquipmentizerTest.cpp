/*
 * Equips clothes on a target skeleton and compares what their renderer's bone list then holds,
 * name by name. The target's bones stand in another order and include one the clothes lack, so
 * binding by index would fail here. Both cases share one target, and the log is written to a
 * temporary file around the Equip call and read back afterwards.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/objects/Equipmentizer.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class EquipmentizerTest : public EngineTest {
protected:
    static std::vector<Handle<Transform>> Skeleton(std::initializer_list<const char*> names) {
        std::vector<Handle<Transform>> bones;
        for (const char* name : names) bones.emplace_back(GameObject::Create(name)->transform());
        return bones;
    }
    // An empty handle becomes "(none)", so unbound slots compare as plain strings.
    static std::string Named(const Handle<Transform>& bone) { return bone ? bone->gameObject()->name : "(none)"; }
};

TEST_F(EquipmentizerTest, BonesAreBoundByNameAndTheFirstMissingOneStopsTheBinding) {
    struct Case {
        std::initializer_list<const char*> own;
        std::vector<std::string> bound;
        const char* logged;
    };
    // In the second case "Wing" has no match, so its slot ends empty, and "Head" after it stays
    // empty too although the target has a "Head".
    const Case cases[] = {
        {{"Hips", "Spine", "Head"}, {"Hips", "Spine", "Head"}, nullptr},
        {{"Hips", "Wing", "Head"}, {"Hips", "(none)", "(none)"}, "Unable to map bone \"Wing\" to target skeleton."},
    };
    auto* target = GameObject::Create("Target")->AddComponent<SkinnedMeshRenderer>();
    target->bones = Skeleton({"Head", "Tail", "Hips", "Spine"});
    const auto log = std::filesystem::temp_directory_path() / "steelwind-equipmentizer-test.log";
    for (const Case& c : cases) {
        GameObject* clothes = GameObject::Create("Clothes");
        auto* own = clothes->AddComponent<SkinnedMeshRenderer>();
        own->bones = Skeleton(c.own);
        // Without the removal, a message left by an earlier run could satisfy or spoil the search
        // below.
        std::filesystem::remove(log);
        Log::OpenFile(log);
        clothes->AddComponent<Equipmentizer>()->Equip(*target);
        Log::CloseFile();
        ASSERT_EQ(own->bones.size(), c.bound.size());
        for (size_t i = 0; i < c.bound.size(); ++i) {
            EXPECT_EQ(Named(own->bones[i]), c.bound[i]) << "bone " << i;
            // The clothes' own bones carry the same names as the target's, so the name check alone
            // would pass with nothing rebound.
            if (own->bones[i]) {
                EXPECT_TRUE(std::find(target->bones.begin(), target->bones.end(), own->bones[i]) != target->bones.end())
                    << "bone " << i << " is the target's own";
            }
        }
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        if (c.logged) EXPECT_NE(text.str().find(c.logged), std::string::npos) << text.str();
        else EXPECT_EQ(text.str().find("Unable to map bone"), std::string::npos);
    }
}

} // namespace
