// The resource store: loads assets by path under content/ ("Scriptables/GameSettings",
// "WorldParts/worldPart3", "Prefabs/Player") and keeps them until releaseUnused() finds no
// one else holding them. Asset types plug in with a static load function:
//
//   struct MyAsset : engine::Asset {
//       static std::shared_ptr<MyAsset> load(engine::ResourceStore&, const std::string& path);
//   };
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Bad content: names the file (and the object or key) in its message.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Asset {
  public:
    virtual ~Asset() = default;
    std::string path;  // the resource path it was loaded from ("" for assets made in code)
};

// A JSON document under content/ ("<path>.json"): prefabs, settings assets, mixers, worlds.
struct JsonAsset : Asset {
    nlohmann::json json;
    std::string file;  // the file it was read from, for error messages
    static std::shared_ptr<JsonAsset> load(class ResourceStore& store, const std::string& path);
};

class ResourceStore {
  public:
    explicit ResourceStore(std::filesystem::path contentDir);

    const std::filesystem::path& contentDir() const { return contentDir_; }
    // Finds a file for a resource path: "<dir>/<path><ext>" for each extension tried in order;
    // nullopt when none exists. A path that climbs out of content/ ("..") is never found.
    std::optional<std::filesystem::path> locate(
        const std::string& path, std::initializer_list<const char*> extensions) const;

    // Loads (or returns the cached) asset; nullptr when the store has no such resource.
    template <class T>
    std::shared_ptr<T> load(const std::string& path) {
        const Key key{std::type_index(typeid(T)), path};
        if (auto it = cache_.find(key); it != cache_.end())
            return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> asset = T::load(*this, path);
        if (asset) {
            asset->path = path;
            cache_[key] = asset;
        }
        return asset;
    }
    // The same, for callers that cannot go on without it: throws ContentError naming the path.
    template <class T>
    std::shared_ptr<T> require(const std::string& path) {
        auto a = load<T>(path);
        if (!a)
            throw ContentError("missing resource '" + path + "' (looked in " +
                               contentDir_.string() + ")");
        return a;
    }
    // Adds an asset made in code under a path, as if it had been loaded.
    template <class T>
    void add(const std::string& path, std::shared_ptr<T> asset) {
        asset->path = path;
        cache_[Key{std::type_index(typeid(T)), path}] = std::move(asset);
    }
    // Drops every cached asset that nothing outside the store holds. Returns how many.
    std::size_t releaseUnused();
    std::size_t cachedCount() const { return cache_.size(); }

  private:
    using Key = std::pair<std::type_index, std::string>;
    std::filesystem::path contentDir_;
    std::map<Key, std::shared_ptr<Asset>> cache_;
};

// Reads a whole text file; nullopt when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file);

}  // namespace engine
