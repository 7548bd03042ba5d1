// A world's ground made once per process and shared: the generated heights with the jump-off
// ledge cut in, and the flight plan worked out from them. The menu's backdrop, every flight and
// every restart of a world read the one copy (the terrain's meshes and its collider read the
// heights in place), so loading a world a second time does no terrain work at all.
//
//   // as early as the world is known (game start-up, while the intro plays):
//   world::SharedTerrain::prefetch("Worlds/Mountains", definition);   // on a worker thread
//   // when the scene is built:
//   auto ground = world::SharedTerrain::get("Worlds/Mountains", *definition);  // waits if needed
//
// The two most recently used worlds are kept (the menu's backdrop and the world flown);
// an older one is dropped once no scene holds it.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "game/world/TerrainShape.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldPlan.h"

namespace world {

struct WorldGround {
    std::shared_ptr<const TerrainShape> shape;
    std::shared_ptr<const TerrainShape> roof;        // a cave's roof; null without one
    std::shared_ptr<const TerrainShape> roofTurned;  // the roof upside down, as drawn
    // The ground collider's chunk bounds, made with the heights (off the loading thread).
    std::shared_ptr<const engine::HeightfieldBounds> colliderBounds;
    WorldPlan plan;
};

class SharedTerrain {
  public:
    // Starts making the ground of `definition` (named `key`, its resource path) on a worker
    // thread, unless it is made or being made already.
    static void prefetch(const std::string& key, std::shared_ptr<const WorldDefinition> definition);
    // The ground of `definition`: the shared copy, waited for when a worker is still making it,
    // or made now. A definition whose terrain or plan differs from the one stored under `key`
    // (an edited world) is made anew.
    static std::shared_ptr<const WorldGround> get(const std::string& key,
                                                  const WorldDefinition& definition);
    // Whether the ground under `key` is made (false while a worker is still at it).
    static bool ready(const std::string& key);
    // Makes the ground on this thread, unshared (tools, benchmarks).
    static WorldGround make(const WorldDefinition& definition);
    // Forgets every world (tests); waits for workers first.
    static void clear();
};

// Starts the ground of every world that the scene `sceneName` builds (its WorldBuilder
// components' worlds); unknown scenes and worlds are skipped quietly.
void prefetchWorldsOfScene(engine::ResourceStore& store, const std::string& sceneName);

}  // namespace world
