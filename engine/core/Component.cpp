/*
 * Drives a component's life cycle from its object's activity and its own enabled flag. Activate,
 * Deactivate and SetEnabled all go through EnableNow and DisableNow, where one flag keeps OnEnable
 * and OnDisable strictly alternating.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }
std::string Component::TypeName() const { return ComponentRegistry::NameOf(*this); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake or on an inactive object only the flag changes; Activate reads it later.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled) EnableNow();
    else DisableNow();
}

void Component::Activate() {
    if (!awoken_) {
        // Set before the call, so a nested activation cannot run Awake twice.
        awoken_ = true;
        Awake();
        if (!gameObject_->activeInHierarchy()) return;   // Awake deactivated its own object
    }
    if (enabled_) EnableNow();
}

void Component::Deactivate() {
    if (enableCalled_) DisableNow();
    // Happens even when the component is disabled, since disabling alone leaves its routines
    // running.
    if (auto* b = dynamic_cast<Behaviour*>(this)) b->StopAllCoroutines();
}

void Component::EnableNow() {
    if (enableCalled_) return;
    enableCalled_ = true;
    OnEnable();
    // Start is queued only for a behaviour that has not started, so enabling it again later does
    // not repeat it.
    if (auto* b = dynamic_cast<Behaviour*>(this); b && !b->started_ && gameObject_->scene())
        gameObject_->scene()->QueueStart(b);
}

void Component::DisableNow() {
    if (!enableCalled_) return;
    enableCalled_ = false;
    OnDisable();
}

} // namespace engine
