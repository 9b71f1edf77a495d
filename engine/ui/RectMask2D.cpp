/*
 * Joins its RectTransform's parts while it exists, which makes the mask reachable without a
 * component search.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(RectMask2D);

void RectMask2D::Awake() { RectTransform::AttachPart(this); }

void RectMask2D::OnDestroy() { RectTransform::DetachPart(this); }

} // namespace engine
