#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Axis-aligned box in a mesh's own space.
struct Bounds {
    glm::vec3 center{0.0f}; // m
    glm::vec3 extents{0.0f}; // half size on each axis, m
};

// A triangle mesh asset: positions, normals and texture coordinates per vertex, and one index list per
// material slot (submesh). Triangles are clockwise seen from their front, so cross(b - a, c - a)
// points out of the surface. Renderers share meshes; the renderer backend uploads a mesh when it is
// first drawn and again after any change.
class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    // Builds a mesh from its content form:
    // { "vertices": [[x, y, z], ...], "normals": [[x, y, z], ...], "uv": [[u, v], ...],
    //   "triangles": [i, ...] } or, with several material slots, "submeshes": [[i, ...], ...].
    // Normals are computed when absent. Returns nullopt and the reason on failure.
    static std::optional<Mesh> FromJson(const nlohmann::json& data, std::string name, std::string* error);

    std::string name; // asset name, for messages

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<uint32_t>& triangles(int submesh = 0) const;
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    const Bounds& bounds() const { return bounds_; }

    // Setting the vertices drops normals and texture coordinates of a different length.
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    // A new pose of the same vertices (a bent skinned mesh): copies into the lists as they are,
    // so a mesh redrawn every frame allocates nothing. Lists of another length change nothing.
    void SetVerticesAndNormals(std::span<const glm::vec3> vertices, std::span<const glm::vec3> normals);
    void SetUVs(std::vector<glm::vec2> uv);
    // Indices outside the vertex list are an error: the call returns false and changes nothing.
    bool SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    // Smooth normals from the triangles, weighted by triangle area.
    void RecalculateNormals();
    void RecalculateBounds();

    // Identifies this mesh to the backend; unique in the process.
    uint64_t serial() const { return serial_; }
    // Grows at every change, so the backend knows when to upload again.
    uint64_t version() const { return version_; }

private:
    void Changed() { ++version_; }

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<std::vector<uint32_t>> submeshes_{1};
    Bounds bounds_;
    uint64_t serial_ = 0;
    uint64_t version_ = 1;
};

} // namespace engine
