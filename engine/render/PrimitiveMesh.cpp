/*
 * Builds the vertices, normals, UVs and triangles of the built-in shapes in code and keeps one
 * shared mesh per shape. Each shape function fills a fresh MeshBuilder: round shapes turn a
 * profile about the y axis with Lathe and close flat ends with Disc, while flat-sided ones place
 * their corners directly. Build then hands the arrays to a Mesh. Vertices must be added before the
 * triangles that index them, because Triangle reads their positions and normals to choose the
 * winding.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace engine {

namespace {

// A ring takes kSegments + 1 vertices, 17 here, because its first and last share a place.
constexpr int kSegments = 16; // around the y axis
// Hemisphere halves this, so keep it even: 12 gives 6 steps from equator to pole.
constexpr int kRings = 12;    // pole to pole on a sphere

// Indexed by the value of PrimitiveType, so the order must match the enum.
constexpr std::array<std::string_view, 7> kNames{"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad", "Cone"};

// Collects vertices and triangles; each triangle is turned to face along its vertices' normals,
// and triangles without area (at poles and apexes) are dropped.
class MeshBuilder {
public:
    // Returns the index to pass to Triangle. The normal may have any length except zero, which
    // cannot be normalised.
    uint32_t Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        positions.push_back(position);
        normals.push_back(glm::normalize(normal));
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        // The length of n is twice the triangle's area, so the test below compares a squared
        // length.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(n, n) < 1e-12f) return;
        const glm::vec3 facing = normals[a] + normals[b] + normals[c];
        // Swapping two corners reverses the winding, so callers may list corners in either
        // direction.
        if (glm::dot(n, facing) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // The corners must follow the outline in order, either way round; the split runs from a to c.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Grid of rows × columns vertices already added from index `first`, row after row.
    void GridTriangles(uint32_t first, int rows, int columns) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                // With 17 columns, r = 1 and c = 2 give first + 19, and the vertex in the next row
                // is first + 36.
                const uint32_t i = first + static_cast<uint32_t>(r * columns + c);
                const uint32_t down = i + static_cast<uint32_t>(columns);
                QuadFace(i, i + 1, down + 1, down);
            }
    }

    // Gives the arrays away, so a builder serves for one Build only.
    Mesh Build(PrimitiveType type) {
        Mesh mesh{std::string(PrimitiveTypeName(type))};
        mesh.SetVertices(std::move(positions));
        mesh.SetNormals(std::move(normals));
        mesh.SetUVs(std::move(uvs));
        mesh.SetTriangles(std::move(indices));
        return mesh;
    }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
};

// A point of a profile turned about the y axis: distance from the axis, height, and the outward
// normal in the (radial, y) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
    float v;
};

void Lathe(MeshBuilder& b, const std::vector<ProfilePoint>& profile) {
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (const auto& p : profile)
        for (int s = 0; s <= kSegments; ++s) {
            // s = 0 and s = kSegments meet at the same place with u = 0 and u = 1; sharing one
            // vertex would squeeze the whole texture backwards into the last segment.
            const float u = static_cast<float>(s) / kSegments;
            const float angle = u * glm::two_pi<float>();
            const float cx = std::cos(angle), cz = std::sin(angle);
            b.Vertex({p.radius * cx, p.y, p.radius * cz}, {p.normal.x * cx, p.normal.y, p.normal.x * cz}, {u, p.v});
        }
    b.GridTriangles(first, static_cast<int>(profile.size()), kSegments + 1);
}

// The sign of facing sets the normal, and Triangle takes the winding from it, so one loop serves
// top and bottom. The rim has its own vertices, which keeps the edge to the side sharp.
void Disc(MeshBuilder& b, float radius, float y, float facing) {
    const uint32_t centre = b.Vertex({0.0f, y, 0.0f}, {0.0f, facing, 0.0f}, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (int s = 0; s <= kSegments; ++s) {
        const float angle = static_cast<float>(s) / kSegments * glm::two_pi<float>();
        const float cx = std::cos(angle), cz = std::sin(angle);
        b.Vertex({radius * cx, y, radius * cz}, {0.0f, facing, 0.0f}, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
    }
    for (int s = 0; s < kSegments; ++s)
        b.Triangle(centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s + 1));
}

// Half a sphere of the given radius around height yCentre, from the equator to the pole at `pole`
// (+1 top, −1 bottom), listed from the bottom up.
std::vector<ProfilePoint> Hemisphere(float radius, float yCentre, float pole, float vFrom, float vTo) {
    std::vector<ProfilePoint> points;
    const int rings = kRings / 2;
    for (int r = 0; r <= rings; ++r) {
        // The bottom half runs t backwards so that heights still rise: with pole = −1, r = 0 gives
        // t = 1 (the pole) and r = 6 gives t = 0 (the equator).
        const float t = static_cast<float>(pole > 0 ? r : rings - r) / rings; // 0 equator, 1 pole
        const float phi = t * glm::half_pi<float>();
        const float c = std::cos(phi), s = std::sin(phi) * pole;
        // v rises with height too: a bottom half from 0 to 0.25 gets 0.25 − 0.25 · 1 = 0 at its
        // pole and 0.25 at its equator.
        const float v = pole > 0 ? vFrom + (vTo - vFrom) * t : vTo - (vTo - vFrom) * t;
        points.push_back({radius * c, yCentre + radius * s, {c, s}, v});
    }
    return points;
}

Mesh Cube() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            // The remainder wraps to the other two axes: for axis = 1, u runs along z and v along
            // x.
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const uint32_t first = static_cast<uint32_t>(b.positions.size());
            for (int corner = 0; corner < 4; ++corner) {
                // Corners 0 to 3 go (−, −), (+, −), (+, +), (−, +), the outline order QuadFace
                // needs.
                const float cu = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
                const float cv = corner >= 2 ? 0.5f : -0.5f;
                b.Vertex(n * 0.5f + u * cu + v * cv, n, {cu + 0.5f, cv + 0.5f});
            }
            b.QuadFace(first, first + 1, first + 2, first + 3);
        }
    return b.Build(PrimitiveType::Cube);
}

Mesh Sphere() {
    MeshBuilder b;
    auto profile = Hemisphere(0.5f, 0.0f, -1.0f, 0.0f, 0.5f);
    auto top = Hemisphere(0.5f, 0.0f, 1.0f, 0.5f, 1.0f);
    // Skips the top half's equator, which the bottom half already ends with, leaving 7 + 6 = 13
    // rows.
    profile.insert(profile.end(), top.begin() + 1, top.end());
    Lathe(b, profile);
    return b.Build(PrimitiveType::Sphere);
}

Mesh Capsule() {
    MeshBuilder b;
    auto profile = Hemisphere(0.5f, -0.5f, -1.0f, 0.0f, 0.25f);
    auto top = Hemisphere(0.5f, 0.5f, 1.0f, 0.75f, 1.0f);
    // Both equators stay, at y = −0.5 and 0.5; the grid between them forms the straight side, with
    // v from 0.25 to 0.75.
    profile.insert(profile.end(), top.begin(), top.end());
    Lathe(b, profile);
    return b.Build(PrimitiveType::Capsule);
}

Mesh Cylinder() {
    MeshBuilder b;
    Lathe(b, {{0.5f, -1.0f, {1.0f, 0.0f}, 0.0f}, {0.5f, 1.0f, {1.0f, 0.0f}, 1.0f}});
    Disc(b, 0.5f, 1.0f, 1.0f);
    Disc(b, 0.5f, -1.0f, -1.0f);
    return b.Build(PrimitiveType::Cylinder);
}

Mesh Cone() {
    MeshBuilder b;
    // The side runs along (−0.5, 1) in (radial, y), and its dot product with (1, 0.5) is 0.
    const glm::vec2 slope = glm::normalize(glm::vec2(1.0f, 0.5f)); // outward normal of the side
    Lathe(b, {{0.5f, -0.5f, slope, 0.0f}, {0.0f, 0.5f, slope, 1.0f}});
    Disc(b, 0.5f, -0.5f, -1.0f);
    return b.Build(PrimitiveType::Cone);
}

Mesh Plane() {
    MeshBuilder b;
    constexpr int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            b.Vertex({(u - 0.5f) * 10.0f, 0.0f, (v - 0.5f) * 10.0f}, {0.0f, 1.0f, 0.0f}, {u, v});
        }
    b.GridTriangles(0, cells + 1, cells + 1);
    return b.Build(PrimitiveType::Plane);
}

Mesh Quad() {
    MeshBuilder b;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    // C++ leaves the order of these Vertex calls open, so corner indices may differ, but each call
    // returns its own index and the face comes out the same.
    b.QuadFace(b.Vertex({-0.5f, -0.5f, 0.0f}, n, {0.0f, 0.0f}), b.Vertex({0.5f, -0.5f, 0.0f}, n, {1.0f, 0.0f}),
               b.Vertex({0.5f, 0.5f, 0.0f}, n, {1.0f, 1.0f}), b.Vertex({-0.5f, 0.5f, 0.0f}, n, {0.0f, 1.0f}));
    return b.Build(PrimitiveType::Quad);
}

} // namespace

std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name) {
    // An alias for reading only: PrimitiveTypeName gives "Cube" back. Matching is exact, including
    // case.
    if (name == "Box") return PrimitiveType::Cube;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

Mesh CreatePrimitiveMesh(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
    case PrimitiveType::Cone: return Cone();
    // Leaves the switch for the return below, which also covers values outside the enum.
    case PrimitiveType::Cube: break;
    }
    return Cube();
}

std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, kNames.size()> cache;
    auto& slot = cache[static_cast<size_t>(type) % cache.size()];
    // Every caller gets this same object, so a change made through one pointer shows wherever the
    // shape is used.
    if (!slot) slot = std::make_shared<Mesh>(CreatePrimitiveMesh(type));
    return slot;
}

} // namespace engine
