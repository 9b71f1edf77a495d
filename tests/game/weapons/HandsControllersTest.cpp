#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Boosters swap the fighter's hands controller, while the fighter, the weapon handler and the
// weapon pick-up keep firing the same triggers at whatever controller is in place: every hands
// controller must know all of them, or the hands freeze in the state the last known one left.
TEST(HandsControllers, EveryHandsControllerKnowsEveryTriggerFiredAtTheHands) {
    const std::set<std::string> fired = {"throw", "take_weapon", "take_weapon_no_idle", "weapon_off", "finish", "fail"};
    const fs::path content(STEELWIND_CONTENT_DIR);
    for (const char* file : {"Animators/Player/Hands.json", "Animators/Player/Hands Cast.json",
                             "Animators/Player/Hands Flick.json", "Animators/Player/Hands Gun.json",
                             "Animators/Player/Hands Lob.json", "Animators/Player/Bazuka Hands.json",
                             "Animators/Boosters/Gauntlet.json"}) {
        std::ifstream in(content / file);
        ASSERT_TRUE(in) << file;
        const nlohmann::json controller = nlohmann::json::parse(in);
        std::set<std::string> triggers, reached;
        for (const auto& p : controller.at("parameters"))
            if (p.value("type", "") == "Trigger") triggers.insert(p.at("name").get<std::string>());
        for (const auto& t : controller.at("transitions"))
            for (const auto& c : t.value("conditions", nlohmann::json::array()))
                if (c.is_string()) reached.insert(c.get<std::string>());
        for (const std::string& trigger : fired) {
            EXPECT_TRUE(triggers.count(trigger)) << file << " has no trigger '" << trigger << "'";
            EXPECT_TRUE(reached.count(trigger)) << file << ": no transition on '" << trigger << "'";
        }
    }
}

} // namespace
