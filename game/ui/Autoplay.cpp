#include "game/ui/Autoplay.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/character/UserInput.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/session/User.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

constexpr float kFadedIn = 0.99f;        // alpha from which a screen counts as shown
constexpr float kFadedOut = 0.01f;       // black-fade alpha below which the view counts as clear
constexpr float kPoppedIn = 0.9f;        // scale from which a popping button counts as there
constexpr float kScreenMargin = 0.04f;   // share of the screen kept clear of the edges when aiming

struct State {
    std::unique_ptr<ScriptedPointer> pointer;
    double nextTap = 0.0;      // unscaled time of the next possible tap
    double lastKill = 0.0;     // game time of the last kill seen (or of the level's start)
    int killsSeen = -1;
    const Level* level = nullptr;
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

// The enemy's part a throw aims at: the head first, then, after misses, the pelvis.
glm::vec3 AimPoint(const Enemy& enemy, bool head) {
    static const int headLayer = LayerMask::NameToLayer("EnemyHead");
    if (head)
        for (const auto& part : enemy.rgSegments)
            if (part && part->gameObject()->layer == headLayer) return part->transform()->position();
    return enemy.PelvisPosition();
}

bool IsPartOf(const Collider* collider, const Enemy& enemy) {
    return collider && collider->GetComponentInParent<Enemy>(true) == &enemy;
}

// Whether a tap at the screen point lands on the enemy: the touch input's cast from the camera
// meets it first, and so does the knife's straight way from the hand to the point met.
bool TapHits(const Camera& camera, glm::vec2 point, const Enemy& enemy) {
    const UserInput* input = FindObjectOfType<UserInput>();
    const int mask = input ? input->inputLayerMask.value : Physics::AllLayers;
    const Ray ray = camera.ScreenPointToRay(glm::vec3(point, 0.0f));
    RaycastHit hit;
    if (!Physics::SphereCast(ray.origin, UserInput::tapRadius, ray.direction, hit, Physics::Infinity, mask) ||
        !IsPartOf(hit.collider, enemy))
        return false;
    const WeaponHandler* weapon = FindObjectOfType<WeaponHandler>();
    if (!weapon || !weapon->shellSpawnPoint) return true;
    const glm::vec3 hand = weapon->shellSpawnPoint->transform()->position();
    const glm::vec3 way = hit.point - hand;
    const float length = glm::length(way);
    RaycastHit first;
    return length < 1e-3f || !Physics::Raycast(hand, way / length, first, length, mask) || IsPartOf(first.collider, enemy);
}

void Tap(glm::vec2 point, float wait) {
    state.pointer->Tap(point);
    state.nextTap = Time::unscaledTime + wait;
}

} // namespace

void Autoplay::Step() {
    if (mode == Mode::Off) {
        state.pointer.reset();
        return;
    }
    if (!state.pointer) state.pointer = std::make_unique<ScriptedPointer>();
    if (!state.pointer->idle() || Time::unscaledTime < state.nextTap) return;
    if (const auto button = ButtonToPress()) {
        Tap(*button, buttonRetryTime);
        return;
    }
    if (mode != Mode::Play) return;
    if (const auto target = ThrowPoint()) Tap(*target, throwInterval);
}

void Autoplay::Reset() { state = State{}; }

std::optional<glm::vec2> Autoplay::ButtonToPress() {
    const UIManager* ui = UIManager::instance.get();
    if (!ui || ui->blackFadeAlpha() > kFadedOut) return std::nullopt;
    if (ui->startMenu && ui->startMenu->gameObject()->activeInHierarchy()) {
        if (IsReady(ui->startButton.get())) return CentreOf(*ui->startButton);
        return std::nullopt;
    }
    // Screens later in the scene draw over earlier ones: the last ready one is on top.
    const std::vector<UIScreen*> screens = FindObjectsOfType<UIScreen>();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        const Button* button = (*it)->MainButton();
        if (IsReady(button)) return CentreOf(*button);
    }
    return std::nullopt;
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
    const Level* level = Level::instance.get();
    const Camera* camera = UIManager::instance ? UIManager::instance->gameCamera() : Camera::main();
    if (!user || !user->gameIsRunning || !level || !camera) return std::nullopt;
    if (level != state.level || level->countKillEnemy() != state.killsSeen) {
        state.level = level;
        state.killsSeen = level->countKillEnemy();
        state.lastKill = Time::time;
    }
    // After a while of misses at the heads, the bodies; after as long again, the next enemy in reach.
    const int attempt = static_cast<int>((Time::time - state.lastKill) / timePerAim);
    const bool head = attempt % 2 == 0;
    struct Candidate {
        float distance;
        glm::vec2 point;
    };
    std::vector<Candidate> candidates;
    const glm::vec3 eye = camera->transform()->position();
    for (const auto& handle : level->allEnemies) {
        const Enemy* enemy = handle.get();
        if (!enemy || enemy->dead) continue;
        const glm::vec3 aim = AimPoint(*enemy, head);
        const glm::vec3 screen = camera->WorldToScreenPoint(aim);
        const glm::vec2 point(screen);
        if (!OnScreen(screen) || OverUI(point) || !TapHits(*camera, point, *enemy)) continue;
        candidates.push_back({glm::distance(eye, aim), point});
    }
    if (candidates.empty()) return std::nullopt;
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    return candidates[(attempt / 2) % candidates.size()].point;
}
