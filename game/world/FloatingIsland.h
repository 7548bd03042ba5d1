// Floating islands of rock and meadow (Skylands): where they float, the height of their tops
// (what the flight plan and the autopilot skim), and their geometry, which the island world
// part draws and collides with. All of it follows from an Island record, so the plan, the
// streamed part and the menu preview agree on every island.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace world {

struct Island {
    engine::Vec3 centre;  // middle of the island's rim, world units
    float radius = 200;   // of the rim, units
    std::uint32_t seed = 1;
};

// The seed of the island whose centre is at x, z (the streamed part knows only its place).
std::uint32_t islandSeed(float x, float z);

// Height of an island's meadow at world x, z; false outside its rim.
bool islandTop(const Island& island, float x, float z, float& height);

struct IslandGeometry {
    std::vector<engine::Vec3> positions;  // relative to the centre, at radius 1
    std::vector<engine::Vec3> normals;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> indices;
};
// The island at radius 1 (scale by `radius`): a meadow on top, a band of earth at the rim and a
// tapering crag of rock beneath. rings and segments set the detail.
IslandGeometry islandGeometry(std::uint32_t seed, int rings, int segments, engine::Color meadow,
                              engine::Color rock);

}  // namespace world

// The world part of an island: builds its mesh and its collider (touching it ends a flight) at
// the placeholder's position, seeded and sized by the placeholder.
class FloatingIsland : public engine::Component {
  public:
    engine::Color meadow{0.36f, 0.6f, 0.27f, 1};
    engine::Color rock{0.52f, 0.47f, 0.42f, 1};
    int rings = 9, segments = 36;

  protected:
    void awake() override;
};
