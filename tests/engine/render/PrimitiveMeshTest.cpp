/*
 * Checks the primitive shapes and the Mesh class they are made of. One parameterised test builds
 * each listed shape and compares its size, normals and winding with a table; plain tests cover
 * which way the quad and plane face, the type names, JSON loading, and what a change or a copy
 * does to a mesh. No engine fixture is needed, since each test works on meshes it creates or asks
 * for itself.
 */
#include "engine/render/PrimitiveMesh.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

struct PrimitiveCase {
    PrimitiveType type;
    glm::vec3 extents; // half size
};

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, HasTheAuthoredSizeAndTrianglesFacingTheirNormals) {
    const Mesh mesh = CreatePrimitiveMesh(GetParam().type);
    ASSERT_FALSE(mesh.triangles().empty());
    ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
    ASSERT_EQ(mesh.uv().size(), mesh.vertices().size());
    const glm::vec3 extents = GetParam().extents;
    // Bounds hold half sizes, so the cube gives 0.5 on each axis and the flat plane gives 0 in y.
    // The failing axis is printed.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh.bounds().extents[axis], extents[axis], 1e-4f) << axis;
    EXPECT_NEAR(glm::length(mesh.bounds().center), 0.0f, 1e-4f);
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& t = mesh.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // With this winding the cross product points the way the face looks, and it is zero for a
        // degenerate triangle, so the strict comparison below rejects those too. The three vertex
        // normals are summed because they can differ on curved shapes.
        const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        ASSERT_GT(glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.0f) << "triangle " << i / 3;
    }
    for (const glm::vec3& normal : n) ASSERT_NEAR(glm::length(normal), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}},
                                           PrimitiveCase{PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}}),
                         [](const auto& info) { return std::string(PrimitiveTypeName(info.param.type)); });

TEST(PrimitiveMesh, QuadAndPlaneFaceTheWayContentExpects) {
    EXPECT_EQ(CreatePrimitiveMesh(PrimitiveType::Quad).normals().front(), glm::vec3(0, 0, -1));
    EXPECT_EQ(CreatePrimitiveMesh(PrimitiveType::Plane).normals().front(), glm::vec3(0, 1, 0));
}

TEST(PrimitiveMesh, NamesParseBothWays) {
    EXPECT_EQ(ParsePrimitiveType("Box"), PrimitiveType::Cube);
    EXPECT_EQ(ParsePrimitiveType("Capsule"), PrimitiveType::Capsule);
    EXPECT_EQ(ParsePrimitiveType("capsule"), std::nullopt);
    EXPECT_EQ(PrimitiveTypeName(PrimitiveType::Cone), "Cone");
    // Two requests must return the same mesh object, not two equal ones.
    EXPECT_EQ(GetPrimitiveMesh(PrimitiveType::Sphere), GetPrimitiveMesh(PrimitiveType::Sphere));
}

TEST(Mesh, ReadsContentAndRejectsBrokenFiles) {
    std::string error;
    // The first triangle has the edges (0,1,0) and (1,0,0); their cross product is (0,0,-1), the
    // normal expected below.
    const auto mesh = Mesh::FromJson(nlohmann::json::parse(R"({
        "vertices": [[0,0,0],[0,1,0],[1,0,0],[1,1,0]],
        "submeshes": [[0,1,2],[2,1,3]]
    })"), "wedge", &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->normals().front(), glm::vec3(0, 0, -1)) << "computed from clockwise triangles";
    EXPECT_EQ(mesh->bounds().extents, glm::vec3(0.5f, 0.5f, 0.0f));

    // In order: index 1 with a single vertex, an index count that is not a multiple of three, a
    // vertex with two components, one uv for three vertices, and no vertices at all.
    const char* broken[] = {
        R"({"vertices": [[0,0,0]], "triangles": [0, 0, 1]})",
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})",
        R"({"vertices": [[0,0]], "triangles": []})",
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2], "uv": [[0,0]]})",
        R"({"triangles": [0,1,2]})",
    };
    for (const char* text : broken) {
        // Emptied so that a message from the previous case cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(Mesh::FromJson(nlohmann::json::parse(text), "bad", &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Mesh, ChangesBumpTheVersionAndCopiesAreNewMeshes) {
    Mesh mesh = CreatePrimitiveMesh(PrimitiveType::Cube);
    const uint64_t version = mesh.version();
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.version(), version);
    const Mesh copy = mesh;
    EXPECT_NE(copy.serial(), mesh.serial());
    // The copy was taken before this call, so it still holds the index count to compare with.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 999}));
    EXPECT_EQ(mesh.triangles().size(), copy.triangles().size()) << "a bad index list changes nothing";
}

} // namespace
} // namespace engine
