#include "game/session/User.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/level/StageManager.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/objects/Drone.h"
#include "game/objects/Hostage.h"
#include "game/services/ADManager.h"
#include "game/services/EventsManager.h"
#include "game/services/IBoosters.h"
#include "game/services/IScreens.h"
#include "game/services/Taptic.h"
#include "game/session/Utilities.h"

STEELWIND_COMPONENT(User);

using engine::Prefs;
using engine::Time;
using engine::Tweens;

namespace {

constexpr int kGameSceneIndex = 1;
constexpr float kNormalFixedStep = 0.02f;
// Half the normal step, so a second of game time gets twice as many physics steps while the time
// scale is animated.
constexpr float kSlowMotionFixedStep = 0.01f;
constexpr float kReviveFadeTime = 0.35f;      // s, each way
// Both fades are started together, so this must exceed kReviveFadeTime or they would overlap. The
// screen is black from 0.35 s to 0.9 s and clear again at 1.25 s.
constexpr float kReviveFadeBackDelay = 0.9f;  // s after the revive starts
constexpr float kReviveKillDistance = 10.0f;  // m around the player

// While the scene has no screen manager a level goes straight on: a win or a loss reloads the
// scene at once, and a revive offer is refused.
class NoScreens final : public IScreens {
public:
    void FinishMenu() override { User::instance->Restart(); }
    void FailMenu(bool) override { User::instance->Restart(); }
    void SetReviveFailedCallback(std::function<void()> callback) override {
        // An empty function, the default argument of ShowRevive, clears the list instead of being
        // stored.
        if (callback) callbacks_.push_back(std::move(callback));
        else callbacks_.clear();
    }
    void ShowReviveScreen() override {
        // The loss comes first: Fail calls FailMenu, which here saves and requests the reload, and
        // only then are the callbacks told.
        User::instance->Fail(false);
        for (auto& callback : callbacks_) callback();
    }

private:
    std::vector<std::function<void()>> callbacks_;
};

NoScreens noScreens;
IBoosters noBoosters;

// The interfaces are not components themselves, so the result is cast across to the component that
// a handle can hold. When nothing is found the null passes through the cast.
template <class T> engine::Component* FindImplementer() {
    return dynamic_cast<engine::Component*>(engine::FindObjectOfType<T>(true));
}

} // namespace

// ---- life cycle ----

void User::Awake() {
    InitGame();
    screens().SetCameraRotationSmooth(settings ? settings->cameraRotationSmooth : 0.0f);
}

void User::OnApplicationPause(bool paused) {
    // A mobile system may end an application in the background without a quit call, so the way
    // into the pause already saves. Listeners are told of both directions.
    if (paused) {
        SaveData();
        SaveTimestamp();
    }
    onApplicationPaused(paused);
}

void User::OnApplicationQuit() {
    SaveData();
    SaveTimestamp();
}

// ---- start-up ----

void User::InitGame() {
    instance = this;
    screens_ = FindImplementer<IScreens>();
    boosters_ = FindImplementer<IBoosters>();
    engine::Application::targetFrameRate = 60;
    Tweens::SetCapacity(1500, 300);
    if (fighter) fighter->InitializeFighter();
    screens().InitializeRateUs();
    boosters().PreloadBoostersTimers();
    LoadData();
    screens().PreloadAllCategories();
    boosters().Initialize();
    screens().InitializeTimer();
    screens().UpdateMoneyText(false, false, -1, 1.0f);
    screens().UpdateMoneyText(false, true, -1, 1.0f);
    gameLoaded = true;
    InitLevels();
    screens().FadeOnStart();
}

void User::InitLevels() {
    // Start-up goes on without a stage manager, but no stage is selected: StageNumber then gives 0
    // and LevelName uses the classic location.
    if (!stageManager) {
        engine::Log::Error("the session has no stage manager");
        return;
    }
    // These values select the stage when the scene has no league bar.
    int league = 0;
    int level = 1;
    if (leaguesProgress) {
        // Once per process, before any stage plays: a look missing for a league is a content error.
        static bool looksChecked = false;
        if (!std::exchange(looksChecked, true))
            stageManager->CheckLocationLooks(static_cast<int>(leaguesProgress->stageSkins.size()));
        leaguesProgress->InitializeUI(currentStage);
        league = leaguesProgress->league;
        level = leaguesProgress->level;
    }
    const int all = stageManager->allStagesCount();
    // The list is a local passed by address, so the pointer holds only for the duration of the
    // Initialize call.
    const std::vector<int> ids = StageManager::AvailableStagesIds(currentStage, all, level);
    stageManager->Initialize(currentStage, league, all, &ids);
    engine::Log::Info("level {}: {}", currentStage + 1, LevelName());
}

// ---- the run ----

void User::RunGame() {
    screens().HideStartMenu();
    screens().ShowInGameSlider(1.0f);
    screens().ShowGameModule();
    gameIsRunning = true;
    if (player) player->nickname = nickname;
    Taptic::Medium();
    // The counters saturate at INT_MAX rather than wrap, and they rise before the event so that it
    // counts this run too.
    temporalGameStartedCount = Utilities::AddClamped(temporalGameStartedCount, 1, 0, INT_MAX);
    totalLevelsStarted = Utilities::AddClamped(totalLevelsStarted, 1, 0, INT_MAX);
    // Unscaled time also advances during slow motion and pauses, so the seconds reported at the
    // end are real ones.
    runGameTimeStamp = static_cast<float>(Time::unscaledTime);
    EventsManager::SendEvent_LevelStart(StageNumber(), LevelName(), totalLevelsStarted, "default", 1, RandomStage(),
                                        LevelType(), "classic");
    onGameRunned();
}

void User::Finish(bool showUI) {
    // Since the flag is cleared below, a level ends once: a second Finish, or a Fail after it,
    // returns here. A paused game also counts as not running.
    if (!gameIsRunning) return;
    // This save still holds the level just won. The advance below reaches the store with the next
    // SaveData, for example the one in Restart.
    SaveData();
    Taptic::Medium();
    gameIsRunning = false;
    screens().SetCountersEnabled(false);
    const int seconds = Utilities::RoundToInt(static_cast<float>(Time::unscaledTime) - runGameTimeStamp);
    // The event goes out before currentStage moves, because RandomStage compares it with the
    // catalogue. With 50 stages, winning index 49 reports false; after the increment it would
    // report true.
    EventsManager::SendEvent_LevelFinish(StageNumber(), LevelName(), totalLevelsStarted, "default", 1, RandomStage(),
                                         LevelType(), "win", 100, seconds, screens().revivesCount(), "classic");
    LogLevelEnd("win", seconds);
    currentStage = Utilities::AddClamped(currentStage, 1, 0, kMaxStage);
    StageManager::savedLastLevelPassed = -1;
    temporalGameFinishedCount = Utilities::AddClamped(temporalGameFinishedCount, 1, 0, INT_MAX);
    engine::Application::NotifyLevelEnded();
    if (showUI) screens().FinishMenu();
    onGameFinished();
}

void User::Fail(bool show_ui_instant) {
    if (!gameIsRunning) return;
    screens().SetCountersEnabled(false);
    SaveData();
    gameIsRunning = false;
    Taptic::Heavy();
    engine::Application::NotifyLevelEnded();
    screens().FailMenu(show_ui_instant);
    // A win reports a fixed 100, a loss the progress as a percentage: 0.42 is sent as 42, and a
    // missing level as 0.
    const float progress = Level::instance ? Level::instance->currentLevelProgress : 0.0f;
    const int seconds = Utilities::RoundToInt(static_cast<float>(Time::unscaledTime) - runGameTimeStamp);
    EventsManager::SendEvent_LevelFinish(StageNumber(), LevelName(), totalLevelsStarted, "default", 1, RandomStage(),
                                         LevelType(), "lose", Utilities::RoundToInt(progress * 100.0f), seconds,
                                         screens().revivesCount(), "classic");
    LogLevelEnd("lose", seconds);
    onGameFailed();
}

// ---- revive ----

void User::ShowRevive(std::function<void()> onReviveFailed) {
    Taptic::Heavy();
    // Everyone stays held until the second fade of ReviveCor releases them. gameIsRunning is left
    // true, so that Fail is still accepted if the offer is refused.
    if (Level::instance) Level::instance->StopEveryone(true);
    onRevive();
    screens().SetReviveFailedCallback(std::move(onReviveFailed));
    screens().ShowReviveScreen();
}

void User::Revive() { StartCoroutine(ReviveCor()); }

// The revive waits for the video to be closed, so that the game does not go on under it. After the
// loss (from the fail panel) it also takes the loss back: the fighter and the HUD return, and the
// level counts as not ended.
engine::Routine User::ReviveCor() {
    const auto adPlaying = [] { return ADManager::instance && ADManager::instance->isADPlaying; };
    co_await engine::WaitWhile(adPlaying);
    // Taken before the fades and captured by value, because the last step sets gameIsRunning
    // again. It is false when coming from the revive offer, where the run was never closed, and
    // true after Fail.
    const bool afterLoss = !gameIsRunning;
    if (afterLoss) engine::Application::NotifyLevelResumed();
    // Slow motion still active at the player's death would otherwise carry over into the revived
    // run.
    ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
    // The scene is changed in the completion callback, when the picture is fully black, so the
    // player does not see characters jump or fall.
    FadeCameraBlack(1.0f, kReviveFadeTime, 0.0f, [this, afterLoss] {
        if (afterLoss) {
            if (fighter) fighter->Revive();
            screens().ShowGameModule();
        }
        for (Hostage* hostage : engine::FindObjectsOfType<Hostage>()) hostage->Revive();
        if (Level::instance && Level::instance->stageType == StageType::BossStage)
            for (Drone* drone : engine::FindObjectsOfType<Drone>()) drone->Dead();
        if (!Level::instance || !player) return;
        const glm::vec3 at = player->transform()->position();
        // The loop walks a copy, so a death that changes allEnemies cannot invalidate the
        // iteration; each handle is tested before use.
        const std::vector<engine::Handle<Enemy>> enemies = Level::instance->allEnemies;
        // The distance is measured to the pelvis and the limit is exclusive: an enemy at 9.9 m is
        // hit, one at exactly 10 m is not.
        for (const auto& enemy : enemies)
            if (enemy && glm::distance(enemy->PelvisPosition(), at) < kReviveKillDistance) enemy->TakeDamage(0.0f, true);
    });
    // Characters move again and the run counts as running only once the picture is back, 1.25 s
    // after the fades were started.
    FadeCameraBlack(0.0f, kReviveFadeTime, kReviveFadeBackDelay, [this, afterLoss] {
        if (Level::instance) Level::instance->StopEveryone(false);
        gameIsRunning = true;
        if (afterLoss) screens().SetCountersEnabled(true);
    });
}

// Animates the black overlay to the given alpha, then calls onFaded. The current value is kept in
// cameraBlackAlpha_, from which the next fade starts. The lambdas hold this, hence the link that
// ties the tween to the object.
void User::FadeCameraBlack(float alpha, float duration, float delay, std::function<void()> onFaded) {
    Tweens::To([this] { return cameraBlackAlpha_; },
               [this](float a) {
                   cameraBlackAlpha_ = a;
                   screens().SetCameraBlackFade(a);
               },
               alpha, duration)
        .SetEase(engine::Ease::Linear)
        .SetDelay(delay)
        .SetTarget(this)
        .SetLink(*this)
        .OnComplete(std::move(onFaded));
}

// ---- pause, reload, time scale ----

void User::PauseGame() {
    // Meant for a running level: ResumeGame sets gameIsRunning to true whatever it was before the
    // pause. While it is false, Finish and Fail are ignored.
    if (gameIsPaused) return;
    gameIsRunning = false;
    gameIsPaused = true;
    ChangeTimeScale(0.0f, 0.0f, false, 0.0f);
}

void User::ResumeGame() {
    // Without this check a stray call would mark an ended level as running.
    if (!gameIsPaused) return;
    gameIsRunning = true;
    gameIsPaused = false;
    ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
}

void User::Restart() {
    // The time scale is global and outlives the scene, so a reload out of a pause would otherwise
    // start frozen. Saving comes before loading because the new session reads its progress from
    // the store.
    ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
    Tweens::KillAll();
    SaveData();
    engine::SceneManager::LoadScene(kGameSceneIndex);
}

void User::ChangeTimeScale(float endValue, float duration, bool pingpong, float delay) {
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = kNormalFixedStep;
    // The previous animation is ended before the new one is set up, since its setter and its
    // completion write the same two globals.
    if (SlowmotionTween.IsActive()) SlowmotionTween.Kill(true);
    SlowmotionTween = {};
    // The immediate form, used by pause, resume, restart and revive, leaves the fixed step at its
    // normal 0.02 s.
    if (duration == 0.0f) {
        Time::timeScale = endValue;
        return;
    }
    Time::fixedDeltaTime = kSlowMotionFixedStep;
    engine::Tween tween = Tweens::To([] { return Time::timeScale; }, [](float v) { Time::timeScale = v; }, endValue,
                                     duration)
                              .SetDelay(delay)
                              .SetUpdate(true)
                              .SetLink(*this)
                              .OnComplete([pingpong, endValue] {
                                  // The normal step returns only if the animation ends at normal
                                  // speed. A one-way change to 0.3 keeps the 0.01 s step until the
                                  // next ChangeTimeScale call.
                                  if (pingpong || endValue == 1.0f) Time::fixedDeltaTime = kNormalFixedStep;
                              });
    // The curve runs 0, 1, 0, so the scale leaves its start value and comes back. From 1 towards
    // 0.2, a curve value of 0.5 gives 0.6.
    if (pingpong && settings) tween.SetEase(settings->SlowMotionCurve);
    else tween.SetEase(engine::Ease::Linear);
    SlowmotionTween = tween;
}

// ---- progress ----

void User::SaveData() {
    // Listeners go first, so whatever they change or store is still included in the flush at the
    // end. The key spellings are part of existing saves; renaming one loses that value for the
    // player.
    onApplicationSaved();
    Prefs::SetInt("knife", knife);
    Prefs::SetInt("moneys", moneys);
    Prefs::SetInt("secondoryMoneys", secondoryMoneys);
    Prefs::SetInt("Keys", collectedKeys);
    Prefs::SetInt("Stage", currentStage);
    Prefs::SetString("nickname", nickname);
    Prefs::SetInt("lastLevelNumber", StageManager::savedLastLevelPassed);
    Prefs::SetInt("TotalLevelsStarted", totalLevelsStarted);
    Prefs::Save();
}

int User::StoredInt(const char* key, int defaultValue, int min, int max) {
    const int stored = Prefs::GetInt(key, defaultValue);
    // A missing key yields the default, which lies within the range for the callers here, so only
    // a stored value can warn: moneys of -20 becomes 0.
    const int sane = std::clamp(stored, min, max);
    if (sane != stored) engine::Log::Warning("stored \"{}\" {} is outside {}..{}; playing with {}", key, stored, min, max, sane);
    return sane;
}

void User::LoadData() {
    onApplicationLoaded();
    knife = Prefs::GetInt("knife", 0);
    moneys = StoredInt("moneys", 50, 0, kMaxAmount);
    secondoryMoneys = StoredInt("secondoryMoneys", 0, 0, kMaxAmount);
    collectedKeys = StoredInt("Keys", 0, 0, kMaxAmount);
    currentStage = StoredInt("Stage", 0, 0, kMaxStage);
    nickname = Prefs::GetString("nickname", "Player");
    StageManager::savedLastLevelPassed = StoredInt("lastLevelNumber", -1, -1, kMaxStage);
    totalLevelsStarted = StoredInt("TotalLevelsStarted", 0, 0, INT_MAX);
    // A value of 5 starts at index 4. The static is then zeroed, or each scene reload would return
    // to that level.
    if (startLevelOverride > 0) {
        currentStage = startLevelOverride - 1;
        startLevelOverride = 0;
    }
    currentStageMoneys = 0;
    currentStageSecondoryMoneys = 0;
}

void User::SaveTimestamp() {
    // Stored as text, since a present-day time in seconds needs more precision than a float has.
    // It flushes by itself because SaveData has already done its own flush.
    Prefs::SetString("previous_time", Utilities::FormatTimestamp(Utilities::GetTimestamp()));
    Prefs::Save();
}

int User::GetMoneys(bool sessionMoneys, MoneyType type) const {
    switch (type) {
        case MoneyType::MainCurrency: return sessionMoneys ? currentStageMoneys : moneys;
        case MoneyType::SecondoryCurrency: return sessionMoneys ? currentStageSecondoryMoneys : secondoryMoneys;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

void User::AddMoneys(int value, MoneyType type, float animateTime) { ChangeMoneys(value, type, animateTime); }

void User::RemoveMoneys(int value, MoneyType type, float animateTime) { ChangeMoneys(-value, type, animateTime); }

void User::ChangeMoneys(int value, MoneyType type, float animateTime) {
    Taptic::Light();
    if (type == MoneyType::MainCurrency) {
        // The balance stops at 0, while the count for this level may go negative: removing 50 from
        // 30 owned leaves 0, and a count that was 0 becomes -50.
        moneys = Utilities::AddClamped(moneys, value, 0, kMaxAmount);
        currentStageMoneys = Utilities::AddClamped(currentStageMoneys, value, -kMaxAmount, kMaxAmount);
    } else if (type == MoneyType::SecondoryCurrency) {
        secondoryMoneys = Utilities::AddClamped(secondoryMoneys, value, 0, kMaxAmount);
        currentStageSecondoryMoneys = Utilities::AddClamped(currentStageSecondoryMoneys, value, -kMaxAmount, kMaxAmount);
    }
    if (animateTime > 0.0f) screens().UpdateMoneyText(true, false, -1, animateTime);
}

// ---- the level being played ----

int User::StageNumber() const { return stageManager ? stageManager->currentStageData.stageNumber : 0; }

// With 50 stages the indices 0 to 49 are the catalogue's own; from 50 on this is true.
bool User::RandomStage() const { return stageManager && currentStage >= stageManager->allStagesCount(); }

void User::LogLevelEnd(const char* result, int seconds) const {
    const Level* level = Level::instance.get();
    engine::Log::Info("level end: {} {} {} s, {} throws, {} kills, {} hostages lost, {} revives", LevelName(), result,
                      seconds, level ? level->throwsCount : 0, level ? level->countKillEnemy() : 0,
                      level ? level->hostagesLost : 0, screens().revivesCount());
}

std::string User::LevelName() const {
    LocationType location = LocationType::Classic;
    // A pack index beyond the list keeps the classic location instead of reading past the end.
    if (stageManager && stageManager->currentPackID < static_cast<int>(stageManager->stagesPacks.size()))
        location = stageManager->stagesPacks[stageManager->currentPackID].locationType;
    return "stage_" + std::to_string(StageNumber()) + "_" + LocationName(location);
}

std::string User::LevelType() const {
    return Level::instance && Level::instance->stageType == StageType::BossStage ? "boss" : "normal";
}

IScreens& User::screens() const {
    // Resolved on each call, because the component can vanish with its scene and the handle then
    // gives null. Callers should not keep the reference.
    auto* found = dynamic_cast<IScreens*>(screens_.get());
    return found ? *found : noScreens;
}

IBoosters& User::boosters() const {
    auto* found = dynamic_cast<IBoosters*>(boosters_.get());
    return found ? *found : noBoosters;
}

// Lists the handles wired in the scene under their data names; the progress is left out because it
// goes through Prefs.
void User::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("player", player);
    v.Field("settings", settings);
    v.Field("stageManager", stageManager);
    v.Field("fighter", fighter);
    v.Field("leaguesProgress", leaguesProgress);
}
