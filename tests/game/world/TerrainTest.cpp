// Generated landscapes: deterministic, inside their range, a flat ledge to jump from, and zones
// and coins where a glide from the ledge skims the ground.
#include <gtest/gtest.h>

#include <map>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

#include "game/world/Noise.h"
#include "game/world/TerrainChunks.h"
#include "game/world/TerrainShape.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldLayout.h"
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

// Same to the last bit: the generator takes its noises several points at a time, and the
// worlds must not depend on how.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Noise2D, SeveralPointsAtOnceGiveTheOnePointValuesToTheBit) {
    constexpr int kB = world::Noise2D::kBatch;
    const world::Noise2D noise(4242);
    std::mt19937 rng(5);
    // Point sets: the generator's ranges, lattice points and just beside them, both zeros,
    // far out (beyond the noise's period).
    std::vector<std::pair<float, float>> points;
    for (float range : {2.0f, 6.0f, 40.0f, 3000.0f}) {
        std::uniform_real_distribution<float> u(-range, range);
        for (int i = 0; i < 64; ++i) points.emplace_back(u(rng), u(rng));
    }
    for (float v : {-3.0f, -1.0f, 0.0f, -0.0f, 1.0f, 255.0f, 256.0f, -257.0f})
        for (float d : {0.0f, 1e-6f, -1e-6f, 0.5f})
            points.emplace_back(v + d, -v - d), points.emplace_back(v - d, v);
    while (points.size() % kB) points.emplace_back(0.25f, -0.75f);
    // Runs of neighbours, as a landscape's row gives them: mostly one lattice cell per batch,
    // some batches across a cell's edge.
    for (float x0 = -2.05f; x0 < 2.0f; x0 += 0.013f * kB)
        for (int k = 0; k < kB; ++k) points.emplace_back(x0 + 0.013f * k, 0.37f - 0.002f * k);
    struct Case {
        const char* what;
        int octaves;
        float lacunarity, gain;
    };
    for (const Case c : {Case{"fbm 3", 3, 2.0f, 0.5f}, Case{"fbm 6 / ridged 6", 6, 2.0f, 0.5f},
                         Case{"uneven", 4, 2.3f, 0.45f}}) {
        for (std::size_t i = 0; i < points.size(); i += kB) {
            float x[kB], y[kB], g[kB], f[kB], r[kB];
            for (int k = 0; k < kB; ++k) x[k] = points[i + k].first, y[k] = points[i + k].second;
            noise.gradient(x, y, g);
            noise.fbm(x, y, f, c.octaves, c.lacunarity, c.gain);
            noise.ridged(x, y, r, c.octaves, c.lacunarity, c.gain);
            for (int k = 0; k < kB; ++k) {
                SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(x[k]) + ", " +
                             std::to_string(y[k]));
                EXPECT_TRUE(sameBits(g[k], noise.gradient(x[k], y[k])));
                EXPECT_TRUE(sameBits(f[k], noise.fbm(x[k], y[k], c.octaves, c.lacunarity, c.gain)));
                EXPECT_TRUE(
                    sameBits(r[k], noise.ridged(x[k], y[k], c.octaves, c.lacunarity, c.gain)));
            }
        }
    }
}

TEST(TerrainShape, ACoarserGridHasTheFinerGridsHeightsWhereTheirSamplesMeet) {
    // 67 samples a side end each row with three taken one at a time; at 133 the same places
    // fall among those taken several at once, and the two must agree exactly.
    auto p = smallWorld();
    p.terraces = 0.06f;
    p.samples = 67;
    const auto coarse = world::TerrainShape::generate(p);
    p.samples = 133;
    const auto fine = world::TerrainShape::generate(p);
    int differ = 0;
    for (int iz = 0; iz < 67; ++iz)
        for (int ix = 0; ix < 67; ++ix)
            if (!sameBits(coarse.at(ix, iz), fine.at(2 * ix, 2 * iz))) ++differ;
    EXPECT_EQ(differ, 0);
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
    // The first seconds of the jump are a steep dive: the gorge in front of the ledge clears it.
    const engine::Vec2 dir = world::directionOf(plan.heading);
    const float valley = shape.minHeight() + 0.08f * (shape.maxHeight() - shape.minHeight());
    for (float d = 80; d < 400; d += 20)
        EXPECT_LT(
            shape.height(plan.jumpOff.x + dir.x * d, plan.jumpOff.z + dir.y * d),
            std::max(plan.jumpOff.y - pp.cliffDrop - 0.5f * pp.cliffSlope * (d - 70), valley) + 5)
            << d << " units out";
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

namespace {

TEST(TerrainChunks, CoarserLevelsFarAwayAndFewerTriangles) {
    auto p = smallWorld();
    const auto shape = world::TerrainShape::generate(p);
    world::SurfaceColors colors;
    const world::TerrainChunks chunks(shape, colors, 32);
    ASSERT_EQ(chunks.chunksPerSide(), 8);
    const engine::Vec3 eye{chunks.chunkCenter(0, 0).x, chunks.chunkMaxHeight(0, 0) + 20,
                           chunks.chunkCenter(0, 0).y};
    EXPECT_EQ(chunks.levelFor(0, 0, eye, 500), 0);
    EXPECT_GT(chunks.levelFor(7, 7, eye, 500), chunks.levelFor(1, 1, eye, 500));
    const auto fine = chunks.build(3, 3, 0), coarse = chunks.build(3, 3, 2);
    EXPECT_EQ(fine.positions.size(), fine.normals.size());
    EXPECT_EQ(fine.positions.size(), fine.colors.size());
    EXPECT_EQ(fine.indices.size() % 3, 0u);
    EXPECT_GT(fine.indices.size(), 10 * coarse.indices.size());
    // The surface vertices lie on the shape.
    for (std::size_t i = 0; i < 33 * 33; i += 37) {
        const auto& v = fine.positions[i];
        EXPECT_NEAR(v.y, shape.height(v.x, v.z), 0.01f);
    }
    for (auto i : fine.indices) ASSERT_LT(i, fine.positions.size());
}

// A chunk's parts take their own levels: the one under the eye keeps every sample, the far ones
// are coarser, the mesh is smaller than the whole chunk at full detail, and where a fine part
// meets a coarser one its edge follows the coarser edge, so no crack opens between them. Parts
// that agree make the same mesh as the whole chunk at that level.
TEST(TerrainChunks, PartsTakeTheirOwnLevelsAndMeetWithoutACrack) {
    using Chunks = world::TerrainChunks;
    const auto shape = world::TerrainShape::generate(smallWorld());
    world::SurfaceColors colors;
    const Chunks chunks(shape, colors, 32);
    const int cx = 3, cz = 3, quads = chunks.quadsPerChunk(), side = quads / Chunks::kParts;
    const engine::Vec2 centre = chunks.chunkCenter(cx, cz);
    const float h = chunks.chunkHalfSize(), part = 2 * h / Chunks::kParts;
    // Over the middle of the chunk's first part, fine only within half a part of it.
    const engine::Vec3 eye{centre.x - h + part * 0.5f, chunks.chunkMaxHeight(cx, cz) + 5,
                           centre.y - h + part * 0.5f};
    const Chunks::Levels levels = chunks.partLevelsFor(cx, cz, eye, part * 0.25f);
    ASSERT_EQ(Chunks::partLevel(levels, 0), 0);
    const int coarse = Chunks::partLevel(levels, 1);  // the next part along x
    ASSERT_GT(coarse, 0);
    const int last = Chunks::kParts * Chunks::kParts - 1;
    EXPECT_GE(Chunks::partLevel(levels, last), coarse) << "the far corner is no finer";
    for (int k = 0; k <= last; ++k)
        EXPECT_LE(1 << Chunks::partLevel(levels, k), side) << "part " << k << " keeps a quad";

    const auto same = chunks.buildParts(cx, cz, Chunks::sameLevels(2));
    const auto whole = chunks.build(cx, cz, 2);
    EXPECT_EQ(same.indices, whole.indices);
    EXPECT_EQ(same.positions.size(), whole.positions.size());

    const auto mixed = chunks.buildParts(cx, cz, levels);
    EXPECT_LT(mixed.indices.size(), chunks.build(cx, cz, 0).indices.size());
    for (auto i : mixed.indices) ASSERT_LT(i, mixed.positions.size());

    // The line between the fine part and the coarser one along x.
    const int gx = cx * quads + side, e = 1 << coarse;
    const float lineX = -shape.size() * 0.5f + static_cast<float>(gx) * shape.spacing();
    const float partTop = centre.y - h + part;
    int onLine = 0, between = 0;
    for (const auto& v : mixed.positions) {
        if (std::abs(v.x - lineX) > 1e-3f || v.z > partTop + 1e-3f) continue;
        const float gzf = (v.z + shape.size() * 0.5f) / shape.spacing();
        const int gz = static_cast<int>(std::lround(gzf));
        const int a = gz - (gz - cz * quads) % e;
        const float t = static_cast<float>(gz - a) / static_cast<float>(e);
        const float edge = a == gz ? shape.at(gx, gz)
                                   : shape.at(gx, a) + (shape.at(gx, a + e) - shape.at(gx, a)) * t;
        ++onLine;
        between += a != gz;
        // On the coarser edge, or a skirt hanging well below it.
        EXPECT_TRUE(std::abs(v.y - edge) < 0.01f || v.y < edge - 1.0f)
            << "at " << gz << ": " << v.y << " against the coarser edge's " << edge;
    }
    EXPECT_GT(between, 0) << "the fine part has samples between the coarser one's";
    EXPECT_GT(onLine, side / 2);
}

// Neighbours at different levels share every vertex along the side between them: the finer
// one's edge follows the coarser one's straight edge, and the coarser one takes the finer one's
// points on it. Between two chunks (each told what the other's side is) and between two parts
// of one chunk, with no skirt hanging there.
TEST(TerrainChunks, NeighboursAtDifferentLevelsShareEveryVertexAlongTheirSide) {
    using Chunks = world::TerrainChunks;
    const auto shape = world::TerrainShape::generate(smallWorld());
    world::SurfaceColors colors;
    const Chunks chunks(shape, colors, 32);
    const int quads = chunks.quadsPerChunk(), side = quads / Chunks::kParts;
    auto lineOf = [&](int gx) {
        return -shape.size() * 0.5f + static_cast<float>(gx) * shape.spacing();
    };
    // Points of a mesh on the line x = lineX, at most one for each z: the highest (a skirt at a
    // corner hangs below it).
    auto pointsOn = [&](const world::ChunkGeometry& g, float lineX, float zLo, float zHi) {
        std::map<long, long> top;
        for (const auto& v : g.positions)
            if (std::abs(v.x - lineX) < 1e-3f && v.z > zLo - 1e-3f && v.z < zHi + 1e-3f) {
                const long z = std::lround(v.z * 1000), y = std::lround(v.y * 1000);
                if (!top.count(z) || top[z] < y) top[z] = y;
            }
        return top;
    };
    // Chunk (3, 3) with mixed parts, chunk (4, 3) beside it along x at a uniform level.
    const engine::Vec2 centre = chunks.chunkCenter(3, 3);
    const float h = chunks.chunkHalfSize();
    const engine::Vec3 eye{centre.x + h - 5, chunks.chunkMaxHeight(3, 3) + 5, centre.y - h + 5};
    const Chunks::Levels mixed = chunks.partLevelsFor(3, 3, eye, h * 0.1f);
    ASSERT_NE(mixed, Chunks::sameLevels(Chunks::partLevel(mixed, 0))) << "the parts differ";
    for (int uniform : {0, 3}) {
        Chunks::Sides a{}, b{};
        a[3] = chunks.sideFacing(Chunks::sameLevels(uniform), 2);
        b[2] = chunks.sideFacing(mixed, 3);
        const auto ga = chunks.buildParts(3, 3, mixed, a);
        const auto gb = chunks.buildParts(4, 3, Chunks::sameLevels(uniform), b);
        const float lineX = lineOf(4 * quads);
        const auto pa = pointsOn(ga, lineX, centre.y - h, centre.y + h);
        const auto pb = pointsOn(gb, lineX, centre.y - h, centre.y + h);
        EXPECT_EQ(pa, pb) << "level " << uniform << " beside the mixed parts";
        EXPECT_GE(pa.size(), static_cast<std::size_t>(quads / 8 + 1));
    }
    // Inside the chunk: a line between two parts of different levels along x. Each vertex of
    // the line is in both parts.
    int px = 0;
    while (px + 1 < Chunks::kParts &&
           Chunks::partLevel(mixed, px) == Chunks::partLevel(mixed, px + 1))
        ++px;
    ASSERT_LT(px + 1, Chunks::kParts) << "two parts along x differ";
    const auto g = chunks.buildParts(3, 3, mixed);
    const float lineX = lineOf(3 * quads + (px + 1) * side), zLo = centre.y - h,
                zHi = zLo + 2 * h / Chunks::kParts;
    std::map<std::pair<long, long>, int> seen;
    for (const auto& v : g.positions)
        if (std::abs(v.x - lineX) < 1e-3f && v.z > zLo + 1e-3f && v.z < zHi - 1e-3f)
            ++seen[{std::lround(v.z * 1000), std::lround(v.y * 1000)}];
    ASSERT_GE(seen.size(), 3u);
    for (const auto& [p, count] : seen)
        EXPECT_EQ(count, 2) << "the vertex at z " << p.first / 1000.0 << " is in both parts";
}

// An opening leaves out every quad it touches, at the finest level and coarser ones, and
// nothing else: the rest of the chunk and its skirts stay whole.
TEST(TerrainChunks, AnOpeningLeavesOutTheQuadsItTouches) {
    world::TerrainShape shape(65, 4096.0f, std::vector<float>(65 * 65, 300.0f));
    const world::SurfaceColors colors;
    const world::TerrainChunks whole(shape, colors, 64);
    std::vector<std::uint8_t> open(65 * 65, 0);
    for (int z = 31; z <= 33; ++z)
        for (int x = 31; x <= 33; ++x) open[z * 65 + x] = 1;  // 3 x 3 samples round the middle
    world::TerrainShape holed = shape;
    holed.setOpenings(open);
    const world::TerrainChunks cut(holed, colors, 64);
    const struct {
        int level;
        std::size_t quadsLeftOut;
    } cases[] = {{0, 16}, {1, 4}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(
            whole.build(0, 0, c.level).indices.size() - cut.build(0, 0, c.level).indices.size(),
            c.quadsLeftOut * 6);
    }
    EXPECT_TRUE(holed.isOpen(0, 0));
    EXPECT_TRUE(holed.isOpen(100, -100)) << "a cell with one open corner is open";
    EXPECT_FALSE(holed.isOpen(200, 0));
    EXPECT_FALSE(shape.isOpen(0, 0));
}

// The cave's roof opens to the sky down the flight line: as many holes as it asks for, each
// near the line, open in its middle, with rock rising round it above the plain roof.
TEST(WorldLayout, TheCaveRoofOpensToTheSkyDownTheFlightLine) {
    std::ifstream in(std::string(WINGSUIT_CONTENT_DIR) + "/Worlds/Cave.json");
    const auto def = world::WorldDefinition::fromJson(nlohmann::json::parse(in), "Cave.json");
    ASSERT_GT(def.ceiling.openings, 0);
    const world::WorldLayout layout = world::layoutWorld(def, 513);
    ASSERT_TRUE(layout.roof);
    const auto& openings = layout.plan.openings;
    EXPECT_EQ(static_cast<int>(openings.size()), def.ceiling.openings);
    for (const auto& o : openings) {
        SCOPED_TRACE(o.centre.x);
        EXPECT_TRUE(layout.roof->isOpen(o.centre.x, o.centre.z));
        EXPECT_FALSE(layout.roof->isOpen(o.centre.x + o.radius * 3, o.centre.z));
        float nearest = 1e9f;
        for (const auto& p : layout.plan.line)
            nearest = std::min(nearest, glm::distance(engine::Vec2(p.x, p.z),
                                                      engine::Vec2(o.centre.x, o.centre.z)));
        EXPECT_LT(nearest, 200.0f) << "an opening off the line nobody sees";
        EXPECT_GT(o.centre.y, layout.roof->height(o.centre.x + o.radius * 4, o.centre.z))
            << "no funnel of rock round the hole";
        EXPECT_GT(o.centre.y, layout.ground->height(o.centre.x, o.centre.z) + 100.0f);
    }
}

// The roof is the floor smoothed by box filters (rows, columns, rows, columns) and lifted by
// its headroom: against a plain mean over each window, for blurs narrower and wider than the
// grid, on a grid whose rows and columns differ and whose size no band split divides evenly.
TEST(WorldLayout, TheRoofIsTheFloorBoxFilteredAndLifted) {
    const int n = 67;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 900.0f);
    std::vector<float> heights(static_cast<std::size_t>(n) * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights[static_cast<std::size_t>(z) * n + x] = u(rng) + 7.0f * x - 3.0f * z;
    const world::TerrainShape floor(n, 6600.0f, heights);
    // Box filters of half width r along rows or columns: each sample the mean of the samples
    // within r of it on its line.
    auto pass = [&](const std::vector<float>& in, int r, bool rows) {
        std::vector<float> out(in.size());
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                double sum = 0;
                int count = 0;
                for (int k = std::max(0, b - r); k <= std::min(n - 1, b + r); ++k, ++count)
                    sum += rows ? in[static_cast<std::size_t>(a) * n + k]
                                : in[static_cast<std::size_t>(k) * n + a];
                (rows ? out[static_cast<std::size_t>(a) * n + b]
                      : out[static_cast<std::size_t>(b) * n + a]) = static_cast<float>(sum / count);
            }
        return out;
    };
    for (const float blur : {200.0f, 1300.0f, 30000.0f}) {
        SCOPED_TRACE(blur);
        world::CeilingParams c;
        c.enabled = true;
        c.blur = blur;
        c.headroom = 250.0f;
        c.headroomVariation = 0.0f;
        c.ledgeHeadroom = -1e6f;  // nothing held up over the ledge
        world::WorldPlan plan;
        const std::vector<float> flat(heights.size(), 0.0f);
        const world::TerrainShape roof = world::makeRoof(floor, c, plan, &flat);
        const int r = std::max(1, static_cast<int>(blur / floor.spacing() * 0.5f));
        std::vector<float> want = heights;
        for (int k = 0; k < 2; ++k) want = pass(pass(want, r, true), r, false);
        float lo = 1e30f, hi = -1e30f;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const float w = want[static_cast<std::size_t>(z) * n + x] + c.headroom;
                ASSERT_NEAR(roof.at(x, z), w, 0.01f) << x << ", " << z;
                lo = std::min(lo, roof.at(x, z));
                hi = std::max(hi, roof.at(x, z));
            }
        EXPECT_EQ(roof.minHeight(), lo);
        EXPECT_EQ(roof.maxHeight(), hi);
    }
}

// A cave's roof is drawn from its heights turned upside down: every height negated, the range
// turned over with them, the same openings; reshaping a grid in place works its range out anew.
TEST(TerrainShape, UpsideDownNegatesAndReshapeKeepsTheRange) {
    const int n = 33;
    std::vector<float> h(static_cast<std::size_t>(n) * n);
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::sin(0.37f * i) * 120.0f + 40.0f;
    world::TerrainShape shape(n, 3200.0f, h);
    std::vector<std::uint8_t> open(h.size(), 0);
    open[5 * n + 7] = 1;
    shape.setOpenings(open);
    const world::TerrainShape turned = shape.upsideDown();
    ASSERT_EQ(turned.samples(), n);
    EXPECT_EQ(turned.size(), shape.size());
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) ASSERT_EQ(turned.at(x, z), -shape.at(x, z));
    EXPECT_EQ(turned.minHeight(), -shape.maxHeight());
    EXPECT_EQ(turned.maxHeight(), -shape.minHeight());
    EXPECT_TRUE(turned.openAt(7, 5));
    EXPECT_FALSE(turned.openAt(8, 5));

    shape.reshape([](std::vector<float>& v) {
        v[3] = 999.0f;
        v[40] = -999.0f;
    });
    EXPECT_EQ(shape.at(3, 0), 999.0f);
    EXPECT_EQ(shape.maxHeight(), 999.0f);
    EXPECT_EQ(shape.minHeight(), -999.0f);
    EXPECT_EQ(turned.at(3, 0), -h[3]) << "the turned copy has heights of its own";
}

TEST(SurfaceColors, SnowHighAndGentleRockSteepBandsBelow) {
    world::SurfaceColors c;
    c.bands = {{0.3f, {0.2f, 0.5f, 0.2f, 1}}, {1.0f, {0.5f, 0.45f, 0.3f, 1}}};
    const engine::Vec3 flat{0, 1, 0}, steep = glm::normalize(engine::Vec3(1, 0.4f, 0));
    EXPECT_GT(c.at(0.95f, flat, 0.5f).z, 0.9f) << "snow";
    EXPECT_NEAR(c.at(0.95f, steep, 0.5f).x, c.rock.x, 0.02f) << "snow does not hold on cliffs";
    EXPECT_NEAR(c.at(0.1f, flat, 0.5f).y, 0.5f, 0.02f) << "grass low down";
}

}  // namespace

#include "game/world/WorldDefinition.h"

#include <fstream>

namespace {

TEST(WorldDefinition, MountainsParsesAndSizesForALongFlight) {
    std::ifstream f(std::string(WINGSUIT_CONTENT_DIR) + "/Worlds/Mountains.json");
    ASSERT_TRUE(f.good());
    const auto w = world::WorldDefinition::fromJson(nlohmann::json::parse(f), "Mountains.json");
    EXPECT_EQ(w.name, "Mountains");
    EXPECT_EQ(w.terrain.samples, 2049);
    // Two minutes at a glide of about 100 units a second, from the middle in any direction.
    EXPECT_GE(w.terrain.size / 2, 120 * 100.0f);
    EXPECT_FALSE(w.parts.empty());
}

TEST(WorldDefinition, BadValuesNameTheFileAndKey) {
    const struct {
        const char* json;
        const char* mention;
    } cases[] = {
        {R"({"terrain": {"samples": 1000}})", "samples"},
        {R"({"terrain": {"maxHeight": -5}})", "maxHeight"},
        {R"({"terrain": {"size": "big"}})", "size"},
        {R"({"surface": {"rock": "purple"}})", "rock"},
        {R"({"parts": [{"count": 3}]})", "prefab"},
        {R"({"quadsPerChunk": 60})", "quadsPerChunk"},
        // Numbers that do not fit their field are refused, never converted.
        {R"({"terrain": {"seed": -1}})", "seed"},
        {R"({"partsSeed": 5e9})", "partsSeed"},
        {R"({"terrain": {"samples": 1e30}})", "samples"},
        {R"({"terrain": {"samples": 1048577}})", "samples"},
        {R"({"quadsPerChunk": 0})", "quadsPerChunk"},
        {R"({"terrain": {"peak": [0, 1e39]}})", "peak"},
    };
    for (const auto& c : cases) {
        try {
            world::WorldDefinition::fromJson(nlohmann::json::parse(c.json), "Worlds/Bad.json");
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const engine::ContentError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Worlds/Bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.mention), std::string::npos) << m;
        }
    }
}

}  // namespace
