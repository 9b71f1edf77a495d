/*
 * Keeps one program-wide store of loader functions by type and of loaded assets by type and name.
 * Load answers from the cache first and otherwise runs the type's loader, so a loader must be
 * registered before its type is first loaded. Changing the content root or resetting the engine
 * empties the cache but keeps the loaders.
 */
#include "engine/data/Assets.h"

#include <map>
#include <unordered_map>
#include "engine/core/Engine.h"

namespace engine {

namespace {
struct Store {
    std::filesystem::path root = STEELWIND_CONTENT_DIR;
    std::unordered_map<std::type_index, Assets::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};
// Built on the first call, so loaders can be registered even during static initialisation.
Store& store() {
    static Store s;
    return s;
}

// A reset ends the game and its template scene: cached assets go with it.
[[maybe_unused]] const bool clearedOnReset = [] {
    Engine::onReset() += [] { store().cache.clear(); };
    return true;
}();
} // namespace

void Assets::SetContentRoot(std::filesystem::path root) {
    store().root = std::move(root);
    store().cache.clear();
}

const std::filesystem::path& Assets::contentRoot() { return store().root; }

void Assets::RegisterLoader(std::type_index type, Loader loader) { store().loaders[type] = std::move(loader); }

bool Assets::HasLoader(std::type_index type) { return store().loaders.contains(type); }

std::shared_ptr<void> Assets::Load(std::type_index type, const std::string& name) {
    Store& s = store();
    auto key = std::make_pair(type, name);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) return nullptr;
    auto asset = loader->second(name);
    // A null result is not cached, so the next Load of that name runs the loader again.
    if (asset) s.cache.emplace(std::move(key), asset);
    return asset;
}

void Assets::UnloadUnused() {
    // Unloading one asset may release others (a template holding materials): repeat until stable.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = store().cache.begin(); it != store().cache.end();) {
            // A count of 1 means only the cache holds the asset. Erasing a template can drop its
            // material from 2 to 1, which this pass or the next one then erases.
            if (it->second.use_count() == 1) {
                it = store().cache.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
}

size_t Assets::cachedCount() { return store().cache.size(); }

} // namespace engine
