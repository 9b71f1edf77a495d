#include <cmath>
#include <string>
#include <benchmark/benchmark.h>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/services/AudioHandler.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds) {
    std::vector<int16_t> samples(size_t(seconds * 44100));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000.0 * std::sin(0.0627 * double(i)));
    return AudioClip::Create("tone", std::move(samples), 1, 44100);
}

// One frame of the headless mixer (1/60 s mixed and thrown away) with `range(0)` voices sounding:
// the cost the silent output adds to every headless frame.
void BM_SilentMixerFrame(benchmark::State& state) {
    AudioServer::Initialize(AudioOutput::Silent);
    auto clip = Tone(2.0f);
    std::vector<VoiceId> voices;
    for (int i = 0; i < state.range(0); ++i) {
        const VoiceId voice = AudioServer::CreateVoice();
        AudioServer::SetClip(voice, clip);
        VoiceParams params;
        params.loop = true;
        params.pitch = 0.8f + 0.01f * float(i);
        AudioServer::SetParams(voice, params);
        AudioServer::Play(voice);
        voices.push_back(voice);
    }
    for (auto _ : state) AudioServer::Advance(1.0f / 60.0f);
    AudioServer::Shutdown();
}
BENCHMARK(BM_SilentMixerFrame)->Arg(0)->Arg(4)->Arg(16)->Arg(64);

// Starting a one-shot and reclaiming it when it ends, as effects do all through a level.
void BM_OneShotLifeCycle(benchmark::State& state) {
    AudioServer::Initialize(AudioOutput::Silent);
    auto clip = Tone(0.01f);
    const VoiceId voice = AudioServer::CreateVoice();
    for (auto _ : state) {
        AudioServer::PlayOneShot(voice, clip);
        AudioServer::Advance(1.0f / 60.0f);
    }
    AudioServer::Shutdown();
}
BENCHMARK(BM_OneShotLifeCycle);

// The game's sound player with `range(0)` clips, playing one of them by key as a hit does: the key
// lookup, the one-shot and its reclaiming a frame later.
void BM_AudioHandlerPlayClip(benchmark::State& state) {
    AudioServer::Initialize(AudioOutput::Silent);
    GameObject* go = GameObject::Create("AudioHandler");
    go->SetActive(false);
    auto* handler = go->AddComponent<AudioHandler>();
    GameObject* channel = GameObject::Create("Sounds");
    channel->transform()->SetParent(go->transform());
    handler->soundSource = channel->AddComponent<AudioSource>();
    handler->soundSource->playOnAwake = false;
    auto clip = Tone(0.01f);
    for (int i = 0; i < state.range(0); ++i)
        handler->clips.push_back({"hit_enemy_" + std::to_string(i), clip});
    go->SetActive(true);
    AudioHandler::soundsOn = true;
    const std::string key = "hit_enemy_" + std::to_string(state.range(0) / 2);
    for (auto _ : state) {
        AudioHandler::PlayClip(key);
        AudioServer::Advance(1.0f / 60.0f);
    }
    Engine::Reset();
    AudioServer::Shutdown();
}
BENCHMARK(BM_AudioHandlerPlayClip)->Arg(8)->Arg(64);

} // namespace
