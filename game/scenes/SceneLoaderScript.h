// Starting scene loads by name: a world scene for a flight, a main scene (the menu), or the
// active scene again. Every load replaces all open scenes. The loading page follows the last
// operation started here through SceneLoaderScript::async.
#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "game/common/GameTypes.h"

class SceneLoaderScript {
  public:
    // The load started last by loadGameScene or loadScene; empty before the first one.
    static inline std::shared_ptr<engine::AsyncOperation> async;

    // Loads the scene named after the world ("Mountains", ...) asynchronously.
    static void loadGameScene(GameWorlds gameWorld);
    // Loads the scene named after the main scene ("Menu", ...) asynchronously.
    static void loadScene(MainScenes worlds);
    // Loads the active scene again, by its name, asynchronously (`async` is not changed).
    static void restartScene();
};
