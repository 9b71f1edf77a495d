/*
 * Drives the static calls of AudioHandler (effects, loops, rapid repetition, music, switches) and
 * checks the three AudioSource channels they act on. The player is wired by Make from generated
 * clips, and the last test takes the game's own one from MakeAudioHandler. Sound goes to a
 * captured output, and the tests move game time on themselves with Frames and Seconds, so clip
 * lengths decide what is still playing at each check. The switches, the instance and the stored
 * settings are shared by the whole process, so the fixture empties the store before and after a
 * test.
 */
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/AudioServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/store/Prefs.h"
#include "game/services/ADManager.h"
#include "game/services/AudioHandler.h"
#include "support/AudioStub.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The clips and the audio server use the same rate, so a clip's sample count divided by it is its
// playing time.
constexpr int kRate = 44100;

// Makes a mono clip of one constant sample value. Its length comes from the sample count alone: 5
// s at 44100 gives 220500 samples.
Asset<AudioClip> Clip(const std::string& name, float seconds) {
    std::vector<int16_t> samples(size_t(seconds * kRate), int16_t(1000));
    return {name, AudioClip::Create(name, std::move(samples), 1, kRate)};
}

// A sound player built as the scene data builds it, with short clips: "beep" (0.1 s), "long"
// (5 s, so that every play of it is still sounding) and two music tracks of 0.2 s.
class AudioHandlerTest : public EngineTest {
protected:
    // The store is emptied before a player exists, because a player reads its switches when it is
    // created.
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::DeleteAll();
        ASSERT_TRUE(AudioServer::Initialize(AudioOutput::Capture, kRate));
    }
    // The engine's side is taken down while the audio server still runs. The store is emptied
    // last, so that no saved switch reaches the next test.
    void TearDown() override {
        EngineTest::TearDown();
        AudioServer::Shutdown();
        Prefs::DeleteAll();
    }

    // The object is inactive while its fields are filled and is switched on at the end, so the
    // player wakes with its channels, clips and tracks in place. With the music switch on, the
    // music source is already playing when this returns.
    static AudioHandler* Make() {
        GameObject* go = GameObject::Create("AudioHandler");
        go->SetActive(false);
        auto* handler = go->AddComponent<AudioHandler>();
        handler->musicSource = Channel(go, "Music");
        handler->soundSource = Channel(go, "Sounds");
        handler->soundLoopSource = Channel(go, "Sound Loop");
        handler->soundLoopSource->loop = true;
        const Asset<AudioClip> trackA = Clip("track_a", 0.2f), trackB = Clip("track_b", 0.2f);
        handler->musicSource->clip = trackA;
        // The first track is also the clip preset on the music source, so the list and the source
        // start at the same place and the next track is track_b.
        handler->music = {trackA, trackB};
        // LoadMusic looks its key up among the clips and not in the track list, as its use with
        // "long" shows, so the tracks are entered here too.
        handler->clips = {Clip("beep", 0.1f), Clip("long", 5.0f), trackA, trackB};
        go->SetActive(true);
        return handler;
    }

    // Adds a child object with a source that does not start by itself. Music heard after Make was
    // therefore started by the player, not by the source.
    static AudioSource* Channel(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        return source;
    }
};

TEST_F(AudioHandlerTest, StoredSwitchesAreReadAtCreationAndAFreshInstallPlaysBoth) {
    struct Case {
        int music, sounds;   // stored values; -1: none stored
        bool musicOn, soundsOn;
    };
    // The first case stands for a fresh install. The others store different values for the two
    // keys, so a mix-up of music and sounds would show.
    for (const Case c : {Case{-1, -1, true, true}, Case{0, 1, false, true}, Case{1, 0, true, false}, Case{0, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", sounds " << c.sounds);
        // The player of the previous case has to go first. It outlives scenes, and a second player
        // beside it would be removed instead of reading the new values.
        Engine::Reset();
        Prefs::DeleteAll();
        // A negative value leaves the key out altogether, which is not the same as storing -1.
        if (c.music >= 0) Prefs::SetInt("music", c.music);
        if (c.sounds >= 0) Prefs::SetInt("sounds", c.sounds);
        AudioHandler* handler = Make();
        EXPECT_EQ(AudioHandler::musicOn(), c.musicOn);
        EXPECT_EQ(AudioHandler::soundsOn, c.soundsOn);
        EXPECT_EQ(handler->musicSource->isPlaying(), c.musicOn);
        AudioHandler::PlayClip("beep");
        EXPECT_EQ(handler->soundSource->oneShotCount(), c.soundsOn ? 1 : 0);
    }
}

TEST_F(AudioHandlerTest, SoundsOffSilencesEveryEffectButNotTheMusic) {
    AudioHandler* handler = Make();
    AudioHandler::SetMusicOn(false);
    AudioHandler::soundsOn = false;
    AudioHandler::PlayClip("beep");
    // This call asks for a pitch of 1.2. The check on the pitch below proves that a silenced
    // effect returns before it touches the channel.
    AudioHandler::PlayClip("beep", 0.5f, 1.2f);
    AudioHandler::PlayClipLoop("long");
    AudioHandler::PlayRapid("beep", 0.1f);
    // The frames give a repetition time to show itself, in case PlayRapid had started one in spite
    // of the switch.
    Frames(30);
    EXPECT_EQ(handler->soundSource->oneShotCount(), 0);
    EXPECT_FALSE(handler->soundLoopSource->isPlaying());
    EXPECT_EQ(handler->soundSource->pitch, 1.0f) << "nothing played, nothing changed";

    // The sounds are still off here, so the music starting again shows that the two switches are
    // independent.
    AudioHandler::SetMusicOn(true);
    EXPECT_TRUE(handler->musicSource->isPlaying());
    AudioHandler::LoadMusic("long");
    EXPECT_TRUE(handler->musicSource->isPlaying());
    EXPECT_EQ(handler->musicSource->clip.name, "long");
}

TEST_F(AudioHandlerTest, MusicOffStopsTheMusicAndLeavesTheEffects) {
    AudioHandler* handler = Make();
    ASSERT_TRUE(handler->musicSource->isPlaying());
    AudioHandler::SetMusicOn(false);
    EXPECT_FALSE(handler->musicSource->isPlaying());
    // A new track may be loaded while the music is off, but loading must not start it.
    AudioHandler::LoadMusic("long");
    EXPECT_FALSE(handler->musicSource->isPlaying());
    // A stopped source looks like a track that has ended. The frames check that the change of
    // tracks does not start the music again behind the switch.
    Frames(30);
    EXPECT_FALSE(handler->musicSource->isPlaying()) << "no next track either";

    AudioHandler::PlayClip("long");
    // The shortest clip goes to the loop channel, so its playing on after the frames below speaks
    // for the loop flag and not for a long clip.
    AudioHandler::PlayClipLoop("beep");
    EXPECT_EQ(handler->soundSource->oneShotCount(), 1);
    EXPECT_TRUE(handler->soundLoopSource->isPlaying());
    Frames(30);
    EXPECT_TRUE(handler->soundLoopSource->isPlaying()) << "the loop channel loops";
}

TEST_F(AudioHandlerTest, UnknownKeysAreIgnored) {
    AudioHandler* handler = Make();
    AudioHandler::SetMusicOn(false);
    // "BEEP" differs from a real clip by case alone, so the lookup has to tell upper from lower
    // case.
    for (const char* key : {"no_such_clip", "", "BEEP"}) {
        AudioHandler::PlayClip(key);
        AudioHandler::PlayClip(key, 1.0f, 0.5f);
        AudioHandler::PlayClipLoop(key);
        AudioHandler::PlayRapid(key, 0.1f);
        AudioHandler::LoadMusic(key);
    }
    // With the music on again, an unknown key must neither stop the track nor replace its clip.
    AudioHandler::SetMusicOn(true);
    AudioHandler::LoadMusic("no_such_clip");
    // The wait has to stay below the 0.2 s of track_a. A longer one would bring track_b by the
    // normal change and fail the name check.
    Frames(10);
    EXPECT_EQ(handler->soundSource->oneShotCount(), 0);
    EXPECT_FALSE(handler->soundLoopSource->isPlaying());
    EXPECT_EQ(handler->soundSource->pitch, 1.0f);
    EXPECT_EQ(handler->musicSource->clip.name, "track_a") << "the music goes on";
}

TEST_F(AudioHandlerTest, APitchSetByOneEffectStaysForTheNext) {
    AudioHandler* handler = Make();
    // The pitch belongs to the channel and not to the single play, so the second call, which gives
    // none, inherits 0.8. The 5 s clip keeps both plays sounding for the count.
    AudioHandler::PlayClip("long", 0.7f, 0.8f);
    AudioHandler::PlayClip("long");
    EXPECT_EQ(handler->soundSource->pitch, 0.8f);
    EXPECT_EQ(handler->soundSource->oneShotCount(), 2);
}

TEST_F(AudioHandlerTest, ARepetitionPlaysEveryDelayAndASecondOneReplacesIt) {
    AudioHandler* handler = Make();
    AudioHandler::SetMusicOn(false);
    AudioHandler::PlayRapid("long", 0.5f);
    // The second start plays at once and takes the place of the first timer. In the next 1.2 s one
    // timer adds two plays, 2 + 2 = 4; two timers would have made it 6.
    AudioHandler::PlayRapid("long", 0.5f);
    EXPECT_EQ(handler->soundSource->oneShotCount(), 2) << "each start plays at once";
    Seconds(1.2);
    EXPECT_EQ(handler->soundSource->oneShotCount(), 4) << "one repetition: at 0.5 s and 1 s";
    AudioHandler::StopRapidPlay();
    // A repetition still running would have played twice more in this second, at 1.5 s and 2 s.
    Seconds(1.0);
    EXPECT_EQ(handler->soundSource->oneShotCount(), 4);
    AudioHandler::StopRapidPlay();   // stopping again is harmless
}

TEST_F(AudioHandlerTest, TracksFollowEachOtherAndAPausedOneWaits) {
    AudioHandler* handler = Make();
    ASSERT_EQ(handler->musicSource->clip.name, "track_a");
    // At 0.3 s the 0.2 s of track_a are over and track_b is about half way through, so the check
    // falls clear of both changes.
    Seconds(0.3);
    EXPECT_EQ(handler->musicSource->clip.name, "track_b");
    EXPECT_TRUE(handler->musicSource->isPlaying());
    handler->musicSource->Pause();   // as an advert does
    // The pause is five times the length of a track. A player that took "not playing" for "ended"
    // would have moved on by now.
    Seconds(1.0);
    EXPECT_EQ(handler->musicSource->clip.name, "track_b");
    EXPECT_TRUE(handler->musicSource->isPaused());
    handler->musicSource->UnPause();
    // About 0.1 s of track_b was left at the pause. It ends within this wait, and the list starts
    // again from its first track.
    Seconds(0.3);
    EXPECT_EQ(handler->musicSource->clip.name, "track_a") << "round again";
}

TEST_F(AudioHandlerTest, AFullScreenAdPausesTheMusicAndResumesItOnlyWhenSwitchedOn) {
    AudioHandler* handler = Make();
    // The 5 s clip outlasts the waits below, so the track cannot end by itself and the position
    // can be compared before and after the ad.
    AudioHandler::LoadMusic("long");
    GameObject* ads = GameObject::Create("ADManager");
    // The manager's object stays inactive, and the test calls its two methods directly in place of
    // a real ad.
    ads->SetActive(false);
    ADManager* manager = ads->AddComponent<ADManager>();
    Seconds(1.0);
    const float at = handler->musicSource->time();
    manager->EnableConditionsForVideo();
    EXPECT_TRUE(handler->musicSource->isPaused());
    Seconds(1.0);
    EXPECT_EQ(handler->musicSource->clip.name, "long") << "a paused track waits";
    manager->DisableConditionsForVideo();
    EXPECT_TRUE(handler->musicSource->isPlaying());
    EXPECT_NEAR(handler->musicSource->time(), at, 0.05f) << "it goes on where it stopped";

    manager->EnableConditionsForVideo();
    AudioHandler::SetMusicOn(false);   // switched off under the ad
    // The end of an ad resumes the music only if the switch is still on. Without that condition
    // the music would come back against the player's choice.
    manager->DisableConditionsForVideo();
    EXPECT_FALSE(handler->musicSource->isPlaying());
}

TEST_F(AudioHandlerTest, SwitchesAreStoredOnlyWhenAsked) {
    Make();
    AudioHandler::SetMusicOn(false);
    AudioHandler::soundsOn = false;
    // Changing a switch takes effect in memory alone, and SaveAudioSettings writes both keys. The
    // default of -1 in the reads below tells a missing key from a stored 0.
    EXPECT_FALSE(Prefs::HasKey("music"));
    EXPECT_FALSE(Prefs::HasKey("sounds"));
    AudioHandler::SaveAudioSettings();
    EXPECT_EQ(Prefs::GetInt("music", -1), 0);
    EXPECT_EQ(Prefs::GetInt("sounds", -1), 0);
    AudioHandler::SetMusicOn(true);
    AudioHandler::soundsOn = true;
    AudioHandler::SaveAudioSettings();
    EXPECT_EQ(Prefs::GetInt("music", -1), 1);
    EXPECT_EQ(Prefs::GetInt("sounds", -1), 1);
}

TEST_F(AudioHandlerTest, TheFirstPlayerOutlivesSceneLoadsAndLaterOnesGo) {
    AudioHandler* first = Make();
    EXPECT_EQ(first->gameObject()->scene(), SceneManager::persistentScene());
    AudioHandler* second = Make();
    EXPECT_EQ(AudioHandler::instance.get(), first);
    // The handle is taken while the second object still exists and turns false once it is
    // destroyed. A plain pointer could not be asked that.
    Handle<GameObject> gone(second->gameObject());
    // Destruction may wait for the end of the frame, so one frame passes before the check.
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(first->musicSource->isPlaying());
}

TEST_F(AudioHandlerTest, TheGamesPlayerHasItsMixerChannelsAndTwoLongTracks) {
    AudioHandler* handler = MakeAudioHandler(true);
    // A missing channel stops the test here, before the lines below go through these pointers.
    ASSERT_TRUE(handler->master && handler->musicSource && handler->soundSource && handler->soundLoopSource);
    EXPECT_TRUE(handler->soundLoopSource->loop);
    EXPECT_FALSE(handler->musicSource->loop) << "a track ends and the next one starts";
    ASSERT_EQ(handler->music.size(), 2u);
    for (const auto& track : handler->music) {
        ASSERT_TRUE(track) << track.name;
        EXPECT_GE(track->length(), 60.0f) << track.name;
        EXPECT_TRUE(handler->Clip(track.name)) << "LoadMusic finds " << track.name;
    }
    // The pointers are compared and not the names, so the source must hold the very clip of the
    // first list entry.
    EXPECT_EQ(handler->musicSource->clip.ptr, handler->music[0].ptr);
    EXPECT_TRUE(handler->musicSource->isPlaying());
    // A trap button bends the pitch of everything through the mixer and lets it go again.
    ASSERT_TRUE(handler->master->SetFloat("masterPitch", 0.6f));
    EXPECT_FLOAT_EQ(AudioServer::masterPitch(), 0.6f);
    handler->master->ClearFloat("masterPitch");
    EXPECT_FLOAT_EQ(AudioServer::masterPitch(), 1.0f);
}

} // namespace
