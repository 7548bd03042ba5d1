// Where a world's flight begins and what it offers along the way: the jump-off ledge below the
// summit, facing the longest descent; extreme-bonus zones where a glide from the ledge skims
// ridges and gullies; lines of coins along the best proximity lines. Worked out from the
// generated terrain, so every world gets them without hand placing.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "game/world/FloatingIsland.h"
#include "game/world/TerrainShape.h"

namespace world {

struct PlanParams {
    float ledgeDistance = 120.0f;  // from the summit down the chosen heading, units
    float ledgeRadius = 14.0f;     // flat top of the ledge
    // In front of the ledge a valley falls away, so the first seconds of the jump (a steep dive
    // before the suit flies) clear the rock: its floor starts cliffDrop below the ledge, falls
    // at cliffSlope per unit and flattens out towards the low ground, winding by cliffMeander.
    float cliffDrop = 120.0f;
    float cliffSlope = 3.0f;
    float cliffWidth = 120.0f;    // half width of the floor at the ledge; it widens further out
    float cliffMeander = 350.0f;  // units either side
    float valleyFloor = 0.08f;    // where the valley flattens out, fraction of the height range
    float valleyRelief = 0.12f;   // how much of the land's own relief its walls keep (0 to 1)
    float rimDrop = 40.0f;        // the ground's fall below the rim the aviator stands on
    float glideRatio = 3.2f;      // units forward per unit of height lost in a glide
    int headings = 24;            // directions tried for the descent
    float spread = 60.0f;         // degrees either side of the descent for zones and coins
    float zoneClearance = 22.0f;  // zone centre above the ground
    engine::Vec3 zoneSize{90.0f, 50.0f, 160.0f};
    float zoneSpacing = 450.0f;  // at least this far apart
    float zoneReach = 140.0f;    // a glide passing within this height of the ground counts
    int maxZones = 30;
    float coinClearance = 10.0f;
    float coinSpacing = 35.0f;
    int coinsPerLine = 7;
    float coinLineSpacing = 700.0f;
    int maxCoinLines = 12;
};

struct BonusZone {
    engine::Vec3 center;
    float heading;  // degrees about up, 0 = +z
    engine::Vec3 size;
};

struct WorldPlan {
    engine::Vec3 summit;
    engine::Vec3 jumpOff;  // standing point on the ledge
    // On the jump's heading, at the ledge's height: the ledge's front edge, where the ground
    // starts to fall away, and the rim further out over the cliff, where the ground below has
    // fallen rimDrop. The aviator stands on the rim (an outcrop from the edge carries it), so
    // its first seconds of falling, nearly straight down, clear the rock. Both are the jump-off
    // point when the ground in front never falls that far.
    engine::Vec3 edge;
    engine::Vec3 rim;
    float heading = 0;       // degrees about up: the direction of the jump
    float longestGlide = 0;  // units a straight glide from the ledge goes before meeting ground
    std::vector<BonusZone> zones;
    std::vector<std::vector<engine::Vec3>> coinLines;
    std::vector<Island> islands;  // a sky world's floating islands, the jump island first
    // Rock arches the plan stands beside the line, open along it.
    struct Arch {
        engine::Vec3 foot;  // middle between the feet
        float heading;      // degrees about up of the way through
        float scale;
    };
    std::vector<Arch> arches;
    // Points down the flyable line from the jump-off (the valley's or the island chain's).
    std::vector<engine::Vec3> line;
    // A cave's openings to the sky: where each hole is (x, z; y the roof's height at its rim)
    // and its radius, units.
    struct Opening {
        engine::Vec3 centre;
        float radius;
    };
    std::vector<Opening> openings;
};

// Finds the summit near the shape's peak, cuts the ledge into the terrain (so `shape` changes),
// and places zones and coins.
WorldPlan planWorld(TerrainShape& shape, engine::Vec2 peakHint, float peakSearchRadius,
                    const PlanParams& params);

// Heading in degrees about up for a horizontal direction (0 = +z, 90 = +x).
float headingOf(engine::Vec2 dir);
engine::Vec2 directionOf(float headingDegrees);

}  // namespace world
