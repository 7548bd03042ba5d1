// Generated landscapes: deterministic, inside their range, a flat ledge to jump from, and zones
// and coins where a glide from the ledge skims the ground.
#include <gtest/gtest.h>

#include <chrono>

#include "game/world/TerrainShape.h"
#include "game/world/WorldPlan.h"

namespace {

world::TerrainParams smallWorld() {
    world::TerrainParams p;
    p.size = 12000;
    p.samples = 257;
    p.maxHeight = 2500;
    p.seed = 11;
    return p;
}

TEST(TerrainShape, SameSeedSameLandOtherSeedOtherLand) {
    auto p = smallWorld();
    const auto a = world::TerrainShape::generate(p);
    const auto b = world::TerrainShape::generate(p);
    EXPECT_EQ(a.heights(), b.heights());
    p.seed = 12;
    EXPECT_NE(world::TerrainShape::generate(p).heights(), a.heights());
    EXPECT_GE(a.minHeight(), p.minHeight);
    EXPECT_LE(a.maxHeight(), p.maxHeight);
    EXPECT_GT(a.maxHeight() - a.minHeight(), 0.5f * (p.maxHeight - p.minHeight))
        << "a mountain world needs real relief";
    // The summit stands near the peak; the far corners are low ground.
    EXPECT_GT(a.height(0, 0), 0.7f * p.maxHeight);
    EXPECT_LT(a.height(5900, 5900), 0.5f * p.maxHeight);
}

TEST(TerrainShape, InterpolatesBetweenSamplesAndClampsAtTheEdges) {
    std::vector<float> h = {0, 10, 20, 30};  // 2 x 2 over 100 units
    const world::TerrainShape s(2, 100, h);
    EXPECT_FLOAT_EQ(s.height(-50, -50), 0);
    EXPECT_FLOAT_EQ(s.height(50, -50), 10);
    EXPECT_FLOAT_EQ(s.height(0, 0), 15);
    EXPECT_FLOAT_EQ(s.height(500, 500), 30) << "outside the grid the edge height holds";
    const engine::Vec3 n = s.normal(0, 0);
    EXPECT_GT(n.y, 0.9f);
    EXPECT_LT(n.x, 0) << "the normal leans away from the rise";
}

TEST(WorldPlan, LedgeIsFlatHighAndFacesALongGlide) {
    auto shape = world::TerrainShape::generate(smallWorld());
    world::PlanParams pp;
    const auto plan = world::planWorld(shape, {0, 0}, 800, pp);
    EXPECT_GT(plan.jumpOff.y, 0.6f * shape.maxHeight());
    EXPECT_LT(glm::distance(engine::Vec2(plan.jumpOff.x, plan.jumpOff.z),
                            engine::Vec2(plan.summit.x, plan.summit.z)),
              pp.ledgeDistance + 1);
    for (float dx : {-8.0f, 0.0f, 8.0f})
        for (float dz : {-8.0f, 0.0f, 8.0f})
            EXPECT_NEAR(shape.height(plan.jumpOff.x + dx, plan.jumpOff.z + dz), plan.jumpOff.y,
                        0.5f);
    EXPECT_GT(plan.longestGlide, 2000.0f) << "the jump must open onto a long descent";
}

TEST(WorldPlan, ZonesHugTheGroundAndCoinsFlyAboveIt) {
    auto shape = world::TerrainShape::generate(smallWorld());
    world::PlanParams pp;
    const auto plan = world::planWorld(shape, {0, 0}, 800, pp);
    ASSERT_FALSE(plan.zones.empty());
    for (const auto& z : plan.zones) {
        const float ground = shape.height(z.center.x, z.center.z);
        EXPECT_NEAR(z.center.y - ground, pp.zoneClearance, 0.01f);
    }
    ASSERT_FALSE(plan.coinLines.empty());
    for (const auto& line : plan.coinLines)
        for (const auto& c : line)
            EXPECT_GE(c.y, shape.height(c.x, c.z) + pp.coinClearance - 0.01f);
}

}  // namespace
