/*
 * Prepares a stage for the player's league and then tracks its progress. Awake looks up the
 * location and its presets, swaps the transport, counts the enemies, restyles the scene and
 * replaces some enemies and hostages by templates of that location. The replacements make earlier
 * references stale, so AssignEnemies collects the enemies again at the end of the frame. During
 * play, CountEnemyKill drives the progress bar, RemoveEnemyData drops an enemy from the list and
 * the fighter's aim, and MoveHostages sends the hostages off one after another.
 */
#include "game/level/Level.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/enemies/AI.h"
#include "game/enemies/Enemy.h"
#include "game/level/StageManager.h"
#include "game/level/Waypoint.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/objects/BossPoints.h"
#include "game/objects/Helycopter.h"
#include "game/objects/Hostage.h"
#include "game/services/IScreens.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"

STEELWIND_COMPONENT(Level);

using engine::GameObject;
using engine::Handle;

namespace {

// The level sets up at its creation, before its children are woken, so it looks for what is in
// the scene by the objects' own active flags.
bool ActiveInTree(const GameObject* go) {
    // Starts at the object itself, so its own flag counts as well as those of its ancestors.
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}

// Asks for inactive objects too and filters them afterwards, because the flags decide here, not
// whether an object has been woken.
template <class T> std::vector<T*> FindInScene() {
    std::vector<T*> found = engine::FindObjectsOfType<T>(true);
    std::erase_if(found, [](T* c) { return !ActiveInTree(c->gameObject()); });
    return found;
}

// Appends the direct children only and does not clear the list; an unset parent adds nothing.
void ChildrenOf(const Handle<GameObject>& parent, std::vector<Handle<GameObject>>& out) {
    if (!parent) return;
    for (engine::Transform* child : parent->transform()->children()) out.emplace_back(child->gameObject());
}

} // namespace

// League 0 is also the answer without a user or league progress. It makes ChangeBackground and
// ReplaceCharacters return at once, so the scene keeps its own look and characters.
int Level::League() {
    return User::instance && User::instance->leaguesProgress ? User::instance->leaguesProgress->league : 0;
}

// The order matters. The location selects the presets that the later steps use, and the transport
// is swapped before CollectHostagePoints reads the points belonging to it. Enemies are counted
// before ReplaceCharacters, which trades them one for one, so the total still holds.
void Level::Awake() {
    instance = this;
    const int league = League();
    const User* user = User::instance.get();
    // A league beyond the last pack leaves locationType as it was.
    if (user && user->stageManager && league < static_cast<int>(user->stageManager->stagesPacks.size()))
        locationType = user->stageManager->stagesPacks[league].locationType;
    if (user && user->settings) {
        if (const LocationPreset* preset = user->settings->FindLocationPreset(locationType)) {
            enemyPreset = preset->enemyPreset;
            hostagePreset = preset->hostagePreset;
            if (stageType == StageType::DefaultStage) ChangeTransport(preset->transport);
        } else {
            engine::Log::Error("no location preset for location {}", LocationName(locationType));
        }
    }
    if (stageType == StageType::DefaultStage) CollectHostagePoints();
    CountEnemies();
    ChangeBackground(league);
    ReplaceCharacters(league);
}

// The call names no target, so tweens started by other objects end with the level too.
void Level::OnDisable() { engine::Tweens::KillAll(); }

// Keeps the scene's transport when the template is unset or has no Helycopter, when the scene has
// none to replace, or when both are of the same type. The type is read from the template's root,
// so nothing is instantiated just to compare.
void Level::ChangeTransport(const engine::Asset<engine::Template>& transport) {
    const Helycopter* wanted = transport ? transport->root()->GetComponent<Helycopter>() : nullptr;
    auto found = FindInScene<Helycopter>();
    if (!wanted || found.empty() || found.front()->transportType == wanted->transportType) return;
    GameObject* old = found.front()->gameObject();
    engine::Transform* parent = old->transform()->parent();
    const glm::vec3 position = old->transform()->position();
    const glm::quat rotation = old->transform()->rotation();
    // Off first: the stage's transport is still asleep, and destroying must not wake it.
    old->SetActive(false);
    // With the old transport gone at once, the search in CollectHostagePoints finds the new one.
    engine::DestroyImmediate(old);
    engine::Instantiate(transport->root(), position, rotation, parent);
}

// Both lists are emptied first, so a stage without a transport ends up with no points rather than
// old ones.
void Level::CollectHostagePoints() {
    hostagePoints.clear();
    hostageChekPoints.clear();
    auto transports = FindInScene<Helycopter>();
    if (transports.empty()) return;
    ChildrenOf(transports.front()->parentTpPoints, hostagePoints);
    ChildrenOf(transports.front()->parentHsPoints, hostageChekPoints);
}

// A boss stage takes its total from the drones its BossPoints are set to spawn: two points with 3
// and 4 give 7, whatever enemies already stand in the scene. allEnemies holds the present ones in
// either case.
void Level::CountEnemies() {
    allEnemies.clear();
    for (Enemy* e : FindInScene<Enemy>()) allEnemies.emplace_back(e);
    if (stageType == StageType::BossStage) {
        totalEnemiesCount = 0;
        for (BossPoints* p : FindInScene<BossPoints>()) totalEnemiesCount += p->dronesToSpawn;
    } else {
        totalEnemiesCount = static_cast<int>(allEnemies.size());
    }
}

// Fog, sky and water come from the location preset, the background set from the stage packs.
// Without a StageManager the first three still change and the sets stay as they are.
void Level::ChangeBackground(int league) {
    if (league == 0 || !User::instance || !User::instance->settings) return;
    const LocationPreset* preset = User::instance->settings->FindLocationPreset(locationType);
    if (!preset) return;
    engine::RenderSettings::fogColor = preset->stageStyle.fogColor;
    engine::RenderSettings::fogDensity = preset->stageStyle.fogDensity;
    engine::RenderSettings::skybox = preset->stageStyle.skyBox;
    // The water surface is the scene's root object named "Water".
    for (GameObject* root : engine::SceneManager::activeScene()->GetRootGameObjects()) {
        if (root->name != "Water") continue;
        root->SetActive(!preset->backgroundPreset.disableWater);
        if (root->activeSelf())
            if (auto* renderer = root->GetComponent<engine::MeshRenderer>())
                renderer->SetSharedMaterial(preset->stageStyle.waterMaterial.ptr);
        // Only the first root of that name is handled.
        break;
    }
    const StageManager* stages = User::instance->stageManager.get();
    if (!stages) return;
    // The first pack's set stands in the scene from the start, as the rest of its look does: every
    // other location hides it, so that only its own set shows.
    for (const auto& pack : stages->stagesPacks)
        if (pack.background) pack.background->SetActive(false);
    // Showing waits until the hiding is complete; in a single pass, a later pack sharing the same
    // set could switch it off again. The first pack with this location wins.
    for (const auto& pack : stages->stagesPacks)
        if (pack.locationType == locationType) {
            if (pack.background) pack.background->SetActive(true);
            break;
        }
}

void Level::ReplaceCharacters(int league) {
    if (league == 0) return;
    // The debug switch overrides the enemy preset only, and must do so before the two calls below
    // read it; hostages still follow the real location.
    if (User::instance && User::instance->settings && User::instance->settings->debugImposter)
        if (const LocationPreset* moon = User::instance->settings->FindLocationPreset(LocationType::Moon))
            enemyPreset = moon->enemyPreset;
    ReplaceEnemies(EnemyType::classic, enemyPreset.percentChangeEnemies, enemyPreset.standartEnemies);
    ReplaceEnemies(EnemyType::big, enemyPreset.percentChangeBigEnemies, enemyPreset.bigEnemies);
    ReplaceHostages();
    StartCoroutine(AssignEnemies());
}

// Plans which template replaces which enemy: one entry per enemy to be replaced, holding a
// template index, or -1 to leave that enemy alone. The templates get equal runs of rounded length.
// With 10 enemies, 0.8 and 3 templates, 8 entries are planned in runs of 3: 0 0 0 1 1 1 2 2.
std::vector<int> Level::ReplacementTemplates(int count, float percentage, int templates) {
    // Despite its name, this is the number to replace. It is clamped to 0..count below, so a
    // percentage outside 0..1 cannot size the list wrongly.
    const int kept = Utilities::RoundToInt(percentage * static_cast<float>(count));
    std::vector<int> result(std::max(0, std::min(kept, count)), -1);
    if (result.empty() || templates <= 0) return result;
    const int size = static_cast<int>(result.size());
    const int q = Utilities::RoundToInt(static_cast<float>(size) / static_cast<float>(templates));
    int from = 0;
    for (int k = 0; k < templates; ++k) {
        const int boundary = (k + 1) * q;
        for (int i = from; i < std::min(boundary, size); ++i) result[i] = k;
        from = std::max(from, boundary);
    }
    // Rounding down can leave a tail: 10 entries and 3 templates give runs of 3, and the tenth
    // stays -1. At exactly 1 the tail goes to the last template, so that nobody is left out. With
    // fewer entries than templates the run may even round to 0, and then the whole list is tail.
    if (percentage == 1.0f)
        for (int i = from; i < size; ++i) result[i] = templates - 1;
    return result;
}

void Level::ReplaceEnemies(EnemyType kind, float percentage,
                           const std::vector<engine::Asset<engine::Template>>& templates) {
    std::vector<Enemy*> enemies = FindInScene<Enemy>();
    std::erase_if(enemies, [kind](Enemy* e) { return e->enemyType != kind; });
    // The plan fills from the front, so the shuffle is what makes the choice of enemies random.
    Utilities::Shuffle(enemies);
    const std::vector<int> plan =
        ReplacementTemplates(static_cast<int>(enemies.size()), percentage, static_cast<int>(templates.size()));
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i] < 0 || !templates[plan[i]]) continue;
        Enemy* old = enemies[i];
        // Everything the copy inherits is read now, since old must not be used once it is
        // destroyed.
        const glm::vec3 position = old->transform()->position();
        const glm::quat rotation = old->transform()->rotation();
        const AI* oldAI = old->GetComponent<AI>();
        const bool hadAI = oldAI != nullptr;
        const bool wasStatic = hadAI && oldAI->isStatic;
        const float distance = hadAI ? oldAI->distanceFindPlayer : 0.0f;
        // Off first: the placeholder may still be asleep, and destroying must not wake it.
        old->gameObject()->SetActive(false);
        engine::DestroyImmediate(old->gameObject());
        GameObject* copy = engine::Instantiate(templates[plan[i]]->root(), position, rotation);
        AI* ai = copy->GetComponent<AI>();
        if (ai && hadAI) {
            // Only ever switched on: a template that is static by itself stays so even if the
            // placeholder was not. The search distance, in contrast, is always taken over when
            // both have an AI.
            if (wasStatic) ai->isStatic = true;
            ai->distanceFindPlayer = distance;
        }
        // The copy was placed in world space, and true keeps that pose under the level.
        copy->transform()->SetParent(transform(), true);
    }
}

// Works like ReplaceEnemies but without a plan, since the hostage's type picks the template: 5
// hostages at 0.6 give 3 random replacements. A type whose template is unset keeps its hostage,
// though it still uses up one of the 3.
void Level::ReplaceHostages() {
    std::vector<Hostage*> found = FindInScene<Hostage>();
    Utilities::Shuffle(found);
    const int kept = std::min(static_cast<int>(found.size()),
                              Utilities::RoundToInt(hostagePreset.percentChangeHostage * static_cast<float>(found.size())));
    for (int i = 0; i < kept; ++i) {
        Hostage* old = found[i];
        const auto& replacement =
            old->typeHostage == TypeHostage::Female ? hostagePreset.femaleHostage : hostagePreset.maleHostage;
        if (!replacement) continue;
        const glm::vec3 position = old->transform()->position();
        const glm::quat rotation = old->transform()->rotation();
        const float radius = old->radius;
        engine::Destroy(old->gameObject());
        GameObject* copy = engine::Instantiate(replacement->root(), position, rotation);
        if (auto* hostage = copy->GetComponent<Hostage>()) hostage->radius = radius;
        copy->transform()->SetParent(transform(), true);
    }
}

// Waits until the swaps of this frame are over, then links the waypoints to the enemies now
// present and rebuilds allEnemies, which CountEnemies had filled with the placeholders. The
// fighter's target is cleared because it may be one of those.
engine::Routine Level::AssignEnemies() {
    co_await engine::EndOfFrame();
    for (Waypoint* w : engine::FindObjectsOfType<Waypoint>()) w->AssignClosestEnemies();
    allEnemies.clear();
    for (Enemy* e : engine::FindObjectsOfType<Enemy>()) allEnemies.emplace_back(e);
    if (User::instance && User::instance->fighter) User::instance->fighter->target.Reset();
}

// Progress is kills over the starting total, 3 of 12 giving 0.25, and does not depend on the
// length of allEnemies. Call it once per kill; RemoveEnemyData does not count.
void Level::CountEnemyKill() {
    ++countKillEnemy_;
    currentLevelProgress = static_cast<float>(countKillEnemy_) / static_cast<float>(totalEnemiesCount);
    if (User::instance) User::instance->screens().UpdateSlider(currentLevelProgress);
}

// Also drops handles that have gone empty. The enemy must still exist, because its pelvis is
// compared with the fighter's target, which is a pelvis object and not the enemy itself.
void Level::RemoveEnemyData(Enemy* enemy) {
    std::erase_if(allEnemies, [enemy](const Handle<Enemy>& e) { return !e || e.get() == enemy; });
    Fighter* fighter = User::instance ? User::instance->fighter.get() : nullptr;
    if (fighter && enemy->pelvis && fighter->target == enemy->pelvis->gameObject()) fighter->target.Reset();
}

void Level::StopEveryone(bool state) {
    for (Player* p : engine::FindObjectsOfType<Player>()) p->SetPause(state);
}

// Slot i starts about i * 0.5 s after the first, and the argument of Run alternates 0, 1, 0, 1. An
// empty slot still takes its half second. The loop goes by index and rereads the size, so the list
// may grow between the waits.
engine::Routine Level::MoveHostages() {
    for (size_t i = 0; i < hostages.size(); ++i) {
        if (hostages[i])
            if (auto* hostage = hostages[i]->GetComponent<Hostage>()) hostage->Run(static_cast<int>(i % 2));
        co_await engine::WaitForSeconds(0.5);
    }
}

// Only the stage type is set from outside here; Awake works out the presets, points and enemy
// counts.
void Level::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("stageType", stageType, StageType::DefaultStage, StageType::BossStage);
}
