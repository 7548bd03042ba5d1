/*
 * Turns world and main-scene values into scene names for asynchronous loads, and keeps those
 * operations in one shared static, where a newer load replaces the older.
 */
#include "game/scenes/SceneLoaderScript.h"

#include "engine/core/Engine.h"

void SceneLoaderScript::loadGameScene(GameWorlds gameWorld) {
    async = engine::Engine::current().scenes().loadSceneAsync(nameOf(gameWorld));
}

void SceneLoaderScript::loadScene(MainScenes worlds) {
    async = engine::Engine::current().scenes().loadSceneAsync(nameOf(worlds));
}

void SceneLoaderScript::restartScene() {
    auto& scenes = engine::Engine::current().scenes();
    scenes.loadSceneAsync(scenes.activeSceneName());
}
