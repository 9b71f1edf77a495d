#pragma once
#include <glm/vec2.hpp>
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;
class Texture;
struct UIDrawContext;
struct UIMesh;

// The base of everything the UI draws in an element's rectangle (images, text, 3D views), and of
// what the pointer can hit: a graphic with raycastTarget catches the pointer for its object and the
// handlers above it.
class Graphic : public Component {
public:
    Color color = Color::White();  // multiplied with the sprite or glyphs
    bool raycastTarget = true;     // the pointer hits this graphic's rectangle

    // Press feedback of a selectable, multiplying color (not authored).
    Color tint = Color::White();

    // Adds this graphic to the frame's list; the default draws PopulateMesh with mainTexture.
    virtual void Draw(UIDrawContext& context);
    // The triangles in the rectangle (local units); the default fills it with one colour.
    virtual void PopulateMesh(UIMesh& mesh, const Rect& rect, uint32_t packedColor) const;
    virtual const Texture* mainTexture() const { return nullptr; }
    // The size the element would like in a layout, units (a sprite's or a text's own size).
    virtual glm::vec2 preferredSize() const { return {0.0f, 0.0f}; }

    // color × tint, faded by alpha.
    Color FinalColor(float alpha) const;
    RectTransform* rectTransform() const;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
