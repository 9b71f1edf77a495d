#pragma once
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/session/LocationType.h"

class Stage;

// What happens after the last stage of the catalogue.
enum class OutType : int32_t { Mix = 0, Repeat = 1 };

// The stage catalogue, grouped in packs (one per league), and the choice of the stage that plays at
// a level: while the catalogue lasts levels walk through the packs in order; after it, ordinary
// levels draw a stage at random (kept until the level is won) and each league's tenth level plays
// the pack's boss stage.
class StageManager : public engine::Behaviour {
public:
    // One catalogue entry.
    struct StageData {
        int stageNumber = 0;   // reported in analytics and in the level name
        std::string path;      // asset path of the stage's template inside the resources folder

        void Fields(engine::FieldVisitor& v);
    };
    // One pack.
    struct StagesPackData {
        LocationType locationType = LocationType::Classic;   // the pack's look
        engine::Handle<engine::GameObject> background;       // shown for this pack, or none
        std::vector<StageData> stageData;                    // in play order

        void Fields(engine::FieldVisitor& v);
    };

    // Position of the stage drawn at random for the current level, -1 for none ("lastLevelNumber").
    static inline int savedLastLevelPassed = -1;
    // Position of the stage instantiated last in this process, -1 for none.
    static inline int temporalLastLevelPassed = -1;

    OutType outType = OutType::Mix;
    std::vector<StagesPackData> stagesPacks;                  // indexed by league
    std::vector<engine::Handle<engine::GameObject>> backgrounds;
    engine::Handle<Stage> currentStage;                       // the instantiated stage
    StageData currentStageData;                               // its catalogue entry
    int currentPackID = 0;                                    // the pack in use
    std::vector<StageData> currentStagesPaths;                // the pack's available stages

    // The number of stages of all packs.
    int allStagesCount() const;

    // Selects and instantiates the stage of level `number` from pack `packID`.
    void Initialize(int number, int packID, int maxLevel, const std::vector<int>* availableStagesID);
    void InstantiateStage(int number, int packID, int maxLevel, const std::vector<int>* availableStages);
    // The selection part of InstantiateStage: the position in currentStagesPaths, or -1 when the
    // list is empty.
    int SelectStage(int number, int packID, int maxLevel, const std::vector<int>* availableStages);
    // The pack's stages, or those at the given positions.
    static std::vector<StageData> GetAvailableStages(const StagesPackData& stagesPack,
                                                     const std::vector<int>* availableIDs);
    // The position to play once the catalogue is exhausted.
    int GetStageOutNumber(int stagesCount);

    // The positions a level may play: ten consecutive ones while the catalogue lasts, then the
    // eighteen ordinary ones, or the boss stage on a league's tenth level.
    static std::vector<int> AvailableStagesIds(int currentStage, int allStagesCount, int levelInLeague);
    // "…/Resources/Stages/Beach/Stage 4.json" → "Stages/Beach/Stage 4".
    static std::string ResourceName(const std::string& path);

    void Fields(engine::FieldVisitor& v) override;
    // A catalogue with no packs, an empty pack or a stage that does not exist cannot be played.
    void CheckFields() const override;
    // Every league the league bar can produce needs a pack, and every material table of every
    // stage an entry for each of those leagues: throws a content error naming the stage and the
    // slot otherwise. Loads every stage of the catalogue.
    void CheckLocationLooks(int leagues) const;
};
