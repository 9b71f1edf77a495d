#include "game/objects/TrapTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

STEELWIND_COMPONENT(TrapTrigger);

using namespace engine;

void TrapTrigger::OnTriggerEnter(Collider& other) {
    if (currentTrap && Listed(*other.gameObject())) currentTrap->TriggerEffect(other.gameObject());
}

// Glass struck off the prop layer is reported even when its layer is not listed (and twice when it is).
void TrapTrigger::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!currentTrap || !other) return;
    if (other->CompareTag("Glass") && other->layer != propLayer) currentTrap->TriggerEffect(other);
    if (currentTrap && Listed(*other)) currentTrap->TriggerEffect(other);
}

bool TrapTrigger::Listed(const GameObject& object) const { return (layerTrigger.value >> object.layer) & 1; }

void TrapTrigger::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("currentTrap", currentTrap);
    v.Field("layerTrigger", layerTrigger);
}
