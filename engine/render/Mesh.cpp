#include "engine/render/Mesh.h"

#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <atomic>
#include <glm/geometric.hpp>

namespace engine {

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
} // namespace

Mesh::Mesh() : serial_(NextSerial()) {}

Mesh::Mesh(std::string name_) : name(std::move(name_)), serial_(NextSerial()) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      submeshes_(other.submeshes_), bounds_(other.bounds_), serial_(NextSerial()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        vertices_ = other.vertices_;
        normals_ = other.normals_;
        uv_ = other.uv_;
        submeshes_ = other.submeshes_;
        bounds_ = other.bounds_;
        Changed();
    }
    return *this;
}

Mesh::~Mesh() { RenderDevice::ReleaseEverywhere(RenderDevice::ResourceKind::Mesh, serial_); }

const std::vector<uint32_t>& Mesh::triangles(int submesh) const {
    static const std::vector<uint32_t> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return submeshes_[static_cast<size_t>(submesh)];
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    for (auto& indices : submeshes_) {
        const bool inRange = std::all_of(indices.begin(), indices.end(),
                                         [&](uint32_t i) { return i < vertices_.size(); });
        if (!inRange) indices.clear();
    }
    RecalculateBounds();
    Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    Changed();
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0 || indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices_.size()) return false;
    if (static_cast<size_t>(submesh) >= submeshes_.size()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
    Changed();
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
    for (const auto& indices : submeshes_) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const glm::vec3& a = vertices_[indices[t]];
            const glm::vec3& b = vertices_[indices[t + 1]];
            const glm::vec3& c = vertices_[indices[t + 2]];
            const glm::vec3 n = glm::cross(b - a, c - a); // length is twice the area
            for (size_t k = 0; k < 3; ++k) normals[indices[t + k]] += n;
        }
    }
    for (auto& n : normals) {
        const float length = glm::length(n);
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(normals);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices_.front(), hi = vertices_.front();
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

} // namespace engine
