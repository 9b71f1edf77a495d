#include "engine/ui/RectMask2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(RectMask2D);

void RectMask2D::Awake() { RectTransform::Ensure(gameObject()); }

} // namespace engine
