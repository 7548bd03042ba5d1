/*
 * Keeps a process-wide record of the main scene last asked for and turns requests into
 * scene-manager loads. loadPreloader stores the destination in nextWorld and loads the preloader
 * scene, whose component later hands nextWorld to loadMainWorld.
 */
#include "game/scenes/WorldManager.h"

#include "engine/core/Engine.h"

namespace {
engine::SceneManager& scenes() {
    return engine::Engine::current().scenes();
}
}  // namespace

WorldManager& WorldManager::instance() {
    if (!cachedInstance) cachedInstance = new WorldManager();
    return *cachedInstance;
}

void WorldManager::resetForTests() {
    delete cachedInstance;
    cachedInstance = nullptr;
}

int WorldManager::loadedWorldsCount() const {
    return static_cast<int>(scenes().sceneCount());
}

void WorldManager::loadPreloader(MainScenes world, bool /*isWithAd*/, const std::string& /*adId*/) {
    // An unload is started only while one is already recorded, so in play none ever is; the
    // preloader's own load replaces every open scene anyway.
    if (asyncUnloadOperation) {
        const std::string current = nameOf(currentMainWorld);
        if (!current.empty()) asyncUnloadOperation = scenes().unloadSceneAsync(current);
    }
    nextWorld = world;
    loadMainWorld(MainScenes::PreLoader);
}

std::shared_ptr<engine::AsyncOperation> WorldManager::loadNextWorld() {
    return loadMainWorld(nextWorld);
}

std::shared_ptr<engine::AsyncOperation> WorldManager::loadMainWorld(MainScenes world) {
    // currentMainWorld changes when a load is requested, not when it finishes, so asking for the
    // same scene again while it loads also returns null. Callers have to be ready for an empty
    // result.
    if (world == currentMainWorld) return nullptr;
    currentMainWorld = world;
    return scenes().loadSceneAsync(nameOf(world));
}

std::shared_ptr<engine::AsyncOperation> WorldManager::loadGameWorld(const std::string& world) {
    return scenes().loadSceneAsync(world, engine::LoadMode::Additive);
}

std::shared_ptr<engine::AsyncOperation> WorldManager::loadTrafficWorld(MainScenes world) {
    currentMainWorld = world;
    return scenes().loadSceneAsync(nameOf(world));
}

bool WorldManager::isWorldActive(MainScenes world) const {
    const std::string name = nameOf(world);
    // A world without a name is never active, even if the active scene's name is empty too.
    return !name.empty() && scenes().activeSceneName() == name;
}

void WorldManager::reloadCurrentWorld() {
    scenes().loadScene(scenes().activeSceneIndex());
}
