// Everything about a world's space that follows from its definition alone: the ground's shape
// (carved for the jump), a cave's roof, and the flight plan with its islands. The world
// builder lays a world out at full detail; the menu preview lays it out coarsely (fewer
// samples, the same shape).
#pragma once

#include <memory>

#include "game/world/TerrainShape.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldPlan.h"

namespace world {

struct WorldLayout {
    std::shared_ptr<TerrainShape> ground;
    std::shared_ptr<TerrainShape> roof;  // heights of a cave's roof (world y); null without one
    WorldPlan plan;
};

// samples: 0 keeps the definition's detail; otherwise the terrain is generated with this many
// samples per side (2^n + 1).
WorldLayout layoutWorld(const WorldDefinition& def, int samples = 0);

// The roof over a cave floor (see CeilingParams), keeping headroom over the jump-off (from the
// ledge out to the rim), with its openings cut over the plan's line (recorded in the plan).
TerrainShape makeRoof(const TerrainShape& floor, const CeilingParams& params, WorldPlan& plan);

// The islands of a sky world and the plan along them: the jump-off on the first island's rim,
// a chain down the flight line, zones above the chain's meadows and coins across the gaps.
WorldPlan planIslands(const TerrainShape& sea, const IslandParams& islands,
                      const PlanParams& params);

}  // namespace world
