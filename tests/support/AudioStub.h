#pragma once
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/data/Resources.h"
#include "game/services/AudioHandler.h"

// The game's sound player from its content template, as the first game scene makes it, with the
// player's two switches then set as given (music off by default, so that only effects sound).
inline AudioHandler* MakeAudioHandler(bool music = false, bool sounds = true) {
    engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
    engine::ContentLoader::Install();
    auto handler = engine::Resources::Load("Audio/AudioHandler");
    auto* player = engine::Instantiate(handler->root())->GetComponent<AudioHandler>();
    AudioHandler::SetMusicOn(music);
    AudioHandler::soundsOn = sounds;
    return player;
}
