#pragma once
#include <glm/mat3x3.hpp>
#include "engine/render/DrawList2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

// What a graphic needs to draw itself: where its rectangle is on the screen, how faded it is by
// the groups above it, the canvas's scale and the list being filled.
struct UIDrawContext {
    DrawList2D& list;
    RectTransform::Placement placement;
    float alpha = 1.0f;       // product of the canvas groups above, 0..1
    float scaleFactor = 1.0f; // px per canvas unit
    UIMesh& mesh;             // scratch mesh, empty when a graphic's Draw starts

    // Places the mesh on the screen and appends it to the list; the mesh is emptied.
    void Submit(const Texture* texture);
};

} // namespace engine
