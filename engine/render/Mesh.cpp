/*
 * Builds meshes from JSON and keeps their vertex data, index lists and bounds consistent with one
 * another. Stored indices always point at existing vertices: SetTriangles refuses others, and
 * SetVertices empties lists that no longer fit. That is why vertices must be set before triangles,
 * and triangles before normals are computed. Edits to the geometry raise the version, while the
 * serial names the object to RenderDevice until the destructor releases it.
 */
#include "engine/render/Mesh.h"

#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <atomic>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Counts from 1, so 0 is not handed out. The counter is atomic so that meshes made on different
// threads get different serials.
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Vec::length() sets how many numbers an item needs, 2 for vec2 and 3 for vec3. On failure `out`
// may hold the items before the bad one, so callers must drop it.
template <class Vec> bool ReadVectors(const nlohmann::json& list, std::vector<Vec>& out) {
    if (!list.is_array()) return false;
    out.clear();
    for (const auto& item : list) {
        if (!item.is_array() || item.size() != static_cast<size_t>(Vec::length())) return false;
        Vec v;
        for (int k = 0; k < Vec::length(); ++k) {
            if (!item[static_cast<size_t>(k)].is_number()) return false;
            v[k] = item[static_cast<size_t>(k)].get<float>();
        }
        out.push_back(v);
    }
    return true;
}

bool ReadIndices(const nlohmann::json& list, std::vector<uint32_t>& out) {
    if (!list.is_array()) return false;
    out.clear();
    for (const auto& i : list) {
        // Refuses negative numbers and fractions such as -1 or 1.5 before the conversion.
        if (!i.is_number_unsigned()) return false;
        out.push_back(i.get<uint32_t>());
    }
    return true;
}

} // namespace

std::optional<Mesh> Mesh::FromJson(const nlohmann::json& data, std::string name, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    if (!data.is_object() || !data.contains("vertices")) return fail("a mesh is a JSON object with \"vertices\"");
    Mesh mesh(std::move(name));
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    if (!ReadVectors(data["vertices"], vertices)) return fail("\"vertices\": expected [[x, y, z], ...]");
    // Has to come before the triangles, whose indices are checked against these vertices.
    mesh.SetVertices(std::move(vertices));
    // One list serves the plain "triangles" form. When "submeshes" is present it wins and
    // "triangles" is not read.
    std::vector<std::vector<uint32_t>> submeshes(1);
    if (data.contains("submeshes")) {
        const auto& list = data["submeshes"];
        if (!list.is_array() || list.empty()) return fail("\"submeshes\": expected [[i, ...], ...]");
        submeshes.resize(list.size());
        for (size_t s = 0; s < list.size(); ++s)
            if (!ReadIndices(list[s], submeshes[s])) return fail("\"submeshes\": expected lists of vertex indices");
    } else if (!data.contains("triangles") || !ReadIndices(data["triangles"], submeshes[0])) {
        return fail("\"triangles\": expected a list of vertex indices");
    }
    for (size_t s = 0; s < submeshes.size(); ++s)
        if (!mesh.SetTriangles(std::move(submeshes[s]), static_cast<int>(s)))
            return fail("triangles: a count not divisible by 3, or an index past the last vertex");
    // SetUVs and SetNormals don't compare lengths themselves, so the counts are checked here and
    // below.
    if (data.contains("uv")) {
        if (!ReadVectors(data["uv"], uv) || uv.size() != mesh.vertices().size())
            return fail("\"uv\": expected one [u, v] per vertex");
        mesh.SetUVs(std::move(uv));
    }
    if (data.contains("normals")) {
        if (!ReadVectors(data["normals"], normals) || normals.size() != mesh.vertices().size())
            return fail("\"normals\": expected one [x, y, z] per vertex");
        mesh.SetNormals(std::move(normals));
    } else {
        // Needs the triangles in place, since it sums their face normals.
        mesh.RecalculateNormals();
    }
    return mesh;
}

Mesh::Mesh() : serial_(NextSerial()) {}

Mesh::Mesh(std::string name_) : name(std::move(name_)), serial_(NextSerial()) {}

// A copy is a new object to the backend, with its own serial and a version starting at 1.
// Declaring this constructor also rules out an implicit move, so std::move on a mesh copies it.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      submeshes_(other.submeshes_), bounds_(other.bounds_), serial_(NextSerial()) {}

// Keeps its own serial and raises the version, so the backend sees the same mesh with new
// contents.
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
    // Shared empty list, so an unknown submesh still yields a valid reference and reads as having
    // no triangles.
    static const std::vector<uint32_t> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return submeshes_[static_cast<size_t>(submesh)];
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    // Normals of the same count stay, even if the new positions change the shape; call
    // RecalculateNormals when they should follow.
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    for (auto& indices : submeshes_) {
        // One bad index empties the whole list but keeps its slot, so material slots don't shift.
        // Going from 8 vertices to 4 clears a list that uses index 5 and keeps one that uses 0 to
        // 3.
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

void Mesh::SetVerticesAndNormals(std::span<const glm::vec3> vertices, std::span<const glm::vec3> normals) {
    // A mesh without normals accepts just an empty normals span here.
    if (vertices.size() != vertices_.size() || normals.size() != normals_.size()) return;
    std::copy(vertices.begin(), vertices.end(), vertices_.begin());
    std::copy(normals.begin(), normals.end(), normals_.begin());
    RecalculateBounds();
    Changed();
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    Changed();
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0 || indices.size() % 3 != 0) return false;
    // All indices are checked before anything is stored, so a refusal leaves the mesh as it was.
    for (uint32_t i : indices)
        if (i >= vertices_.size()) return false;
    // Skipped slots become empty lists: setting slot 3 of a one-slot mesh also creates 1 and 2.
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
            // Added without normalising, so larger triangles pull harder. Legs of 2 and 3 at a
            // right angle add a vector of length 6.
            for (size_t k = 0; k < 3; ++k) normals[indices[t + k]] += n;
        }
    }
    for (auto& n : normals) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose normals cancel out, has length 0; it gets
        // straight up instead of a division by zero.
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(normals);
    Changed();
}

// Leaves the version alone, as the uploaded lists don't change. With x running from -1 to 3, the
// centre is 1 and the extent 2.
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
