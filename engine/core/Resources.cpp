/*
 * Turns resource paths into files under the content directory and JSON files into assets. locate()
 * checks the path text and then probes the disk, readTextFile() takes the bytes it found, and
 * JsonAsset::load() chains the two and parses the result. Each failure in that chain ends in
 * nullptr; one with no file is silent, while an unreadable or malformed file is also logged.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

std::optional<std::string> readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

ResourceStore::ResourceStore(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)) {}

std::optional<std::filesystem::path> ResourceStore::locate(
    const std::string& path, std::initializer_list<const char*> extensions) const {
    // The test is on plain text, so "a..b" is refused as well as "../a". Joining a path that
    // starts with '/' would discard contentDir_ altogether.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
        return std::nullopt;
    for (const char* ext : extensions) {
        std::filesystem::path p = contentDir_ / (path + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::size_t ResourceStore::releaseUnused() {
    std::size_t n = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of 1 is the cache's own reference. Erasing an asset may free the last outside
        // holder of an entry already passed; that entry stays until the next call.
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

std::shared_ptr<JsonAsset> JsonAsset::load(ResourceStore& store, const std::string& path) {
    auto file = store.locate(path, {".json"});
    if (!file) return nullptr;
    auto text = readTextFile(*file);
    if (!text) {
        log::error(file->string() + ": cannot be read");
        return nullptr;
    }
    auto a = std::make_shared<JsonAsset>();
    a->file = file->string();
    try {
        a->json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        log::error(file->string() + ": not valid JSON (" + e.what() + ")");
        return nullptr;
    }
    return a;
}

}  // namespace engine
