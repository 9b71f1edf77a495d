/*
 * Replaces an animated character with its ragdoll double in one call: the camera is retargeted,
 * the pose is copied, the double is detached and shown, and the character is hidden last. The
 * blast and the extra push come after that swap, so they act on a double that already has its
 * pose. Missing references skip their own step and leave the others to run.
 */
#include "game/enemies/Ragdoll.h"

#include <algorithm>
#include <cctype>
#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/character/Player.h"

STEELWIND_COMPONENT(Ragdoll);

namespace {

constexpr float kEpicForce = 50.0f;     // m/s at the centre of the blast
constexpr float kEpicRadius = 10.0f;    // m
constexpr float kEpicUpwards = 1.0f;

bool IsBallHand(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "ballhand";
}

// The transform and everything under it, inactive ones too, in hierarchy order; hand-ball bones of
// the animated skeleton have no twin in the double.
void Collect(engine::Transform* t, bool skipBallHands, std::vector<engine::Transform*>& out) {
    // A skipped bone still has its children visited, so the list loses that single entry and the
    // bones after it keep their index.
    if (!skipBallHands || !IsBallHand(t->gameObject()->name)) out.push_back(t);
    for (engine::Transform* child : t->children()) Collect(child, skipBallHands, out);
}

} // namespace

void Ragdoll::EnableRagdoll(Player* player) {
    if (Follow* camera = Fighter::GameCamera(); camera && ragdollHip) camera->target = ragdollHip->transform();
    if (player && player->rg) player->rg->isKinematic = true;
    // Bones are paired by index, not by name, so both hierarchies need the same child order.
    // Parents come before their children: the poses are world poses, and a child's own write then
    // overrides whatever moving its parent did to it.
    if (originalHip && ragdollHip) {
        std::vector<engine::Transform*> from, to;
        Collect(originalHip.get(), true, from);
        Collect(ragdollHip->transform(), false, to);
        for (size_t i = 0; i < from.size() && i < to.size(); ++i)
            to[i]->SetPositionAndRotation(from[i]->position(), from[i]->rotation());
    }
    if (ragdoll) {
        // Detaching comes before the character is hidden, since a double still parented under it
        // would be hidden too.
        ragdoll->SetParent(nullptr, true);
        ragdoll->gameObject()->SetActive(true);
    }
    if (character) character->gameObject()->SetActive(false);
}

void Ragdoll::EpicRagdoll(Player* player, bool epic, std::optional<glm::vec3> additionalForce) {
    EnableRagdoll(player);
    if (!ragdollHip) return;
    engine::Transform* hip = ragdollHip->transform();
    if (epic) {
        // One metre behind the hip and half a metre below it, about 1.12 m away and well inside
        // the blast radius.
        const glm::vec3 centre = hip->position() - hip->forward() - glm::vec3(0.0f, 0.5f, 0.0f);
        ragdollHip->AddExplosionForce(kEpicForce, centre, kEpicRadius, kEpicUpwards, engine::ForceMode::VelocityChange);
    }
    if (additionalForce) ragdollHip->AddForce(*additionalForce, engine::ForceMode::VelocityChange);
}

void Ragdoll::ColorPlayer(const engine::Color& color) {
    if (graphicRender)
        if (engine::Material* m = graphicRender->material()) m->SetColor(color);
    if (!ragdoll) return;
    if (auto* renderer = ragdoll->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true))
        if (engine::Material* m = renderer->material()) m->SetColor(color);
}

void Ragdoll::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("graphicRender", graphicRender);
    v.Field("character", character);
    v.Field("ragdoll", ragdoll);
    v.Field("originalHip", originalHip);
    v.Field("ragdollHip", ragdollHip);
    v.Field("hands", hands);
}
