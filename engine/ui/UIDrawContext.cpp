/*
 * Moves a graphic's mesh from local units to screen positions in place, flattens z to 0 and hands
 * it to the draw list.
 */
#include "engine/ui/UIDrawContext.h"

namespace engine {

void UIDrawContext::Submit(const Texture* texture) {
    if (mesh.indices.empty()) return;
    const glm::mat3& m = placement.localToScreen;
    for (DynamicVertex& v : mesh.vertices) v.position = glm::vec3(glm::vec2(m * glm::vec3(glm::vec2(v.position), 1.0f)), 0.0f);
    list.AddTriangles(mesh.vertices, mesh.indices, texture);
    mesh.Clear();
}

} // namespace engine
