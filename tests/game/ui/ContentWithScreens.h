#pragma once
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The project's content, as the game plays it with its screens. While the game scene holds no
// screen manager yet, a copy whose game scene adds the UI template stands in (its other files and
// folders are links to the real ones).
inline std::filesystem::path ContentWithScreens() {
    namespace fs = std::filesystem;
    const fs::path content = STEELWIND_CONTENT_DIR;
    nlohmann::json scene;
    std::ifstream(content / "scenes" / "Game.json") >> scene;
    for (const auto& node : scene["objects"])
        if (node.value("template", "") == "UI/UI") return content;
    const fs::path copy = fs::path(testing::TempDir()) / ("screens-content-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy / "scenes");
    for (const auto& entry : fs::directory_iterator(content))
        if (entry.path().filename() != "scenes") fs::create_symlink(fs::absolute(entry.path()), copy / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(content / "scenes"))
        if (entry.path().filename() != "Game.json") fs::copy(entry.path(), copy / "scenes" / entry.path().filename());
    scene["objects"].push_back({{"name", "UI"}, {"template", "UI/UI"}});
    std::ofstream(copy / "scenes" / "Game.json") << scene.dump(1);
    return copy;
}
