/*
 * OpenURL hands an address to the virtual Open only once IsWebAddress accepts it; the Open here
 * just logs and reports success.
 */
#include "engine/services/Platform.h"
#include <string>
#include "engine/core/Log.h"

namespace engine {

bool Platform::IsWebAddress(std::string_view url) {
    size_t hostStart;
    if (url.starts_with("https://")) hostStart = 8;
    else if (url.starts_with("http://")) hostStart = 7;
    else return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool Platform::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("open url: '{}' is not an http(s) address; not opened", url);
        return false;
    }
    return Open(url);
}

bool Platform::Open(std::string_view url) {
    Log::Info("open url: {} (headless: no browser)", url);
    return true;
}

} // namespace engine
