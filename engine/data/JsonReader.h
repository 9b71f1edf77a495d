#pragma once
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/FieldVisitor.h"

namespace engine {

// Fills declared fields from a JSON object. Fields absent from the JSON keep their values; a key
// that names no field, or a value of the wrong shape, is a ContentError naming file, object,
// component and field.
class JsonReader final : public FieldVisitor {
public:
    struct Context {
        std::string file;
        std::string objectPath;
        std::string component;
    };
    // Finds an object of the file by path, for reference fields; null when there is none.
    using PathResolver = std::function<GameObject*(const std::string& path)>;

    JsonReader(const nlohmann::json& object, Context context, PathResolver resolver = {},
               std::vector<std::string> ignoredKeys = {});
    // Reports keys of the top object that no field consumed.
    void Finish();

    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, glm::vec2& v) override;
    void Value(const char* name, glm::vec3& v) override;
    void Value(const char* name, glm::vec4& v) override;
    void Value(const char* name, glm::quat& v) override;
    void Value(const char* name, Color& v) override;
    void Value(const char* name, ObjectRef& v) override;
    void Value(const char* name, AssetRef& v) override;
    void ValueIn(const char* name, int& v, Range<int> range) override;
    void ValueIn(const char* name, float& v, Range<float> range) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    size_t BeginArray(const char* name, size_t size) override;
    void EndArray() override;

private:
    struct Frame {
        const nlohmann::json* json;
        std::string path;                 // field path for messages ("stages[2].stage")
        std::vector<std::string> used;    // keys consumed, for objects
        size_t next = 0;                  // next element, for arrays
    };
    const nlohmann::json* Lookup(const char* name);
    [[noreturn]] void Fail(const std::string& problem) const;
    // The value as a double held to [min, max]; anything else is a content error.
    double Number(const nlohmann::json& j, double min, double max);
    float Float(const nlohmann::json& j);
    void CheckUnused(const Frame& frame) const;
    template <int N> void ReadFloats(const char* name, float* out, const char* what);

    Context context_;
    PathResolver resolver_;
    std::vector<std::string> ignored_;
    std::vector<Frame> stack_;
    std::string currentField_;
};

} // namespace engine
