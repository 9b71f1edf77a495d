// sfx_synth: writes every sound clip of the game as a WAV file into one folder, plus
// manifest.txt listing the keys (written last, so the build can tell a finished run).
//   sfx_synth OUTPUT_DIR [KEY...]   only the given keys when any are named
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include "Sounds.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: sfx_synth OUTPUT_DIR [KEY...]\n");
        return argc < 2 ? 2 : 0;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfx_synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const std::set<std::string> wanted(argv + 2, argv + argc);
    std::string manifest;
    for (const sfx::Recipe& recipe : sfx::Recipes()) {
        if (!wanted.empty() && !wanted.contains(recipe.key)) continue;
        const auto file = dir / (recipe.key + ".wav");
        if (!sfx::WriteWav(file, recipe.make())) {
            std::fprintf(stderr, "sfx_synth: cannot write %s\n", file.c_str());
            return 1;
        }
        manifest += recipe.key + "\n";
    }
    std::ofstream(dir / "manifest.txt", std::ios::trunc) << manifest;
    return 0;
}
