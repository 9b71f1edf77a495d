#pragma once
#include <filesystem>
#include "engine/services/Services.h"

// The services as a headless run installs them, writing into `dataDir` when one is given.
inline engine::ServicesConfig Headless(std::filesystem::path dataDir = {}, bool offline = false) {
    engine::ServicesConfig config;
    config.headless = true;
    config.offline = offline;
    config.dataDir = std::move(dataDir);
    return config;
}
