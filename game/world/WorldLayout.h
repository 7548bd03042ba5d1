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
    // A grid-sized buffer left over from making the roof (its values mean nothing), for the
    // caller to make the roof turned over in; empty without a roof.
    std::vector<float> spare;
};

// samples: 0 keeps the definition's detail; otherwise the terrain is generated with this many
// samples per side (2^n + 1).
WorldLayout layoutWorld(const WorldDefinition& def, int samples = 0);

// The roof over a cave floor (see CeilingParams), keeping headroom over the jump-off (from the
// ledge out to the rim), with its openings cut over the plan's line (recorded in the plan).
// `variation`: roofVariation() for the floor's grid when the caller has made it already;
// `grid`: a buffer of the floor's size to make the roof's heights in, when the caller has one
// (its values are not read).
TerrainShape makeRoof(const TerrainShape& floor, const CeilingParams& params, WorldPlan& plan,
                      const std::vector<float>* variation = nullptr, std::vector<float> grid = {});
// How much the roof's headroom varies at each sample of an n x n grid `size` units across
// (-1 to 1; scaled by the headroom variation). It depends on nothing else, so it can be made
// while the floor's plan is worked out.
std::vector<float> roofVariation(int n, float size, const CeilingParams& params);

// The islands of a sky world and the plan along them: the jump-off on the first island's rim,
// a chain down the flight line, zones above the chain's meadows and coins across the gaps.
WorldPlan planIslands(const TerrainShape& sea, const IslandParams& islands,
                      const PlanParams& params);

}  // namespace world
