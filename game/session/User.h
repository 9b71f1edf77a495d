#pragma once
#include <functional>
#include <string>
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/session/ICurrency.h"
#include "game/session/Settings.h"

class Fighter;
class IBoosters;
class IScreens;
class Player;
class StageManager;
class UILeaguesProgress;

// The session controller of the game scene: loads and saves the progress, has the stage of the
// current level instantiated, runs, wins, loses, revives, pauses and reloads a level, and owns the
// time scale. The scene is reloaded after every level, so only the statics and the store outlive it.
class User : public engine::Behaviour, public ICurrency {
public:
    static inline engine::Handle<User> instance;      // the session controller of the current scene
    static inline bool gameLoaded = false;            // the first start-up of the process has run
    static inline int temporalGameStartedCount = 0;   // runs started since the application started
    static inline int temporalGameFinishedCount = 0;  // levels won since the application started
    // 1-based level to start the process at, as if the stored level were one less; 0 for none.
    // Used by the first start-up only.
    static inline int startLevelOverride = 0;

    // Scene wiring.
    engine::Handle<Player> player;                    // the character enemies, camera and hostages see
    engine::Asset<Settings> settings;                 // the tuning asset
    engine::Handle<StageManager> stageManager;        // stage catalogue and selection
    engine::Handle<Fighter> fighter;                  // the player's character
    engine::Handle<UILeaguesProgress> leaguesProgress;   // the league bar

    bool gameIsRunning = false;   // a run is in progress and not paused (also while the revive offer is open)
    bool gameIsPaused = false;    // the pause menu has paused the run

    engine::Event<> onApplicationSaved;    // at the start of SaveData
    engine::Event<> onApplicationLoaded;   // at the start of LoadData
    engine::Event<bool> onApplicationPaused;
    engine::Event<> onGameRunned;
    engine::Event<> onGameFinished;
    engine::Event<> onGameFailed;
    engine::Event<> onRevive;              // the revive offer opened

    float runGameTimeStamp = 0.0f;         // s of unscaled time when the run started
    engine::Tween SlowmotionTween;         // the running time-scale animation, if any

    // The ranges of the stored numbers: what play can produce, so anything outside is a damaged
    // save, read as the nearest sane value. A million levels is two years of play at a minute a
    // level and keeps the level and league arithmetic (level + 1, levels per league) far from
    // overflow; a billion is more of a currency than a million levels' rewards.
    static constexpr int kMaxStage = 1'000'000;        // levels
    static constexpr int kMaxAmount = 1'000'000'000;   // coins, rubies or keys

    // Progress and currencies ("moneys", "secondoryMoneys", "Keys", "Stage", "nickname",
    // "TotalLevelsStarted", "knife" in the store). Sums saturate at their range.
    int moneys = 50;               // coins owned
    int secondoryMoneys = 0;       // rubies owned
    int collectedKeys = 0;         // keys owned, spent in the chest room
    int knife = 0;                 // stored and restored unchanged
    int currentStage = 0;          // 0-based index of the level being played
    int currentStageMoneys = 0;    // coins gained minus spent in this level
    int currentStageSecondoryMoneys = 0;
    int totalLevelsStarted = 0;    // runs started over all launches
    std::string nickname = "Player";

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The scene start-up sequence, then the stage selection.
    void InitGame();
    void InitLevels();

    void RunGame();
    // The level is won; ignored outside a run.
    void Finish(bool showUI);
    // The level is lost; ignored outside a run.
    void Fail(bool show_ui_instant);
    // The player was killed: holds every character and opens the revive offer.
    void ShowRevive(std::function<void()> onReviveFailed = {});
    // Brings the player back after a rewarded video, from the revive offer or after the loss.
    void Revive();
    void PauseGame();
    void ResumeGame();
    // Saves and reloads the game scene.
    void Restart();
    // Time scale to endValue at once (duration 0) or over duration s of unscaled time after delay s;
    // with pingpong it dips to endValue along the slow-motion curve and returns.
    void ChangeTimeScale(float endValue, float duration, bool pingpong, float delay);

    void SaveData();
    void LoadData();
    void SaveTimestamp();

    int GetMoneys(bool sessionMoneys, MoneyType type) const override;
    void AddMoneys(int value, MoneyType type, float animateTime) override;
    void RemoveMoneys(int value, MoneyType type, float animateTime) override;

    // "stage_<stageNumber>_<location>" of the stage being played.
    std::string LevelName() const;
    // "boss" on a boss stage, else "normal".
    std::string LevelType() const;

    // The screens of this scene; a stand-in that goes straight on to the next level while the
    // scene has no screen manager.
    IScreens& screens() const;
    IBoosters& boosters() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    // The level's books in the log, one line per ended level, for the stage report.
    void LogLevelEnd(const char* result, int seconds) const;
    void ChangeMoneys(int value, MoneyType type, float animateTime);
    // A stored number held to [min, max] (a warning when it was not).
    static int StoredInt(const char* key, int defaultValue, int min, int max);
    engine::Routine ReviveCor();
    void FadeCameraBlack(float alpha, float duration, float delay, std::function<void()> onFaded);
    int StageNumber() const;
    bool RandomStage() const;

    engine::Handle<engine::Component> screens_;
    engine::Handle<engine::Component> boosters_;
    float cameraBlackAlpha_ = 0.0f;
};
