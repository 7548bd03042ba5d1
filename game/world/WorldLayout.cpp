#include "game/world/WorldLayout.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "game/world/Noise.h"

namespace world {
namespace {

// One pass of a box filter of half width r samples along rows (stride 1) or columns; the
// lines are independent, so bands of them run on every core.
void boxPass(std::vector<float>& h, int n, int r, bool rows) {
    forRowBands(n, [&](int begin, int end) {
        std::vector<float> line(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n));
        for (int k = begin; k < end; ++k) {
            for (int i = 0; i < n; ++i)
                line[i] = rows ? h[static_cast<std::size_t>(k) * n + i]
                               : h[static_cast<std::size_t>(i) * n + k];
            double sum = 0;
            int count = 0;
            for (int i = -r; i <= r; ++i)
                if (i >= 0 && i < n) sum += line[i], ++count;
            for (int i = 0; i < n; ++i) {
                out[i] = static_cast<float>(sum / std::max(count, 1));
                const int add = i + r + 1, drop = i - r;
                if (add < n) sum += line[add], ++count;
                if (drop >= 0) sum -= line[drop], --count;
            }
            for (int i = 0; i < n; ++i)
                (rows ? h[static_cast<std::size_t>(k) * n + i]
                      : h[static_cast<std::size_t>(i) * n + k]) = out[i];
        }
    });
}

}  // namespace

TerrainShape makeRoof(const TerrainShape& floor, const CeilingParams& c, engine::Vec3 jumpOff,
                      engine::Vec3 rim) {
    const int n = floor.samples();
    std::vector<float> h = floor.heights();
    const int r = std::max(1, static_cast<int>(c.blur / floor.spacing() * 0.5f));
    for (int pass = 0; pass < 2; ++pass) {
        boxPass(h, n, r, true);
        boxPass(h, n, r, false);
    }
    const Noise2D noise(c.seed);
    const float half = floor.size() * 0.5f, step = floor.spacing();
    // Over the jump-off the roof stays clear of the stand and the first dive, from the ledge
    // out to the rim the aviator stands on.
    const engine::Vec2 a{jumpOff.x, jumpOff.z}, ab = engine::Vec2(rim.x, rim.z) - a;
    const float keep = jumpOff.y + c.ledgeHeadroom;
    forRowBands(n, [&](int begin, int end) {
        for (int iz = begin; iz < end; ++iz)
            for (int ix = 0; ix < n; ++ix) {
                const float x = -half + ix * step, z = -half + iz * step;
                float& v = h[static_cast<std::size_t>(iz) * n + ix];
                v += c.headroom +
                     c.headroomVariation * noise.fbm(x / c.variationScale, z / c.variationScale, 4);
                const float t0 = std::clamp(
                    glm::dot(engine::Vec2(x, z) - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f,
                    1.0f);
                const float d = glm::distance(engine::Vec2(x, z), a + ab * t0);
                if (d < 600.0f && v < keep) {
                    const float t = std::clamp((d - 250.0f) / 350.0f, 0.0f, 1.0f);
                    v = v + (keep - v) * (1.0f - t * t * (3 - 2 * t));
                }
            }
    });
    return TerrainShape(n, floor.size(), std::move(h));
}

WorldPlan planIslands(const TerrainShape& sea, const IslandParams& ip, const PlanParams& p) {
    // The first dive from the ledge falls about this far ahead and down before the suit
    // flies.
    constexpr float kFirstGap = 600.0f, kFirstDrop = 750.0f;
    WorldPlan plan;
    std::mt19937 rng(ip.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float seaTop = sea.maxHeight();
    plan.heading = 0;
    const engine::Vec2 dir = directionOf(plan.heading), side{dir.y, -dir.x};
    auto place = [&](engine::Vec2 at, float top, float radius) {
        Island is;
        is.centre = {at.x, top, at.y};
        is.radius = radius;
        is.seed = islandSeed(at.x, at.y);
        plan.islands.push_back(is);
        return is;
    };
    // The jump island; the ledge is on its rim facing the chain.
    const Island jump = place({0, 0}, ip.top, ip.jumpRadius);
    // Right at the rim, so the first dive falls clear of the island.
    engine::Vec2 ledge = dir * (ip.jumpRadius * 0.5f);
    float ledgeH = ip.top;
    for (float d = 1.2f; d > 0.5f; d -= 0.01f) {
        const engine::Vec2 q = dir * (ip.jumpRadius * d - 8.0f);
        if (islandTop(jump, q.x, q.y, ledgeH)) {
            ledge = q;
            break;
        }
    }
    islandTop(jump, ledge.x, ledge.y, ledgeH);
    plan.summit = jump.centre;
    plan.jumpOff = {ledge.x, ledgeH, ledge.y};
    // The aviator stands just out past the island's rim, on an outcrop from its edge, so the
    // first fall clears the island.
    plan.edge = plan.jumpOff;
    plan.rim = plan.jumpOff + engine::Vec3(dir.x, 0, dir.y) * 16.0f;
    plan.line.push_back(plan.jumpOff);
    // The chain: each island just below the straight glide, a short gap after the last.
    float along = ip.jumpRadius, lastRadius = ip.jumpRadius;
    for (int k = 0; k < ip.chain; ++k) {
        const float radius = ip.minRadius + (ip.maxRadius - ip.minRadius) * unit(rng);
        const float gap = 90.0f + 140.0f * unit(rng);
        // The first island waits below the first dive, well clear of the jump island.
        along += k == 0 ? kFirstGap + radius * 0.9f : lastRadius * 0.9f + gap + radius * 0.9f;
        lastRadius = radius;
        const float wander = std::sin(along / 2200.0f) * 380.0f;
        const engine::Vec2 at = dir * along + side * wander;
        // The glide from the ledge, after the first dive (about 150 units down).
        const float glide =
            plan.jumpOff.y - kFirstDrop -
            std::max(along - radius - ip.jumpRadius - kFirstGap, 0.0f) / p.glideRatio;
        const float top = glide - ip.drop - 40.0f * unit(rng);
        if (top < seaTop + 120.0f) break;
        const Island is = place(at, top, radius);
        plan.line.push_back(is.centre + engine::Vec3(0, radius * 0.05f, 0));
        // A gate low over the meadow, across the line.
        engine::Vec2 next = dir * (along + 60) + side * (std::sin((along + 60) / 2200.0f) * 380.0f);
        const float heading = headingOf(next - at);
        float meadowH = top;
        islandTop(is, at.x, at.y, meadowH);
        if (static_cast<int>(plan.zones.size()) < p.maxZones)
            plan.zones.push_back({{at.x, meadowH + p.zoneClearance, at.y}, heading, p.zoneSize});
        // Every other island carries an arch beside the line, open along it: a gate to try.
        if (k % 2 == 1 && radius > 170.0f) {
            const engine::Vec2 foot = at + side * (radius * 0.55f * (k % 4 == 1 ? 1.0f : -1.0f));
            float footH = top;
            islandTop(is, foot.x, foot.y, footH);
            plan.arches.push_back({{foot.x, footH - 3.0f, foot.y}, heading, 1.3f});
        }
        // Coins across the gap before this island, low over the rims either side, where a
        // flight that skims the chain passes (the first ones, on the way down from the jump,
        // ride the glide).
        std::vector<engine::Vec3> coins;
        const std::size_t last = plan.islands.size() - 1;
        for (int c = 0; c < p.coinsPerLine; ++c) {
            const float d = along - radius - gap * 0.5f + (c - p.coinsPerLine / 2) * p.coinSpacing;
            const engine::Vec2 q = dir * d + side * (std::sin(d / 2200.0f) * 380.0f);
            float h = top + 30.0f;
            for (std::size_t i = last > 0 ? last - 1 : 0; i <= last; ++i)
                if (float t = 0; islandTop(plan.islands[i], q.x, q.y, t))
                    h = std::max(h, t + 25.0f);
            if (k == 0) h = std::max(h, plan.jumpOff.y - d / p.glideRatio - 10);
            coins.push_back({q.x, h, q.y});
        }
        if (static_cast<int>(plan.coinLines.size()) < p.maxCoinLines)
            plan.coinLines.push_back(std::move(coins));
    }
    plan.longestGlide = along;
    // Islands either side of the line and far off, at all heights down to the clouds.
    const float lineLength = std::max(along, 2000.0f);
    for (int k = 0, tries = 0; k < ip.count && tries < ip.count * 30; ++tries) {
        const float radius = ip.minRadius + (ip.maxRadius - ip.minRadius) * unit(rng);
        const float a = -1500.0f + (lineLength + 3000.0f) * unit(rng);
        const float off = (unit(rng) < 0.5f ? -1.0f : 1.0f) * (500.0f + ip.spread * unit(rng));
        const engine::Vec2 at = dir * a + side * off;
        const float top = seaTop + 200.0f + (ip.top + 300.0f - seaTop - 200.0f) * unit(rng);
        bool clear = true;
        for (const Island& o : plan.islands)
            if (glm::distance(engine::Vec2(o.centre.x, o.centre.z), at) <
                (o.radius + radius) * 1.15f)
                clear = false;
        if (!clear || !sea.contains(at.x, at.y)) continue;
        place(at, top, radius);
        ++k;
    }
    return plan;
}

WorldLayout layoutWorld(const WorldDefinition& def, int samples) {
    WorldLayout out;
    TerrainParams t = def.terrain;
    if (samples > 0) t.samples = samples;
    out.ground = std::make_shared<TerrainShape>(TerrainShape::generate(t));
    if (def.islands.enabled) {
        out.plan = planIslands(*out.ground, def.islands, def.plan);
    } else {
        out.plan = planWorld(*out.ground, def.terrain.peak, def.peakSearch, def.plan);
    }
    if (def.ceiling.enabled)
        out.roof = std::make_shared<TerrainShape>(
            makeRoof(*out.ground, def.ceiling, out.plan.jumpOff, out.plan.rim));
    return out;
}

}  // namespace world
