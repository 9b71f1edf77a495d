#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include "engine/core/FieldVisitor.h"

namespace engine {

// Named assets (materials, clips, templates, controllers...) loaded once and shared. Each asset
// type has a loader, registered by the module that owns the type; fields name assets by string.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& name)>;

    // The content folder (default: the project's content/).
    static void SetContentRoot(std::filesystem::path root);
    static const std::filesystem::path& contentRoot();

    static void RegisterLoader(std::type_index type, Loader loader);
    template <class T> static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        RegisterLoader(typeid(T), [loader](const std::string& name) { return std::shared_ptr<void>(loader(name)); });
    }
    static bool HasLoader(std::type_index type);

    // Loads or returns the cached asset; null when the loader knows no such asset. Loaders may
    // throw ContentError for a broken asset file.
    static std::shared_ptr<void> Load(std::type_index type, const std::string& name);
    template <class T> static std::shared_ptr<T> Load(const std::string& name) {
        return std::static_pointer_cast<T>(Load(typeid(T), name));
    }
    template <class T> static Asset<T> Get(const std::string& name) { return {name, Load<T>(name)}; }

    // Forgets cached assets that nothing else holds any more.
    static void UnloadUnused();
    static size_t cachedCount();
};

} // namespace engine
