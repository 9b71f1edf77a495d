#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include "engine/input/PointerRecorder.h"
#include "engine/store/Prefs.h"

// A recorded run, all it takes to play it again exactly: the program and the content it ran on,
// the seed, the options that shape play, the save and the clock it started from, every frame's
// time and every step of the pointer. It is a small JSON file a player can attach to a report;
// a check over its contents tells an edited or damaged file from a recorded one.
struct ReplayFile {
    std::string version;         // the program's
    std::string content;         // ContentDigest of the content played
    uint64_t seed = 0;
    int level = 0;               // --level, 0 for the stored one
    std::string booster;         // --booster
    std::string ads = "watch";   // --ads
    std::string quality;         // --quality, which the save remembers; empty when not given
    bool offline = false;
    bool consentRegion = false;
    int width = 540, height = 960;   // the game's screen, px
    double clock = 0.0;          // the wall clock at the start, s since 1970
    std::vector<std::pair<std::string, engine::Prefs::Value>> save;   // the store at the start
    std::string adsConsent;      // the consent file's text at the start; empty when there was none
    std::vector<float> frameTimes;                         // s, one per frame
    std::vector<engine::PointerRecorder::Step> pointer;    // in frame order

    // Writes the file; false with the reason when it cannot.
    bool Write(const std::filesystem::path& file, std::string& why) const;
    // Reads a file written by Write; throws BadArgument naming what is wrong with it.
    static ReplayFile Read(const std::filesystem::path& file);
    // Refuses (BadArgument) a recording of another program or other content than `contentDir`'s.
    void CheckPlayable(const std::filesystem::path& contentDir) const;

    // A digest of every file of a content folder, their names and bytes: equal digests, same content.
    static std::string ContentDigest(const std::filesystem::path& contentDir);
};
