/*
 * Turns a level number and a pack into a stage in the scene, and checks the catalogue's content.
 * InstantiateStage lets SelectStage narrow the pack to the available stages and choose a position
 * among them, then loads the template by its resource name and copies it. Two static positions
 * carry over between levels: the stage played last and the random draw still in force. CheckFields
 * and CheckLocationLooks throw on content that could not be played, using the same ResourceName
 * conversion as the real load.
 */
#include "game/level/StageManager.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/data/ContentError.h"
#include "engine/data/Resources.h"
#include "game/level/ReplacementMaterials.h"
#include "game/level/Stage.h"
#include "game/session/Utilities.h"

STEELWIND_COMPONENT(StageManager);

using engine::Log;

void StageManager::StageData::Fields(engine::FieldVisitor& v) {
    v.Field("stageNumber", stageNumber, 0, 1000000);
    v.Field("path", path);
}

void StageManager::StagesPackData::Fields(engine::FieldVisitor& v) {
    v.Field("locationType", locationType, LocationType::Classic, LocationType::Castle);
    v.Field("background", background);
    v.Field("stageData", stageData);
}

int StageManager::allStagesCount() const {
    int count = 0;
    for (const StagesPackData& pack : stagesPacks) count += static_cast<int>(pack.stageData.size());
    return count;
}

void StageManager::Initialize(int number, int packID, int maxLevel, const std::vector<int>* availableStagesID) {
    InstantiateStage(number, packID, maxLevel, availableStagesID);
}

void StageManager::InstantiateStage(int number, int packID, int maxLevel, const std::vector<int>* availableStages) {
    // Comes before the load, so that assets no longer in use are released before the next stage's
    // are brought in.
    engine::Resources::UnloadUnusedAssets();
    const int index = SelectStage(number, packID, maxLevel, availableStages);
    // On a failed selection or load, currentStage and currentStageData keep their previous values,
    // though the pack and its stage list may already have changed.
    if (index < 0) return;
    const std::string name = ResourceName(currentStagesPaths[index].path);
    Log::Info("stage resource: {}", name);
    auto stageTemplate = engine::Resources::Load(name);
    if (!stageTemplate) {
        Log::Error("no stage template named '{}'", name);
        return;
    }
    const engine::Transform* t = stageTemplate->root()->transform();
    engine::GameObject* stage = engine::Instantiate(stageTemplate->root(), t->position(), t->rotation());
    currentStage = stage->GetComponent<Stage>();
    currentStageData = currentStagesPaths[index];
    // Gives the copy exactly the template's name, whatever name Instantiate left on it.
    stage->name = stageTemplate->root()->name;
}

int StageManager::SelectStage(int number, int packID, int maxLevel, const std::vector<int>* availableStages) {
    if (packID < 0 || packID >= static_cast<int>(stagesPacks.size())) {
        Log::Error("no stage pack {} in a catalogue of {}", packID, stagesPacks.size());
        return -1;
    }
    currentPackID = packID;
    currentStagesPaths = GetAvailableStages(stagesPacks[packID], availableStages);
    const int count = static_cast<int>(currentStagesPaths.size());
    if (count == 0) {
        Log::Error("stage pack {} has no stage to play", packID);
        return -1;
    }
    // Has to run before temporalLastLevelPassed is overwritten below, because the draw excludes
    // the stage played last.
    if (number >= maxLevel) number = GetStageOutNumber(count);
    // Wraps any number into 0 … count − 1, negatives included: with 10 stages, 13 gives 3 and −1
    // gives (−1 + 10) % 10 = 9. It also fits a saved draw to a shorter list: 12 in a one-stage
    // list becomes 0.
    const int index = ((number % count) + count) % count;
    temporalLastLevelPassed = index;
    return index;
}

std::vector<StageManager::StageData> StageManager::GetAvailableStages(const StagesPackData& stagesPack,
                                                                      const std::vector<int>* availableIDs) {
    // Null means the whole pack, whereas an empty list means no stage at all, which SelectStage
    // reports as an error.
    if (!availableIDs) return stagesPack.stageData;
    std::vector<StageData> stages;
    stages.reserve(availableIDs->size());
    for (int id : *availableIDs) {
        if (id < 0 || id >= static_cast<int>(stagesPack.stageData.size())) {
            Log::Error("stage id {} is beyond a pack of {}", id, stagesPack.stageData.size());
            // A bad id leaves no gap, so later stages move up: ids 0, 25, 3 in a pack of 20 give a
            // list of two, with stage 3 at position 1.
            continue;
        }
        stages.push_back(stagesPack.stageData[id]);
    }
    return stages;
}

// Returns a position in the available list, not in the pack. With the eighteen ordinary ids, which
// leave out 9, position 9 is pack stage 10.
int StageManager::GetStageOutNumber(int stagesCount) {
    // Repeat takes the first available stage and neither reads nor changes the saved draw.
    if (outType == OutType::Repeat) return 0;
    // An earlier draw stands until savedLastLevelPassed is set back to -1, so retrying a level
    // brings the same stage.
    if (savedLastLevelPassed != -1) return savedLastLevelPassed;
    std::vector<int> candidates;
    for (int i = 0; i < stagesCount; ++i)
        if (i != temporalLastLevelPassed) candidates.push_back(i);
    // A one-stage list whose only stage was just played keeps that stage.
    if (candidates.empty()) candidates.push_back(0);
    Utilities::Shuffle(candidates);
    savedLastLevelPassed = candidates.front();
    return savedLastLevelPassed;
}

std::vector<int> StageManager::AvailableStagesIds(int currentStage, int allStagesCount, int levelInLeague) {
    std::vector<int> ids;
    if (currentStage < allStagesCount) {
        const double half = allStagesCount * 0.5;
        // Gives 0 in the first half of the catalogue and 1 in the second. With 120 stages half is
        // 60: stage 59 gives ceil(60 / 60) − 1 = 0 and plays positions 0 to 9, stage 60 gives
        // ceil(61 / 60) − 1 = 1 and plays 10 to 19.
        const int r = (static_cast<int>(std::ceil((currentStage + 1) / half)) - 1) % 2;
        const int first = r == 1 ? 10 : 0;
        for (int i = 0; i < 10; ++i) ids.push_back(first + i);
    } else if (levelInLeague == 10) {
        // These fixed positions assume packs of 20 stages; in a shorter pack GetAvailableStages
        // logs and drops the ids beyond its end.
        ids.push_back(19);
    } else {
        for (int i = 0; i <= 18; ++i)
            if (i != 9) ids.push_back(i);
    }
    return ids;
}

// Cuts everything before the first "Resources", removes each "Resources/" (10 characters), then
// drops the extension: "A/Resources/B/Resources/C.json" becomes "B/C". A path without that folder
// only loses its extension.
std::string StageManager::ResourceName(const std::string& path) {
    const size_t at = path.find("Resources");
    std::string name = at == std::string::npos ? path : path.substr(at);
    for (size_t p; (p = name.find("Resources/")) != std::string::npos;) name.erase(p, 10);
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot counts as the start of an extension only after the last slash, so "Stages/v1.2/Boss"
    // stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return name;
}

void StageManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("outType", outType, OutType::Mix, OutType::Repeat);
    v.Field("stagesPacks", stagesPacks);
    v.Field("backgrounds", backgrounds);
}

// Stops at the first problem and names the pack and stage index in the field path, so several
// faults in the catalogue surface one at a time.
void StageManager::CheckFields() const {
    if (stagesPacks.empty()) throw engine::FieldProblem("stagesPacks", "the catalogue has no stage packs");
    for (size_t i = 0; i < stagesPacks.size(); ++i) {
        const std::string pack = "stagesPacks[" + std::to_string(i) + "].stageData";
        if (stagesPacks[i].stageData.empty()) throw engine::FieldProblem(pack, "the pack has no stages");
        for (size_t j = 0; j < stagesPacks[i].stageData.size(); ++j) {
            const std::string& path = stagesPacks[i].stageData[j].path;
            if (!engine::Resources::Exists(ResourceName(path)))
                throw engine::FieldProblem(pack + "[" + std::to_string(j) + "].path", "no stage at '" + path + "'");
        }
    }
}

namespace {

// "Geometry/Platform 2": where a table sits in its stage.
std::string PathInStage(const engine::GameObject* object) {
    std::string path;
    // Stops at the object without a parent, so the stage root's name is left out and a table on
    // the root itself gives an empty path.
    for (const engine::Transform* t = object->transform(); t && t->parent(); t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}

} // namespace

void StageManager::CheckLocationLooks(int leagues) const {
    // Packs are indexed by league, so leagues 0 … leagues − 1 need at least that many packs.
    if (static_cast<int>(stagesPacks.size()) < leagues)
        throw engine::ContentError("the stage catalogue", "", "StageManager", "stagesPacks",
                                   std::to_string(stagesPacks.size()) + " stage packs for " + std::to_string(leagues) +
                                       " leagues of the league bar");
    std::vector<std::string> checked;
    for (const StagesPackData& pack : stagesPacks)
        for (const StageData& data : pack.stageData) {
            // A stage listed in several packs is loaded and checked once; its tables must cover
            // all leagues anyway, whichever pack it came from.
            if (std::find(checked.begin(), checked.end(), data.path) != checked.end()) continue;
            checked.push_back(data.path);
            auto stage = engine::Resources::Load(ResourceName(data.path));
            if (!stage) continue;   // CheckFields has refused missing stages already
            std::vector<ReplacementMaterials*> tables;
            stage->root()->GetComponentsInChildren(tables, true);
            for (const ReplacementMaterials* table : tables) {
                const std::string missing = table->MissingLeague(leagues);
                if (!missing.empty())
                    throw engine::ContentError(data.path, PathInStage(table->gameObject()), "ReplacementMaterials",
                                               "objectModules", missing);
            }
        }
}
