// The scene flow for the whole process: which main scene it loaded last, the preloader's next
// scene and its pending unload, and the loads and reloads that the pages and the preloader
// ask for. One instance, made on first use and kept to the end.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "game/common/GameTypes.h"

class WorldManager {
  public:
    // The one instance (made on first use with no main scene loaded yet).
    static WorldManager& instance();
    static inline WorldManager* cachedInstance = nullptr;

    // The main scene this manager loaded last; 100 (no scene) until the first.
    MainScenes currentMainWorld = static_cast<MainScenes>(100);
    // The unload started by loadPreloader; empty until then.
    std::shared_ptr<engine::AsyncOperation> asyncUnloadOperation;
    // The scene the preloader goes on to.
    MainScenes nextWorld = MainScenes::Intro;

    // The number of scenes open now (the scene kept across loads not counted).
    int loadedWorldsCount() const;

    // Records `world` as the preloader's next scene and loads the preloader. (`isWithAd` and
    // `adId` change nothing: the preloader always asks for an interstitial.)
    void loadPreloader(MainScenes world, bool isWithAd, const std::string& adId);
    // loadMainWorld(nextWorld).
    std::shared_ptr<engine::AsyncOperation> loadNextWorld();
    // Loads `world` in place of all open scenes unless it is the main scene loaded last; then
    // returns empty and loads nothing.
    std::shared_ptr<engine::AsyncOperation> loadMainWorld(MainScenes world);
    // Loads the named scene in addition to the open ones; no bookkeeping.
    std::shared_ptr<engine::AsyncOperation> loadGameWorld(const std::string& world);
    // Loads `world` in place of all open scenes even when it is the current one.
    std::shared_ptr<engine::AsyncOperation> loadTrafficWorld(MainScenes world);
    // True while the active scene is the one named after `world`.
    bool isWorldActive(MainScenes world) const;
    // Loads the active scene again (by its place in the scene list) in place of all open
    // scenes, at the end of this frame.
    void reloadCurrentWorld();

    // Tests: start again from a fresh instance.
    static void resetForTests();

  private:
    WorldManager() = default;
};
