#pragma once
#include <memory>
#include <string>
#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace engine {

// Content loaded by name: "Stages/Beach/Stage 4" is content/Resources/Stages/Beach/Stage 4.json.
class Resources {
public:
    // The template of that name, or null when there is no such file. Throws ContentError when the
    // file is broken.
    static std::shared_ptr<Template> Load(const std::string& name);
    // Whether a template of that name exists, without loading it.
    static bool Exists(const std::string& name);
    template <class T> static T* LoadComponent(const std::string& name) {
        auto t = Load(name);
        return t ? t->GetComponent<T>() : nullptr;
    }
    // Releases every resource no longer held by a field or a caller.
    static void UnloadUnusedAssets() { Assets::UnloadUnused(); }
};

} // namespace engine
