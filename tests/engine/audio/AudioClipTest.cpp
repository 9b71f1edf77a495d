/*
 * Builds sound files byte by byte in memory and checks what AudioClip makes of them: decoded
 * samples, refused input with its reason, and lookup by name in a list of folders. Wav supplies
 * the bytes, Cut shortens them to remove chunks, and the decoding tests pass them straight to
 * LoadMemory. The lookup tests write the same bytes to a temporary folder and set the global
 * search folders, which they empty again. A last test decodes the sounds made by the build and is
 * skipped if there are none.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include "engine/audio/AudioClip.h"
#include "engine/data/Assets.h"

using namespace engine;

namespace {

// A RIFF/WAVE file around raw sample bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(64 + data.size());
    // WAV numbers have their low byte first. Writing them by shifts gives that order on any
    // machine.
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
    tag("RIFF");
    u32(uint32_t(36 + data.size()));
    tag("WAVE");
    tag("LIST"); // an unrelated chunk first, of odd size, padded
    // The size counts three bytes, yet four follow, because chunks start at even offsets. A reader
    // that skips just the stated size would land one byte early and miss the format chunk.
    u32(3);
    out.insert(out.end(), {'a', 'b', 'c', 0});
    tag("fmt ");
    // The format chunk takes up bytes 24 to 47 and the data chunk's header starts at byte 48. The
    // cut lengths used further down depend on these offsets.
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    // Bytes per frame, in whole numbers: 4 for 16-bit stereo, and 0 for the 4-bit mono case.
    u16(uint16_t(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

struct FormatCase {
    const char* label;
    uint16_t format;
    uint16_t bits;
    std::vector<uint8_t> data;   // two mono samples: full positive, then half negative
};

class WavFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormatTest, DecodesToSixteenBitPcm) {
    const FormatCase& c = GetParam();
    std::string error;
    auto clip = AudioClip::LoadMemory("w", Wav(c.format, 1, 22050, c.bits, c.data), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    ASSERT_EQ(clip->samples(), 2);
    // The tolerance is there for 8-bit input: 255 lies 127 above the midpoint 128, and 127 * 256
    // is 32512, which is 255 short of full scale. The second value, 64, gives -64 * 256, exactly
    // -16384.
    EXPECT_NEAR(clip->data()[0], 32767, 260);
    EXPECT_NEAR(clip->data()[1], -16384, 260);
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float v : values) {
        uint8_t b[4];
        // Copies the float's bits in the machine's own order, which fits the file on a
        // little-endian machine.
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

// The integer formats hold the same two values, low byte first: 0x7fff and 0xc000 at 16 bits, with
// wider or narrower forms of them at the other sizes.
INSTANTIATE_TEST_SUITE_P(Formats, WavFormatTest,
    ::testing::Values(FormatCase{"pcm8", 1, 8, {255, 64}},
                      FormatCase{"pcm16", 1, 16, {0xff, 0x7f, 0x00, 0xc0}},
                      FormatCase{"pcm24", 1, 24, {0xff, 0xff, 0x7f, 0x00, 0x00, 0xc0}},
                      FormatCase{"pcm32", 1, 32, {0xff, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x00, 0xc0}},
                      FormatCase{"float32", 3, 32, FloatBytes({1.5f, -0.5f})}), // 1.5 clips to full scale
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClipTest, StereoKeepsInterleavedFrames) {
    // Ten bytes are five 16-bit samples, so two stereo frames and one sample over. The count from
    // samples() is in frames, and the length is that count divided by the rate.
    auto clip = AudioClip::LoadMemory("s", Wav(1, 2, 44100, 16, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 2) << "the odd trailing byte pair is not a whole frame";
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 44100.0f);
}

struct BadCase {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* reason;
};

class BadAudioTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAudioTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(AudioClip::LoadMemory("bad", GetParam().bytes, &error));
    // The check looks for part of the message, so its wording may change around the key phrase.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
    // Used to shorten. A size beyond the end would add zero bytes instead.
    bytes.resize(size);
    return bytes;
}

// With no samples a Wav is 56 bytes long. Cut to 48 it keeps the format but loses the data header,
// and cut to 24 it ends after the LIST chunk, before the format. The Ogg case has the right first
// four bytes, so it gets as far as the Vorbis decoder and fails there.
INSTANTIATE_TEST_SUITE_P(Files, BadAudioTest,
    ::testing::Values(BadCase{"empty", {}, "not a WAV"},
                      BadCase{"text", {'h', 'e', 'l', 'l', 'o'}, "not a WAV"},
                      BadCase{"threeChannels", Wav(1, 3, 44100, 16, {0, 0, 0, 0, 0, 0}), "channels"},
                      BadCase{"adpcm", Wav(2, 1, 44100, 4, {0, 0}), "not supported"},
                      BadCase{"zeroRate", Wav(1, 1, 0, 16, {0, 0}), "sample rate"},
                      BadCase{"noData", Cut(Wav(1, 1, 44100, 16, {}), 48), "no data chunk"},
                      BadCase{"noFormat", Cut(Wav(1, 1, 44100, 16, {}), 24), "no format chunk"},
                      BadCase{"brokenOgg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0}, "Ogg Vorbis"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClipTest, CreateRefusesShapesItCannotPlay) {
    // Three samples do not divide into stereo frames. The next two cases have an unsupported
    // channel count and a rate of zero, while a clip with no samples is allowed.
    EXPECT_FALSE(AudioClip::Create("x", {1, 2, 3}, 2, 44100));
    EXPECT_FALSE(AudioClip::Create("x", {1, 2}, 3, 44100));
    EXPECT_FALSE(AudioClip::Create("x", {1, 2}, 1, 0));
    EXPECT_TRUE(AudioClip::Create("x", {}, 1, 44100));
}

class NamedClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("steelwind-clips-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "first" / "music");
        std::filesystem::create_directories(dir / "second");
        Write(dir / "first" / "music" / "theme.wav", Wav(1, 1, 8000, 16, {1, 0}));
        // Both folders hold a beep with different samples, so the data tells which file was found:
        // 4 for the first folder, 2 and 3 for the second.
        Write(dir / "second" / "beep.wav", Wav(1, 1, 8000, 16, {2, 0, 3, 0}));
        Write(dir / "first" / "beep.wav", Wav(1, 1, 8000, 16, {4, 0}));
        Write(dir / "second" / "broken.wav", {'R', 'I', 'F', 'F'});
        // The order of this list is the order of the search.
        AudioClip::SetSearchFolders({dir / "first", dir / "second"});
    }
    void TearDown() override {
        // The search folders are global, so they are emptied before the files behind them
        // disappear.
        AudioClip::SetSearchFolders({});
        std::filesystem::remove_all(dir);
    }
    static void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        // Binary mode keeps bytes that look like line ends unchanged, and the temporary stream has
        // closed the file when the call returns.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path dir;
};

TEST_F(NamedClipTest, FindsClipsByNameInTheFirstFolderThatHasThem) {
    auto beep = AudioClip::Find("beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->data(), (std::vector<int16_t>{4}));
    auto theme = AudioClip::Find("music/theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->name(), "music/theme");
}

TEST_F(NamedClipTest, MissingBrokenAndEscapingNamesGiveNothing) {
    EXPECT_FALSE(AudioClip::Find("nothing"));
    // The file exists but ends after its first four bytes. Lookup by name gives null for it, just
    // as for a missing one.
    EXPECT_FALSE(AudioClip::Find("broken"));
    // Seen from the first folder this path leads to a real file, so the null result comes from the
    // name and not from a failed search. An absolute name is a similar case, as joining it to a
    // folder would replace the folder.
    EXPECT_FALSE(AudioClip::Find("../second/beep"));
    EXPECT_FALSE(AudioClip::Find("/etc/passwd"));
    EXPECT_FALSE(AudioClip::Find(""));
}

TEST_F(NamedClipTest, ClipsAreAssetsLoadedOnceAndShared) {
    auto a = Assets::Load<AudioClip>("music/theme");
    auto b = AudioClip::Named("music/theme");
    ASSERT_TRUE(a);
    // Compares pointers: both ways of asking must return the same loaded clip.
    EXPECT_EQ(a, b);
    // Both references have to go first, since a clip still held here would count as used and stay
    // loaded into the next test.
    a.reset();
    b.reset();
    Assets::UnloadUnused();
}

// Every clip the build synthesised decodes and is a sensible length.
TEST(SynthesisedSoundsTest, EveryClipOfTheManifestLoads) {
    const std::filesystem::path folder = std::filesystem::path(STEELWIND_BINARY_DIR) / "content" / "sounds";
    std::ifstream manifest(folder / "manifest.txt");
    if (!manifest) GTEST_SKIP() << "sounds not built in " << folder;
    int count = 0;
    // The manifest has one key per line, without the extension.
    for (std::string key; std::getline(manifest, key);) {
        std::string error;
        auto clip = AudioClip::LoadFile(folder / (key + ".wav"), &error);
        // Stops at the first clip that fails, because the length checks need a clip.
        ASSERT_TRUE(clip) << error;
        // Music has to last between one and two minutes, other sounds between 0.02 and 10 s.
        EXPECT_GT(clip->length(), key.starts_with("music_") ? 60.0f : 0.02f) << key;
        EXPECT_LT(clip->length(), key.starts_with("music_") ? 120.0f : 10.0f) << key;
        ++count;
    }
    // An empty manifest would otherwise pass without a clip being tested.
    EXPECT_GT(count, 0);
    // The case of the names matters where file names are case sensitive: one key has "Exposed",
    // the next "exposed".
    for (const char* key : {"knife_throw_1", "hit_enemy_5", "UI_Exposed_gift_open", "UI_exposed_gift_get", "fire_start"})
        EXPECT_TRUE(std::filesystem::exists(folder / (std::string(key) + ".wav"))) << key;
}

} // namespace
