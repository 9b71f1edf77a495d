#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include "engine/audio/AudioClip.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(STEELWIND_TEST_DIR).parent_path();

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Literals(const std::string& text) {
    static const std::regex literal(R"re("([^"\\]*)")re");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) found.insert((*it)[1]);
    return found;
}

// The keys the game's code names: the texts in the arguments of the sound player's calls, and in
// the constant lists of keys (k...Sounds, k...Clips) that calls pick from.
std::set<std::string> KeysInCode() {
    static const std::regex call(R"re(\b(PlayClip|PlayClipLoop|PlayRapid|LoadMusic)\s*\(([^;]*))re");
    static const std::regex list(R"re(\bk\w*(Sounds|Clips)\b[^=;]*=\s*\{([^}]*)\})re");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / "game")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = Read(entry.path());
        for (const std::regex* pattern : {&call, &list})
            for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                for (const std::string& key : Literals((*it)[2])) keys.insert(key);
    }
    return keys;
}

// The keys content names: a prop's "audioClipKey", with the numbered variants when it picks one
// at random ("isRandomClip").
void CollectContentKeys(const nlohmann::json& node, std::set<std::string>& keys) {
    if (node.is_array()) {
        for (const auto& element : node) CollectContentKeys(element, keys);
        return;
    }
    if (!node.is_object()) return;
    if (auto key = node.find("audioClipKey"); key != node.end() && key->is_string() && !key->get<std::string>().empty()) {
        const std::string name = *key;
        keys.insert(name);
        if (node.value("isRandomClip", false)) keys.insert({name + "1", name + "2"});
    }
    for (const auto& [name, value] : node.items()) CollectContentKeys(value, keys);
}

std::set<std::string> KeysInContent() {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / "content"))
        if (entry.path().extension() == ".json") CollectContentKeys(nlohmann::json::parse(Read(entry.path())), keys);
    return keys;
}

nlohmann::json SoundPlayer() {
    const auto handler = nlohmann::json::parse(Read(kRoot / "content/Resources/Audio/AudioHandler.json"));
    for (const auto& component : handler["components"])
        if (component["type"] == "AudioHandler") return component;
    return {};
}

TEST(ClipKeysTest, EveryKeyNamedInCodeAndContentHasAClip) {
    const nlohmann::json player = SoundPlayer();
    ASSERT_TRUE(player.contains("clips"));
    const std::set<std::string> clips = player["clips"];
    for (const std::string& key : KeysInCode()) EXPECT_TRUE(clips.contains(key)) << "code plays \"" << key << "\"";
    for (const std::string& key : KeysInContent()) EXPECT_TRUE(clips.contains(key)) << "content plays \"" << key << "\"";
    for (const std::string track : player["music"]) EXPECT_TRUE(clips.contains(track)) << "music \"" << track << "\"";
    EXPECT_GE(KeysInCode().size(), 8u) << "the scan finds the game's calls";
}

TEST(ClipKeysTest, EveryClipOfTheSoundPlayerIsBuilt) {
    for (const std::string key : SoundPlayer()["clips"]) {
        auto clip = engine::AudioClip::Find(key);
        ASSERT_TRUE(clip) << key;
        EXPECT_GT(clip->length(), 0.02f) << key;
    }
}

} // namespace
