// A world as its authors describe it: a small JSON asset ("Worlds/<name>") with the terrain's
// shape and colours, sky, fog and sun, the flight plan's tuning, and the world parts (rocks,
// trees, ruins, ice) scattered over it and streamed in around the player. The world builder
// turns one into the scene's terrain, collider, zones, coins and parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "game/world/TerrainShape.h"
#include "game/world/WorldPlan.h"

namespace world {

struct Atmosphere {
    engine::Color skyTop{0.25f, 0.45f, 0.85f, 1};
    engine::Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    engine::Color skyBottom{0.55f, 0.6f, 0.65f, 1};
    engine::Color fogColor{0.72f, 0.8f, 0.9f, 1};
    float fogStart = 1500.0f, fogEnd = 9000.0f;
    engine::Vec3 sunDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels
    engine::Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.1f;
    engine::Color ambient{0.38f, 0.42f, 0.5f, 1};
    // Daylight seen only looking up steeply (through a cave's openings), from `daylightFrom`
    // (sine of the elevation) up; none when its alpha is 0. Everywhere lower the sky keeps its
    // top, horizon and bottom colours, so the far reaches of a cave stay dark.
    engine::Color daylight{0, 0, 0, 0};
    float daylightFrom = 0.45f;
};

// One kind of world part: a prefab scattered over the terrain by rules.
struct PartKind {
    std::string prefab;  // resource path of the part's template, e.g. "WorldParts/worldPart3"
    int count = 100;     // how many placeholders
    float minHeight01 = 0.0f, maxHeight01 = 1.0f;  // where on the height range they stand
    float maxSlope = 0.6f;                         // 1 - normal.y above which they don't stand
    float minScale = 0.8f, maxScale = 1.3f;
    float sink = 0.5f;  // how far into the ground, units
    // "ground" stands on the terrain; "roof" hangs from a cave's roof; "column" stands where
    // the roof is low enough to reach (pillars); "opening" stands under each opening of a
    // cave's roof, scaled by maxScale per unit of the opening's radius (shafts of daylight;
    // count and the other rules are not used).
    std::string placement = "ground";
    float clearOfLine = 0.0f;  // keeps this far from the flyable line, units
    float nearLine = 0.0f;     // > 0: only within this distance of the line, units
};

// A cave's roof: the floor's heights smoothed over `blur` units and lifted by a headroom that
// wanders with noise. Where a narrow rise of the floor pokes through it, rock closes the cave
// (walls and pillars of the floor itself). Drawn and collided like the ground, facing down.
struct CeilingParams {
    bool enabled = false;
    float blur = 700.0f;      // units
    float headroom = 340.0f;  // above the smoothed floor, units
    float headroomVariation = 160.0f;
    float variationScale = 1800.0f;  // wavelength of the variation, units
    float ledgeHeadroom = 180.0f;    // at least this above the jump-off near it
    std::uint32_t seed = 5;
    // Openings to the sky over the flight line, where daylight falls in: `openings` of them,
    // spread over `openingSpan` units of the line from `openingStart` past the jump-off, each
    // a hole of `openingRadius` at the top of a funnel that rises `openingDepth` through rock.
    int openings = 0;
    float openingRadius = 45.0f, openingDepth = 160.0f, openingStart = 700.0f;
    float openingSpan = 6000.0f;
    SurfaceColors colors;         // by height on the roof and slope
    float fineDistance = 350.0f;  // full detail within this of the camera, units (dark, so less)
};

// Floating islands above a sea of cloud (the terrain is the cloud sea): a chain down the flight
// line from the jump-off island, with more scattered either side.
struct IslandParams {
    bool enabled = false;
    int count = 40;               // islands besides the chain
    int chain = 14;               // islands along the flight line
    float chainSpacing = 750.0f;  // between chain islands, units
    float minRadius = 120.0f, maxRadius = 420.0f;
    float jumpRadius = 520.0f;  // the island the flight starts from
    float drop = 70.0f;         // chain islands' tops below the straight glide, units
    float spread = 2600.0f;     // how far either side of the line the others lie, units
    float top = 0;              // height of the jump island's rim, relative to the base height
    std::uint32_t seed = 3;
};

struct WorldDefinition : engine::Asset {
    std::string name;
    // Added to every height of the world (terrain, roof, islands), so the height the display
    // shows reads like the place: a few thousand metres at the jump-off, far less below.
    float baseHeight = 0.0f;
    TerrainParams terrain;
    CeilingParams ceiling;
    IslandParams islands;
    SurfaceColors surface;
    Atmosphere atmosphere;
    PlanParams plan;
    float peakSearch = 800.0f;  // how far around the peak the summit is looked for
    std::vector<PartKind> parts;
    float streamingRadius = 1200.0f;  // world parts load inside this distance of the player
    int quadsPerChunk = 64;
    // The terrain is drawn at full detail within this of the camera, coarser each time the
    // distance doubles, units.
    float fineDistance = 350.0f;
    std::uint32_t partsSeed = 1;

    static std::shared_ptr<WorldDefinition> load(engine::ResourceStore& store,
                                                 const std::string& path);
    // Parses a definition; throws engine::ContentError naming `source` and the key.
    static WorldDefinition fromJson(const nlohmann::json& j, const std::string& source);
};

}  // namespace world
