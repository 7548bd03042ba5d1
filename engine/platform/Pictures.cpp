/*
 * Looks for the folder in one source after another, and the first non-empty answer wins. Nothing
 * here creates the folder or checks that it exists.
 */
#include "engine/platform/Pictures.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace engine::platform {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // A null result must not reach std::string, so an unset variable and an empty one look the
    // same to picturesDir().
    return v ? std::string(v) : std::string();
}

// user-dirs.dirs holds lines such as XDG_PICTURES_DIR="$HOME/Pictures".
std::string fromUserDirs(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // Only a leading $HOME is replaced, by dropping its five characters: with home /home/a,
        // $HOME/Pictures becomes /home/a/Pictures.
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    }
    return {};
}

}  // namespace

std::filesystem::path picturesDir() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    if (std::string d = env("XDG_PICTURES_DIR"); !d.empty()) return d;
    const std::string home = env("HOME");
    std::filesystem::path config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = std::filesystem::path(home) / ".config";
    if (!config.empty())
        if (std::string d = fromUserDirs(config / "user-dirs.dirs", home); !d.empty()) return d;
    if (home.empty()) return {};
    return std::filesystem::path(home) / "Pictures";
#endif
}

}  // namespace engine::platform
