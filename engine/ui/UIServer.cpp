/*
 * Walks the element trees of the root canvases to lay them out, draw them and find what lies under
 * a point. The three jobs share one walk: MakeNode runs an element's layout and works out its
 * placement, fade and clip from its parent's node, then a visitor sees the node before and after
 * its children. Parents come before children and canvases go by sortingOrder, so drawing runs back
 * to front and hits are reversed to put the front one first. Static hooks run input processing and
 * Render in their frame phases.
 */
#include "engine/ui/UIServer.h"

#include <algorithm>
#include <cmath>
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

// Built on first use, so the list exists even for a call made during static initialisation.
std::vector<Canvas*>& canvases() {
    static std::vector<Canvas*> list;
    return list;
}

// Initialising this constant is what installs the hooks; its value is unused.
[[maybe_unused]] const bool hooked = [] {
    Engine::AddHook(FramePhase::Input, &EventSystem::Process, UIServer::kInputHookOrder);
    Engine::AddHook(FramePhase::Render, &UIServer::Render, UIServer::kRenderHookOrder);
    return true;
}();

// An element as the walk reaches it, with what it inherits from above.
struct Node {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;  // enabled, or null
    RectTransform::Placement placement;
    float alpha = 1.0f;          // product of the canvas groups
    bool blocksRaycasts = true;  // every group above lets the pointer hit
    bool clipped = false;        // a mask above (or here) limits drawing and hits to `clip`
    Rect clip;                   // screen px
    bool masks = false;          // this element has the mask
    Rect maskRect;               // screen px covered by this element's mask
    float scaleFactor = 1.0f;    // the canvas's px per unit
};

template <class C> C* Enabled(C* c) { return c && c->enabled() ? c : nullptr; }

// Takes the box around the four transformed corners: a 100 by 100 square turned 45 degrees gives
// about 141 by 141.
Rect ScreenBounds(const RectTransform::Placement& p) {
    const glm::vec2 lo = p.rect.min(), hi = p.rect.max();
    const glm::vec2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    glm::vec2 min(INFINITY), max(-INFINITY);
    for (const glm::vec2& c : corners) {
        const glm::vec2 s = glm::vec2(p.localToScreen * glm::vec3(c, 1.0f));
        min = glm::min(min, s);
        max = glm::max(max, s);
    }
    return Rect::MinMax(min, max);
}

Rect Intersection(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    // Holding the upper corner at or above lo makes disjoint rectangles give an empty one: spans
    // 0..10 and 20..30 give 20..20.
    return Rect::MinMax(lo, glm::max(lo, glm::min(a.max(), b.max())));
}

// Fills the node of an element from its parent's (or, for a canvas, from the screen) and runs the
// element's layout before its children are reached.
Node MakeNode(GameObject* go, const RectTransform& rect, const Node* parent, const Canvas& canvas) {
    const RectTransform::Parts& parts = rect.parts();
    // Runs before the placement is worked out, so that a size it sets counts in this walk.
    if (auto* fitter = Enabled(parts.fitter)) fitter->Fit();
    Node node;
    if (parent) node = *parent;
    else node.scaleFactor = canvas.scaleFactor();
    node.gameObject = go;
    node.graphic = Enabled(parts.graphic);
    // The copy brought the parent's flag, which would make this element push the parent's mask
    // again.
    node.masks = false;
    node.placement = parent ? RectTransform::ChildPlacement(parent->placement, rect) : canvas.RootPlacement();
    if (const auto* group = Enabled(parts.canvasGroup)) {
        const float a = std::clamp(group->alpha, 0.0f, 1.0f);
        // Nested groups of 0.5 and 0.5 give 0.25; ignoreParentGroups starts afresh with the
        // group's own alpha.
        node.alpha = group->ignoreParentGroups ? a : node.alpha * a;
        node.blocksRaycasts = group->blocksRaycasts && (group->ignoreParentGroups || node.blocksRaycasts);
    }
    if (Enabled(parts.mask)) {
        node.masks = true;
        node.maskRect = ScreenBounds(node.placement);
        node.clip = node.clipped ? Intersection(node.clip, node.maskRect) : node.maskRect;
        node.clipped = true;
    }
    // Needs this element's placed rectangle, and must finish before Walk places the children.
    if (auto* layout = Enabled(parts.layoutGroup)) layout->Arrange(node.placement.rect);
    return node;
}

// Visits the element and its active descendants with RectTransforms, parents before children.
template <class Visitor>
void Walk(GameObject* go, const RectTransform& rect, const Node* parent, const Canvas& canvas, Visitor& visitor) {
    const Node node = MakeNode(go, rect, parent, canvas);
    visitor.Enter(node);
    for (const Transform* child : go->transform()->children()) {
        GameObject* c = child->gameObject();
        // A child that is inactive, or has no RectTransform, takes its whole subtree out of the
        // walk.
        if (!c->activeInHierarchy()) continue;
        if (const RectTransform* childRect = RectTransform::Of(c)) Walk(c, *childRect, &node, canvas, visitor);
    }
    visitor.Exit(node);
}

template <class Visitor> void WalkAll(Visitor& visitor) {
    for (Canvas* canvas : UIServer::RootCanvases())
        if (const RectTransform* rect = RectTransform::Of(canvas->gameObject())) Walk(canvas->gameObject(), *rect, nullptr, *canvas, visitor);
}

// Does nothing itself, since MakeNode already runs the fitters and layout groups.
struct LayoutVisitor {
    void Enter(const Node&) {}
    void Exit(const Node&) {}
};

struct DrawVisitor {
    DrawList2D& list;
    UIMesh mesh;

    void Enter(const Node& node) {
        // Comes before the early return so that a mask with no visible graphic still clips its
        // children and Exit has a matching pop.
        if (node.masks) list.PushClipRect({node.maskRect.x, node.maskRect.y, node.maskRect.width, node.maskRect.height});
        if (!node.graphic || node.alpha <= 0.0f) return;
        UIDrawContext context{list, node.placement, node.alpha, node.scaleFactor, mesh};
        node.graphic->Draw(context);
        // Drops what Draw left unsubmitted, as the next graphic expects an empty mesh.
        mesh.Clear();
    }
    void Exit(const Node& node) {
        if (node.masks) list.PopClipRect();
    }
};

// Collects hits in drawing order. Alpha isn't tested, so a fully faded graphic can still be hit.
struct RaycastVisitor {
    glm::vec2 point;
    std::vector<RaycastResult>& results;

    void Enter(const Node& node) {
        if (!node.blocksRaycasts || (node.clipped && !node.clip.Contains(point))) return;
        Graphic* graphic = node.graphic;
        if (!graphic || !graphic->raycastTarget) return;
        const glm::mat3& m = node.placement.localToScreen;
        // A placement flattened to no area, such as by a zero scale, has no inverse.
        if (std::fabs(glm::determinant(m)) < 1e-12f) return;
        const glm::vec2 local = glm::vec2(glm::inverse(m) * glm::vec3(point, 1.0f));
        if (node.placement.rect.Contains(local)) results.push_back({node.gameObject, graphic});
    }
    void Exit(const Node&) {}
};

} // namespace

void UIServer::Add(Canvas* canvas) {
    auto& list = canvases();
    if (std::find(list.begin(), list.end(), canvas) == list.end()) list.push_back(canvas);
}

void UIServer::Forget(Canvas* canvas) { std::erase(canvases(), canvas); }

std::vector<Canvas*> UIServer::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // A stable sort leaves canvases of equal sortingOrder in the order they were added.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void UIServer::UpdateLayout() {
    LayoutVisitor visitor;
    WalkAll(visitor);
}

void UIServer::BuildDrawList(DrawList2D& list) {
    DrawVisitor visitor{list, {}};
    WalkAll(visitor);
}

void UIServer::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    RaycastVisitor visitor{screenPoint, results};
    WalkAll(visitor);
    std::reverse(results.begin(), results.end());
}

void UIServer::Render() {
    // Without a render device the walk is skipped, and with it the layout it would have run.
    if (RenderServer::device()) BuildDrawList(RenderServer::overlay());
}

} // namespace engine
