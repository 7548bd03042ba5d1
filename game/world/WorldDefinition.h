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
};

// One kind of world part: a prefab scattered over the terrain by rules.
struct PartKind {
    std::string prefab;  // resource path of the part's template, e.g. "WorldParts/worldPart3"
    int count = 100;     // how many placeholders
    float minHeight01 = 0.0f, maxHeight01 = 1.0f;  // where on the height range they stand
    float maxSlope = 0.6f;                         // 1 - normal.y above which they don't stand
    float minScale = 0.8f, maxScale = 1.3f;
    float sink = 0.5f;  // how far into the ground, units
};

struct WorldDefinition : engine::Asset {
    std::string name;
    TerrainParams terrain;
    SurfaceColors surface;
    Atmosphere atmosphere;
    PlanParams plan;
    float peakSearch = 800.0f;  // how far around the peak the summit is looked for
    std::vector<PartKind> parts;
    float streamingRadius = 1200.0f;  // world parts load inside this distance of the player
    int quadsPerChunk = 64;
    std::uint32_t partsSeed = 1;

    static std::shared_ptr<WorldDefinition> load(engine::ResourceStore& store,
                                                 const std::string& path);
    // Parses a definition; throws engine::ContentError naming `source` and the key.
    static WorldDefinition fromJson(const nlohmann::json& j, const std::string& source);
};

}  // namespace world
