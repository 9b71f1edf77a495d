#include "game/ui/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/services/TestAdScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/character/UserInput.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopSlot.h"
#include "game/meta/UIShopTab.h"
#include "game/objects/BombsTrap.h"
#include "game/objects/ExplosionItem.h"
#include "game/objects/HelicopterBoss.h"
#include "game/objects/Hostage.h"
#include "game/objects/Interactable.h"
#include "game/objects/Trap.h"
#include "game/objects/TrapActivator.h"
#include "game/objects/TrapTrigger.h"
#include "game/objects/WeightTrap.h"
#include "game/session/ICurrency.h"
#include "game/session/Loading.h"
#include "game/session/User.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPerfectButton.h"
#include "game/ui/UIScreen.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

constexpr float kFadedIn = 0.99f;        // alpha from which a screen counts as shown
constexpr float kFadedOut = 0.01f;       // black-fade alpha below which the view counts as clear
constexpr float kPoppedIn = 0.9f;        // scale from which a popping button counts as there
constexpr float kScreenMargin = 0.04f;   // share of the screen kept clear of the edges when aiming
constexpr float kCastBeyondAim = 2.0f;   // m a tap's cast reaches past the aim point
constexpr size_t kAimPointsPerEnemy = 6; // aim points tried per enemy and look
constexpr double kShopVisitLimit = 20.0; // s of unscaled time a shop visit may take
constexpr float kTrapReach = 1.5f;        // m around a trap in which it catches an enemy
constexpr float kWalkingStep = 0.2f;      // m the camera moves between two looks while the fighter walks
constexpr float kWeightReach = 1.0f;      // m from under a weight's centre at which it lands on an enemy
constexpr float kHostageClearance = 0.55f; // m a knife's line keeps from a hostage's body
constexpr float kKnifeReach = 60.0f;     // m a knife that misses may fly on
constexpr float kStandingHeight = 2.5f;  // m above a glass floor within which an enemy stands on it

constexpr float kReferenceHeight = 960.0f;   // px of the screen humanAimError is given for

// Since when a target has been on screen without a break, for the human-paced player.
struct Sighting {
    Handle<GameObject> target;
    double since = 0.0;   // unscaled time
};

// Where a drone was at the last look, to see how fast it flies.
struct DroneSighting {
    Handle<GameObject> drone;
    glm::vec3 position{0.0f};
};

struct State {
    std::unique_ptr<ScriptedPointer> pointer;
    double nextTap = 0.0;      // unscaled time of the next possible tap
    double lastKill = 0.0;     // game time of the last kill seen (or of the level's start)
    glm::vec3 eyeAt{0.0f};     // the camera at the last look
    double stoppedAt = 0.0;    // game time of the last look at which the camera was still moving
    int killsSeen = -1;        // the level's kills at the last look
    Handle<Level> level;       // the level those kills were counted in
    bool settingsSeen = false; // the settings screen was opened once, as a curious player does
    std::vector<DroneSighting> drones;   // the drones at the last look
    double dronesSeenAt = 0.0; // game time of that look
    Handle<UIShop> shopSeen;   // the shop of the scene the visit below belongs to
    bool shopDone = false;     // that scene's visit is over (bought or nothing to buy)
    double shopOpenedAt = 0.0; // unscaled time the shop was first opened in that scene
    bool shopOpened = false;   // and whether it was: a shop that closes itself is not a new visit
    std::vector<Sighting> sightings, seenNow;   // the human-paced player's targets on screen, and a spare list
    std::mt19937_64 aimError{Autoplay::seed};  // the human-paced player's own random numbers
};

State state;

// Before Input::Update (order 0), so that a tap queued now is pressed this frame.
[[maybe_unused]] const int hook = Engine::AddHook(FramePhase::Input, &Autoplay::Step, -10);
[[maybe_unused]] const bool resetHooked = [] {
    Engine::onReset() += &Autoplay::Reset;
    return true;
}();

glm::vec2 CentreOf(const Component& c) {
    const RectTransform* rect = c.GetComponent<RectTransform>();
    return rect ? rect->screenRect().center() : glm::vec2(0.0f);
}

bool IsDescendant(const GameObject* child, const GameObject* ancestor) {
    for (Transform* t = child ? child->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

bool OverUI(glm::vec2 point) {
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(point, hits);
    return !hits.empty();
}

bool OnScreen(const glm::vec3& screenPoint) {
    const glm::vec2 size = Canvas::screenSize();
    const glm::vec2 margin = size * kScreenMargin;
    return screenPoint.z > 0.0f && screenPoint.x > margin.x && screenPoint.y > margin.y &&
           screenPoint.x < size.x - margin.x && screenPoint.y < size.y - margin.y;
}

bool Human() { return Autoplay::mode == Autoplay::Mode::Human; }

// The target is one the player may throw at: for a person, one on screen for a reaction time.
bool Noticed(const GameObject* target) {
    if (!Human()) return true;
    for (const Sighting& s : state.sightings)
        if (s.target.get() == target) return Time::unscaledTime - s.since >= Autoplay::humanReactionTime;
    return false;
}

// The player's targets: the living enemies, the drones and the boss, each with where it is seen.
template <class Visit> void ForEachTarget(const Level& level, Visit visit) {
    for (const auto& enemy : level.allEnemies)
        if (enemy && !enemy->dead) visit(enemy->gameObject(), enemy->PelvisPosition());
    for (const auto& drone : level.allDrones)
        if (drone) visit(drone.get(), drone->transform()->position());
    if (const HelicopterBoss* boss = HelicopterBoss::instance.get(); boss && !boss->dead) {
        const Transform* body = boss->graphic ? boss->graphic->transform() : boss->transform();
        visit(boss->gameObject(), body->position());
    }
}

// Notes which targets are on screen, and since when; a target that leaves the screen is new again.
void WatchTargets() {
    state.seenNow.clear();
    const Level* level = Level::instance.get();
    const User* user = User::instance.get();
    const Camera* camera = UIManager::instance ? UIManager::instance->gameCamera() : Camera::main();
    if (level && user && user->gameIsRunning && camera)
        ForEachTarget(*level, [&](GameObject* target, const glm::vec3& at) {
            if (!OnScreen(camera->WorldToScreenPoint(at))) return;
            double since = Time::unscaledTime;
            for (const Sighting& s : state.sightings)
                if (s.target.get() == target) since = s.since;
            state.seenNow.push_back({target, since});
        });
    std::swap(state.sightings, state.seenNow);
}

// Where a person's tap aimed at `point` lands: up to humanAimError px off, scaled to the screen.
glm::vec2 HumanTap(glm::vec2 point) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float radius = Autoplay::humanAimError * Canvas::screenSize().y / kReferenceHeight * std::sqrt(unit(state.aimError));
    const float angle = 6.2831853f * unit(state.aimError);
    return point + radius * glm::vec2(std::cos(angle), std::sin(angle));
}

// The parts of an enemy a throw may aim at, best first: the head, the pelvis, then the upper body;
// after a while of misses at the heads, the body comes first.
std::vector<glm::vec3> AimPoints(const Enemy& enemy, bool headFirst) {
    static const int headLayer = LayerMask::NameToLayer("EnemyHead");
    std::vector<glm::vec3> heads, others;
    for (const auto& part : enemy.rgSegments) {
        if (!part) continue;
        const bool head = part->gameObject()->layer == headLayer;
        if (!head && part == enemy.pelvis) continue;
        (head ? heads : others).push_back(part->transform()->position());
    }
    // Cover hides legs more often than the chest: the rest go highest first, and the lowest are
    // left out, which keeps a look cheap.
    std::sort(others.begin(), others.end(), [](const glm::vec3& a, const glm::vec3& b) { return a.y > b.y; });
    std::vector<glm::vec3> points;
    if (headFirst) points = heads;
    points.push_back(enemy.PelvisPosition());
    if (!headFirst) points.insert(points.end(), heads.begin(), heads.end());
    points.insert(points.end(), others.begin(), others.end());
    if (points.size() > kAimPointsPerEnemy) points.resize(kAimPointsPerEnemy);
    return points;
}

bool IsPartOf(const Collider* collider, const Enemy& enemy) {
    return collider && collider->GetComponentInParent<Enemy>(true) == &enemy;
}

// How sure a tap at a screen point is to reach an enemy.
enum class Reach : uint8_t {
    Clear = 0,     // the touch input's cast from the camera meets the enemy, and so does the knife's way from the hand
    Seen = 1,      // the cast meets the enemy; something may stand in the knife's way
    OnScreen = 2,  // the enemy is there on the screen, perhaps behind cover
    Never = 3,     // the tap throws at nothing, or its knife could strike a hostage
};

// What a look at the enemies needs from the scene, found once per look.
struct Aim {
    const Camera& camera;
    int mask;                  // the layers the touch input's cast meets
    const Transform* hand;     // where knives leave from; none: only the cast counts
    std::vector<const Hostage*> hostages;   // the living ones, whom no knife may come near
};

float DistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-8f), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

// A knife thrown at `target` flies from the hand through it and, should it miss, on: it must pass
// no hostage's body on the whole way.
bool Endangers(const Aim& look, const glm::vec3& target) {
    const glm::vec3 from = look.hand ? look.hand->position() : look.camera.transform()->position();
    const glm::vec3 way = target - from;
    if (glm::dot(way, way) < 1e-6f) return false;
    const glm::vec3 end = from + glm::normalize(way) * kKnifeReach;
    for (const Hostage* hostage : look.hostages) {
        const Transform* body = hostage->transform();
        const float height = body->lossyScale().y;
        for (float y : {0.3f, 0.7f, 1.1f, 1.5f, 1.8f})
            if (DistanceToSegment(body->position() + body->up() * (y * height), from, end) < kHostageClearance)
                return true;
    }
    return false;
}

// Cover a knife breaks (a crate, a glass pane): hitting it is as good as hitting what hides behind.
bool IsBreakableCover(const Collider* collider) {
    const Interactable* prop = collider ? collider->GetComponentInParent<Interactable>() : nullptr;
    return prop && !prop->broken() && !prop->isGlassFloor;
}

// The touch input's cast along a tap's ray, as it finds the tapped world point.
bool TapCast(const Aim& look, const Ray& ray, RaycastHit& hit) {
    return Physics::SphereCast(ray.origin, UserInput::tapRadius, ray.direction, hit, Physics::Infinity, look.mask);
}

// The knife's way from the hand to `point` is free, or meets first what `accepts` takes; with no
// hand, only the cast counts.
template <class Accepts> bool HandReaches(const Aim& look, const glm::vec3& point, Accepts accepts) {
    if (!look.hand) return true;
    const glm::vec3 way = point - look.hand->position();
    const float length = glm::length(way);
    RaycastHit first;
    return length < 1e-3f || !Physics::Raycast(look.hand->position(), way / length, first, length, look.mask) ||
           accepts(first.collider);
}

// How sure a tap at `point`, aimed at `aim` on the enemy, is to reach it. The cast stops a little
// past the aim: a farther first hit cannot be the enemy.
Reach TapReach(const Aim& look, glm::vec2 point, const glm::vec3& aim, const Enemy& enemy) {
    const Ray ray = look.camera.ScreenPointToRay(glm::vec3(point, 0.0f));
    RaycastHit hit;
    if (!TapCast(look, ray, hit) || Endangers(look, hit.point)) return Reach::Never;
    const auto strikes = [&enemy](const Collider* c) { return IsPartOf(c, enemy) || IsBreakableCover(c); };
    if (hit.distance > glm::distance(ray.origin, aim) + kCastBeyondAim || !strikes(hit.collider)) return Reach::OnScreen;
    return HandReaches(look, hit.point, strikes) ? Reach::Clear : Reach::Seen;
}

// A tap at `point` surely strikes the prop `owns` accepts: the cast and the knife's way from the
// hand both meet it first, and no hostage is near the knife's line.
template <class Owns> bool StrikesProp(const Aim& look, glm::vec2 point, Owns owns) {
    RaycastHit hit;
    const Ray ray = look.camera.ScreenPointToRay(glm::vec3(point, 0.0f));
    return TapCast(look, ray, hit) && owns(hit.collider) && !Endangers(look, hit.point) && HandReaches(look, hit.point, owns);
}

// A prop shot that takes out enemies: how many, and where to tap.
struct PropShot {
    int enemies = 0;
    glm::vec2 point{0.0f};
};

template <class Owns>
void ConsiderProp(const Aim& look, int enemies, std::initializer_list<glm::vec3> aims, Owns owns, PropShot& best) {
    if (enemies <= best.enemies) return;
    for (const glm::vec3& aim : aims) {
        const glm::vec3 screen = look.camera.WorldToScreenPoint(aim);
        const glm::vec2 point(screen);
        if (!OnScreen(screen) || OverUI(point) || !StrikesProp(look, point, owns)) continue;
        best = {enemies, point};
        return;
    }
}

bool InBlast(const ExplosionItem& item, const Enemy& enemy) {
    return glm::distance(enemy.PelvisPosition(), item.transform()->position()) < item.explosionRadius;
}

// The enemies an item's blast takes out. A bomb of a row sets the whole row off, so it counts every
// bomb's blast; a row already going off is left to its chain.
int CaughtByBlast(const ExplosionItem& item, const std::vector<const Enemy*>& enemies) {
    const BombsTrap* row = item.type == ExplosionItem::Type::Trap ? item.GetComponentInParent<BombsTrap>() : nullptr;
    if (item.type == ExplosionItem::Type::Trap && (!row || row->isDetected())) return 0;
    return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [&](const Enemy* e) {
        if (!row) return InBlast(item, *e);
        return std::any_of(row->bombs.begin(), row->bombs.end(),
                           [e](const Handle<ExplosionItem>& bomb) { return bomb && InBlast(*bomb, *e); });
    }));
}

// The enemies a hanging weight lands on: those standing under its block.
int CaughtByWeight(const WeightTrap& weight, const std::vector<const Enemy*>& enemies) {
    const glm::vec3 at = weight.rg->transform()->position();
    return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [&](const Enemy* e) {
        const glm::vec3 offset = e->PelvisPosition() - at;
        return glm::length(glm::vec2(offset.x, offset.z)) < kWeightReach && offset.y < 0.0f;
    }));
}

// The barrel, bomb, glass floor or weight's holder whose blast or fall takes out the most living
// enemies, if a tap surely reaches it.
std::optional<glm::vec2> PropShotPoint(const Aim& look, const std::vector<const Enemy*>& enemies) {
    PropShot best;
    for (const ExplosionItem* item : FindObjectsOfType<ExplosionItem>()) {
        const glm::vec3 centre = item->transform()->position();
        const int caught = CaughtByBlast(*item, enemies);
        const Collider* body = item->GetComponentInChildren<Collider>();
        const glm::vec3 aim = body ? body->transform()->position() : centre;
        ConsiderProp(look, caught, {aim}, [item](const Collider* c) {
            return c && c->GetComponentInParent<ExplosionItem>() == item;
        }, best);
    }
    for (const Interactable* glass : FindObjectsOfType<Interactable>()) {
        if (!glass->isGlassFloor || glass->broken() || !glass->box) continue;
        const Transform* box = glass->box->transform();
        const glm::vec3 half = box->lossyScale() * 0.5f;
        const int standing = static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [&](const Enemy* e) {
            const glm::vec3 local = glm::inverse(box->rotation()) * (e->PelvisPosition() - box->position());
            return std::abs(local.x) < half.x && std::abs(local.z) < half.z && local.y > 0.0f &&
                   local.y < kStandingHeight;
        }));
        const glm::vec3 c = box->position(), x = box->right() * half.x * 0.6f, z = box->forward() * half.z * 0.6f;
        ConsiderProp(look, standing, {c, c - z, c + x, c - x, c + z}, [glass](const Collider* col) {
            return col && col->GetComponentInParent<Interactable>() == glass;
        }, best);
    }
    for (const WeightTrap* weight : FindObjectsOfType<WeightTrap>()) {
        const Interactable* holder = weight->GetComponentInChildren<Interactable>();
        if (!weight->isActive || !weight->rg || !holder || holder->broken() || !holder->box) continue;
        ConsiderProp(look, CaughtByWeight(*weight, enemies), {holder->box->transform()->position()},
                     [holder](const Collider* c) { return c && c->GetComponentInParent<Interactable>() == holder; }, best);
    }
    if (best.enemies == 0) return std::nullopt;
    return best.point;
}

// For each reach, the first aim point of the enemy's (in their order) that a tap reaches so surely.
struct EnemyAim {
    std::optional<glm::vec2> point[3];
    glm::vec3 aim[3];
};

EnemyAim AimAt(const Aim& look, const Enemy& enemy, bool headFirst) {
    EnemyAim best;
    for (const glm::vec3& aim : AimPoints(enemy, headFirst)) {
        const glm::vec3 screen = look.camera.WorldToScreenPoint(aim);
        const glm::vec2 point(screen);
        if (!OnScreen(screen) || OverUI(point)) continue;
        const Reach reach = TapReach(look, point, aim, enemy);
        for (int r = static_cast<int>(reach); r <= static_cast<int>(Reach::OnScreen); ++r)
            if (!best.point[r]) {
                best.point[r] = point;
                best.aim[r] = aim;
            }
        if (best.point[0]) break;   // a clear one settles every reach
    }
    return best;
}

// Where the weapon's projectiles leave from: a booster gun's muzzle, else the hand.
const Transform* LaunchOrigin(const WeaponHandler* weapon) {
    if (!weapon) return nullptr;
    const bool shoots = weapon->currentWeaponMode == WeaponMode::weapon_shot || weapon->currentWeaponMode == WeaponMode::hands_shot;
    if (shoots && weapon->weaponBulletStart) return weapon->weaponBulletStart.get();
    return weapon->shellSpawnPoint ? weapon->shellSpawnPoint->transform() : nullptr;
}

// A frozen, shocked or disintegrating enemy dies by itself: another shot at it is wasted.
bool Doomed(const Enemy& enemy) {
    const TypeCondition running = enemy.condition ? enemy.condition->typeCondition : TypeCondition::None;
    return running == TypeCondition::Freeze || running == TypeCondition::Shocked || running == TypeCondition::Thanos;
}

// Leads a drone by its flight while the knife is on its way: its speed from the last look, over the
// throw delay and the knife's flight to it.
glm::vec3 LeadDrone(const GameObject& drone, const glm::vec3& eye, const WeaponHandler* weapon) {
    const glm::vec3 now = drone.transform()->position();
    const double since = Time::time - state.dronesSeenAt;
    for (const DroneSighting& seen : state.drones) {
        if (seen.drone.get() != &drone || since <= 0.0 || since > 0.5) continue;
        const glm::vec3 velocity = (now - seen.position) / static_cast<float>(since);
        const float speed = weapon && weapon->speedShell > 0.0f ? weapon->speedShell : 40.0f;
        const float flight = (weapon ? weapon->delayThrow : 0.0f) + glm::distance(eye, now) / speed;
        return now + velocity * flight;
    }
    return now;
}

// Where to tap to knock down the nearest drone in sight, ahead of it by its flight.
std::optional<glm::vec2> DronePoint(const Aim& look, const Level& level, const WeaponHandler* weapon) {
    const glm::vec3 eye = look.camera.transform()->position();
    std::optional<glm::vec2> best;
    float bestDistance = 0.0f;
    std::vector<DroneSighting> seen;
    for (const auto& drone : level.allDrones) {
        if (!drone) continue;
        seen.push_back({drone, drone->transform()->position()});
        if (!Noticed(drone.get())) continue;
        const glm::vec3 aim = LeadDrone(*drone, eye, weapon);
        const glm::vec3 screen = look.camera.WorldToScreenPoint(aim);
        const float distance = glm::distance(eye, aim);
        if (!OnScreen(screen) || OverUI(glm::vec2(screen)) || (best && distance >= bestDistance)) continue;
        RaycastHit hit;
        const glm::vec3 way = aim - eye;
        if (Physics::Raycast(eye, way / distance, hit, distance, look.mask) && hit.collider &&
            !hit.collider->transform()->IsChildOf(drone->transform()))
            continue;   // cover in the way
        best = glm::vec2(screen);
        bestDistance = distance;
    }
    state.drones = std::move(seen);
    state.dronesSeenAt = Time::time;
    return best;
}

// Inside one of the trap's trigger boxes (a fan's air stream, a flame volume), in the box's own
// axes, or standing on it: a volume that rises from under the floor when fired reaches up to kTrapReach
// above its resting top.
bool InTriggerBox(const Trap& trap, const glm::vec3& point) {
    std::vector<TrapTrigger*> triggers;
    trap.GetComponentsInChildren(triggers, true);
    for (const TrapTrigger* trigger : triggers) {
        const BoxCollider* box = trigger->GetComponent<BoxCollider>();
        if (!box) continue;
        const Transform* t = box->transform();
        const glm::vec3 scale = t->lossyScale();
        const glm::vec3 local = glm::inverse(t->rotation()) * (point - t->position()) / scale - box->center;
        const glm::vec3 half = box->size * 0.5f;
        if (std::abs(local.x) < half.x && std::abs(local.z) < half.z && local.y > -half.y &&
            local.y < half.y + kTrapReach / scale.y)
            return true;
    }
    return false;
}

// A trap reaches what stands near it or inside one of its trigger boxes.
bool InTrapReach(const Trap& trap, const glm::vec3& point) {
    const glm::vec3 offset = point - trap.transform()->position();
    return (glm::length(glm::vec2(offset.x, offset.z)) < kTrapReach && std::abs(offset.y) < kTrapReach) ||
           InTriggerBox(trap, point);
}

// A ready trap of the button has a living enemy where it reaches.
bool EnemyInTrapReach(const TrapActivator& button, const Level& level) {
    for (const auto& trap : button.traps) {
        if (!trap || !trap->isReady) continue;
        for (const auto& enemy : level.allEnemies)
            if (enemy && !enemy->dead && Noticed(enemy->gameObject()) && InTrapReach(*trap, enemy->PelvisPosition()))
                return true;
    }
    return false;
}

// Where to tap to press a released trap button in plain sight whose trap would catch an enemy.
std::optional<glm::vec2> TrapPoint(const Aim& look, const Level& level) {
    const glm::vec3 eye = look.camera.transform()->position();
    for (const TrapActivator* button : FindObjectsOfType<TrapActivator>()) {
        if (button->isPressed() || !button->button) continue;
        if (!EnemyInTrapReach(*button, level)) continue;
        const glm::vec3 aim = button->button->transform()->position();
        const glm::vec3 screen = look.camera.WorldToScreenPoint(aim);
        if (!OnScreen(screen) || OverUI(glm::vec2(screen)) || Endangers(look, aim)) continue;
        const float distance = glm::distance(eye, aim);
        RaycastHit hit;
        if (Physics::Raycast(eye, (aim - eye) / distance, hit, distance + kCastBeyondAim, look.mask) && hit.collider &&
            !hit.collider->transform()->IsChildOf(button->transform()))
            continue;   // cover in the way
        return glm::vec2(screen);
    }
    return std::nullopt;
}

// Where to tap to fire a loaded bazooka: at the boss.
std::optional<glm::vec2> RocketPoint(const Camera& camera, const WeaponHandler* weapon) {
    const HelicopterBoss* boss = HelicopterBoss::instance.get();
    if (!weapon || weapon->currentWeaponMode != WeaponMode::boss_kill_cutscene || !weapon->currentShellBooster ||
        !weapon->readyToThrow || !weapon->canThrow || !boss || boss->dead || !Noticed(boss->gameObject()))
        return std::nullopt;
    const Transform* body = boss->graphic ? boss->graphic->transform() : boss->transform();
    const glm::vec3 screen = camera.WorldToScreenPoint(body->position());
    if (!OnScreen(screen) || OverUI(glm::vec2(screen))) return std::nullopt;
    return glm::vec2(screen);
}

void Tap(glm::vec2 point, float wait) {
    state.pointer->Tap(point);
    state.nextTap = Time::unscaledTime + (Human() ? std::max(wait, Autoplay::humanTapInterval) : wait);
}

} // namespace

void Autoplay::Step() {
    if (mode == Mode::Off) {
        state.pointer.reset();
        return;
    }
    // Its looks change nothing in the run, which therefore replays the same from its taps alone.
    const Physics::Onlooker onlooker;
    if (!state.pointer) {
        state.pointer = std::make_unique<ScriptedPointer>();
        state.aimError.seed(seed);
    }
    if (Human()) WatchTargets();
    if (!state.pointer->idle() || Time::unscaledTime < state.nextTap) return;
    if (VisitShop()) return;
    if (const Button* button = NextButton()) {
        const UIManager* ui = UIManager::instance.get();
        if (ui && button == ui->settingsButton.get()) state.settingsSeen = true;
        Tap(CentreOf(*button), buttonRetryTime);
        return;
    }
    if (mode == Mode::Idle) return;
    if (const auto target = ThrowPoint()) Tap(Human() ? HumanTap(*target) : *target, throwInterval);
    else state.nextTap = Time::unscaledTime + throwInterval;   // nothing in reach: look again a little later
}

void Autoplay::Reset() { state = State{}; }

std::optional<glm::vec2> Autoplay::ButtonToPress() {
    if (const Button* button = NextButton()) return CentreOf(*button);
    return std::nullopt;
}

const Button* Autoplay::NextButton() {
    // An ad over the game is waited out, then closed.
    if (const TestAdScreen* ad = TestAdScreen::instance.get(); ad && ad->adOnScreen())
        return IsReady(ad->closeButton.get()) ? ad->closeButton.get() : nullptr;
    const UIManager* ui = UIManager::instance.get();
    if (!ui) {   // the boot screen: its consent panel, if it asks
        const Loading* boot = FindObjectOfType<Loading>();
        return boot && boot->waitForGdpr && IsReady(boot->agreeButton.get()) ? boot->agreeButton.get() : nullptr;
    }
    if (ui->blackFadeAlpha() > kFadedOut) return nullptr;
    // Screens later in the scene draw over earlier ones: the last ready one is on top.
    const std::vector<UIScreen*> screens = FindObjectsOfType<UIScreen>();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        const Button* button = (*it)->MainButton();
        if (IsReady(button)) return button;
    }
    if (!ui->startMenu || !ui->startMenu->gameObject()->activeInHierarchy()) return nullptr;
    if (!state.settingsSeen && IsReady(ui->settingsButton.get())) return ui->settingsButton.get();
    return IsReady(ui->startButton.get()) ? ui->startButton.get() : nullptr;
}

namespace {

struct ShopPageRef {
    int category = 0;
    int page = 0;
};

// The first page a purchase can be made on with the coins held.
std::optional<ShopPageRef> AffordablePage(UIShop& shop) {
    const ICurrency* wallet = shop.wallet();
    const int coins = wallet ? wallet->GetMoneys(false, MoneyType::MainCurrency) : 0;
    for (size_t c = 0; c < shop.categories.size(); ++c) {
        const auto& pages = shop.categories[c].pages;
        for (size_t p = 0; p < pages.size(); ++p) {
            if (pages[p].buttonsType == UIShop::ButtonsType::Hidden || pages[p].GetActualPrice() > coins) continue;
            for (const UIShopSlot* slot : shop.GetPageSlots(static_cast<int>(c), static_cast<int>(p)))
                if (slot->IsAvailableToBuy()) return ShopPageRef{static_cast<int>(c), static_cast<int>(p)};
        }
    }
    return std::nullopt;
}

const Button* ButtonOf(const Handle<UIPerfectButton>& perfect) { return perfect ? perfect->button.get() : nullptr; }

} // namespace

bool Autoplay::VisitShop() {
    UIManager* ui = UIManager::instance.get();
    UIShop* shop = ui ? ui->shop.get() : nullptr;
    if (!shop || !shop->shopFullyLoaded || ui->blackFadeAlpha() > kFadedOut) return false;
    if (state.shopSeen.get() != shop) {
        state.shopSeen = shop;
        state.shopDone = false;
        state.shopOpened = false;
    }
    if (!shop->gameObject()->activeSelf()) {
        if (state.shopDone || !ui->startMenu || !ui->startMenu->gameObject()->activeInHierarchy()) return false;
        if (!AffordablePage(*shop)) {
            state.shopDone = true;
            return false;
        }
        if (!IsReady(ui->shopButton.get())) return false;
        Tap(CentreOf(*ui->shopButton), buttonRetryTime);
        if (!state.shopOpened) state.shopOpenedAt = Time::unscaledTime;
        state.shopOpened = true;
        return true;
    }
    if (shop->isRunning || !shop->isInteractable) return true;   // the roulette plays
    // A visit that gets nowhere (a control out of reach) ends like one with nothing to buy.
    const bool overlong = Time::unscaledTime - state.shopOpenedAt > kShopVisitLimit;
    const std::optional<ShopPageRef> target = shop->lastBuy || overlong ? std::nullopt : AffordablePage(*shop);
    if (!target) {
        state.shopDone = true;
        if (IsReady(shop->exitButton.get())) Tap(CentreOf(*shop->exitButton), buttonRetryTime);
        return true;
    }
    if (shop->currentCategory != target->category) {
        const auto& tab = shop->tabs[static_cast<size_t>(target->category)];
        if (tab && IsReady(tab->button.get())) Tap(CentreOf(*tab->button), buttonRetryTime);
        return true;
    }
    if (shop->currentPage != target->page) {
        // A swipe across the pages, towards the target: right to left shows the next page.
        const glm::vec2 centre = CentreOf(*shop->scroll);
        const float way = (target->page > shop->currentPage ? -0.25f : 0.25f) * Canvas::screenSize().x;
        state.pointer->Drag(centre, centre + glm::vec2(way, 0.0f), 8);
        state.nextTap = Time::unscaledTime + buttonRetryTime;
        return true;
    }
    if (const Button* buy = ButtonOf(shop->buyButton); IsReady(buy)) Tap(CentreOf(*buy), buttonRetryTime);
    return true;
}

bool Autoplay::IsReady(const Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    const GameObject* go = button->gameObject();
    if (CanvasGroup::CombinedAlpha(go) < kFadedIn) return false;
    if (button->transform()->lossyScale().x < kPoppedIn) return false;
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(CentreOf(*button), hits);
    return !hits.empty() && IsDescendant(hits.front().gameObject, go);
}

std::optional<glm::vec2> Autoplay::ThrowPoint() {
    const User* user = User::instance.get();
    Level* level = Level::instance.get();
    const Camera* camera = UIManager::instance ? UIManager::instance->gameCamera() : Camera::main();
    if (!user || !user->gameIsRunning || !level || !camera) return std::nullopt;
    if (state.level.get() != level || level->countKillEnemy() != state.killsSeen) {
        state.level = level;
        state.killsSeen = level->countKillEnemy();
        state.lastKill = Time::time;
    }
    // Each while without a kill changes the aim: heads or bodies first in turn, then the next enemy
    // in reach; after longer, taps that might not reach are tried too.
    const int attempt = static_cast<int>((Time::time - state.lastKill) / timePerAim);
    const bool headFirst = attempt % 2 == 0;
    const Reach loosest = attempt >= 2 * aimsBeforeAnyTap ? Reach::OnScreen
                        : attempt >= aimsBeforeAnyTap    ? Reach::Seen
                                                         : Reach::Clear;
    const glm::vec3 eye = camera->transform()->position();
    const UserInput* input = FindObjectOfType<UserInput>();
    const WeaponHandler* weapon = FindObjectOfType<WeaponHandler>();
    Aim look{*camera, input ? input->inputLayerMask.value : Physics::AllLayers, LaunchOrigin(weapon), {}};
    for (const Hostage* hostage : FindObjectsOfType<Hostage>())
        if (!hostage->isDead) look.hostages.push_back(hostage);
    if (level->stageType == StageType::BossStage) {
        if (const auto rocket = RocketPoint(*camera, weapon)) return rocket;
        if (const auto drone = DronePoint(look, *level, weapon)) return drone;
    }
    std::vector<const Enemy*> living;
    for (const auto& handle : level->allEnemies)
        if (const Enemy* enemy = handle.get(); enemy && !enemy->dead && !Doomed(*enemy) && Noticed(enemy->gameObject()))
            living.push_back(enemy);
    // A trap is the first try at a group, never a second: a button the knives miss is left. The
    // try comes after a kill or once the fighter stops at the next group.
    if (glm::distance(eye, state.eyeAt) > kWalkingStep) state.stoppedAt = Time::time;
    state.eyeAt = eye;
    if (Time::time - std::max(state.lastKill, state.stoppedAt) < timePerAim)
        if (const auto trap = TrapPoint(look, *level)) return trap;
    if (const auto shot = PropShotPoint(look, living)) return shot;
    struct Candidate {
        float distance;
        glm::vec2 point;
    };
    std::vector<EnemyAim> aims;
    for (const Enemy* enemy : living) aims.push_back(AimAt(look, *enemy, headFirst));
    for (int reach = 0; reach <= static_cast<int>(loosest); ++reach) {
        std::vector<Candidate> candidates;
        for (const EnemyAim& aim : aims)
            if (aim.point[reach]) candidates.push_back({glm::distance(eye, aim.aim[reach]), *aim.point[reach]});
        if (candidates.empty()) continue;
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        return candidates[(attempt / 2) % candidates.size()].point;
    }
    return std::nullopt;
}
