#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyType.h"
#include "game/level/StageType.h"
#include "game/session/Settings.h"

class Enemy;

// The root component of every stage: dresses the stage for its league's location, replaces a share
// of its placeholder enemies and hostages by the location's models, and keeps the level's books
// (living enemies, kills, progress).
class Level : public engine::Behaviour {
public:
    static inline engine::Handle<Level> instance;   // the level of the current scene

    StageType stageType = StageType::DefaultStage;   // set in the stage template
    LocationType locationType = LocationType::Classic;   // the location of the league's pack
    std::vector<engine::Handle<engine::GameObject>> hostagePoints;      // where saved hostages appear
    std::vector<engine::Handle<engine::GameObject>> hostageChekPoints;  // where they run to, then jump to
    std::vector<engine::Handle<engine::GameObject>> hostages;           // saved hostages, in the order saved
    EnemyPreset enemyPreset;       // the location's enemy preset
    HostagePreset hostagePreset;   // the location's hostage preset
    int totalEnemiesCount = 0;     // enemies to kill in this level
    std::vector<engine::Handle<Enemy>> allEnemies;                      // the living enemies
    std::vector<engine::Handle<engine::GameObject>> allDrones;          // the living drones of a boss stage
    float currentLevelProgress = 0.0f;   // kills / total after the last kill; not clamped

    int countKillEnemy() const { return countKillEnemy_; }   // enemies and drones killed
    int throwsCount = 0;           // throws and shots the fighter made in this level
    int hostagesLost = 0;          // hostages a knife struck in this level (a revive brings them back)

    // The league of the session's league bar, which is also the stage pack's index; 0 without one.
    static int League();

    void Awake() override;
    void OnDisable() override;

    void CountEnemyKill();
    void RemoveEnemyData(Enemy* enemy);
    // Pauses (true) or resumes every character.
    void StopEveryone(bool state);
    // Sends the saved hostages to the transport, one every 0.5 s.
    engine::Routine MoveHostages();

    // Which template replaces each of the first round(percentage × count) shuffled enemies of a
    // kind: an index below `templates`, or -1 where the enemy keeps its model. Halves round to even.
    static std::vector<int> ReplacementTemplates(int count, float percentage, int templates);

    void Fields(engine::FieldVisitor& v) override;

private:
    // Puts the location's transport in the place of the stage's own when they are of other kinds.
    void ChangeTransport(const engine::Asset<engine::Template>& transport);
    void CollectHostagePoints();
    void CountEnemies();
    void ChangeBackground(int league);
    void ReplaceCharacters(int league);
    void ReplaceEnemies(EnemyType kind, float percentage,
                        const std::vector<engine::Asset<engine::Template>>& templates);
    void ReplaceHostages();
    engine::Routine AssignEnemies();

    int countKillEnemy_ = 0;
};
