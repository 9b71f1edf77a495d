/*
 * Checks that the clip keys named in the game's source code and in its JSON content exist in the
 * sound player's clip list, and that the listed clips can be loaded. The code is scanned as plain
 * text: Statements cuts it into names with what follows them, KeysInCode picks the relevant names,
 * and Literals takes the quoted texts. Content is walked as a JSON tree by CollectContentKeys.
 * Both scans give sets of keys, which the first test compares with the player's description from
 * SoundPlayer.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include "engine/audio/AudioClip.h"

namespace {

// The game and content folders are looked up beside the test folder, so the checks do not depend
// on the working directory.
const std::filesystem::path kRoot = std::filesystem::path(STEELWIND_TEST_DIR).parent_path();

// A file that cannot be opened reads as empty text. That adds no keys from code, while the JSON
// parser throws on it.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string literals in a piece of code.
std::set<std::string> Literals(std::string_view code) {
    // Quotes are taken in pairs, so (on ? "open" : "close") gives both open and close. A quote
    // without a partner ends the search.
    std::set<std::string> found;
    for (size_t open = code.find('"'); open != std::string_view::npos;) {
        const size_t close = code.find('"', open + 1);
        if (close == std::string_view::npos) break;
        found.emplace(code.substr(open + 1, close - open - 1));
        open = code.find('"', close + 1);
    }
    return found;
}

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for bytes beyond ASCII.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Each name in the code with the text that follows it up to the end of its statement.
std::vector<std::pair<std::string_view, std::string_view>> Statements(std::string_view code) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (size_t i = 0; i < code.size();) {
        if (!IsNameChar(code[i]) || (i > 0 && IsNameChar(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < code.size() && IsNameChar(code[end])) ++end;
        // Without a semicolon find returns npos, which the minimum cuts to the end of the text.
        const size_t stop = std::min(code.find(';', end), code.size());
        out.emplace_back(code.substr(i, end - i), code.substr(end, stop - end));
        // The scan goes on right after the name, not after the statement, so a call inside another
        // construct is found too: if (x) PlayClip("a"); gives entries for if, x and PlayClip.
        i = end;
    }
    return out;
}

// The keys the game's code names: the texts in the arguments of the sound player's calls, and in
// the constant lists of keys (k...Sounds, k...Clips) that calls pick from.
std::set<std::string> KeysInCode() {
    static const std::set<std::string_view> calls = {"PlayClip", "PlayClipLoop", "PlayRapid", "LoadMusic"};
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / "game")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        // The text needs a name of its own, because Statements returns views into it that must
        // stay valid through the loop.
        const std::string text = Read(entry.path());
        for (const auto& [name, rest] : Statements(text)) {
            std::string_view arguments;
            // A name counts as a call only when the next character that is not blank is an opening
            // bracket. The rest of the statement is then searched, so a key chosen by a condition
            // is found as well.
            if (calls.contains(name) && rest.find_first_not_of(" \t\n") != std::string_view::npos &&
                rest[rest.find_first_not_of(" \t\n")] == '(')
                arguments = rest;
            // A list counts where it is given its values: kHitSounds[] = {"a", "b"}; yields a and
            // b, while a later use without "=" and "{" yields nothing.
            const bool list = name.starts_with("k") && (name.ends_with("Sounds") || name.ends_with("Clips"));
            if (list && rest.find('=') != std::string_view::npos && rest.find('{') != std::string_view::npos)
                arguments = rest.substr(rest.find('{'), rest.find('}') - rest.find('{'));
            for (const std::string& key : Literals(arguments)) keys.insert(key);
        }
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
        // A random prop "hit" needs three clips: hit, hit1 and hit2.
        if (node.value("isRandomClip", false)) keys.insert({name + "1", name + "2"});
    }
    // The walk goes on below an object that had a key of its own, since props can be nested.
    for (const auto& [name, value] : node.items()) CollectContentKeys(value, keys);
}

std::set<std::string> KeysInContent() {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / "content"))
        if (entry.path().extension() == ".json") CollectContentKeys(nlohmann::json::parse(Read(entry.path())), keys);
    return keys;
}

// Gives the first component of type AudioHandler. Without one the result is a null value, which
// has no "clips", so the first test stops at its assertion.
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
    // Were the scan to find nothing, the loops above would pass without checking a thing. The
    // lower bound rules that out.
    EXPECT_GE(KeysInCode().size(), 8u) << "the scan finds the game's calls";
}

TEST(ClipKeysTest, EveryClipOfTheSoundPlayerIsBuilt) {
    const nlohmann::json player = SoundPlayer();
    for (const std::string key : player["clips"]) {
        auto clip = engine::AudioClip::Find(key);
        // The clip is checked before its length is read through it, so the test ends at the first
        // key without a clip.
        ASSERT_TRUE(clip) << key;
        EXPECT_GT(clip->length(), 0.02f) << key;
    }
}

} // namespace
