#include "game/world/WorldLayout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <future>
#include <random>

#include "engine/core/Threads.h"
#include "game/world/Noise.h"

namespace world {
namespace {

// Box filters of half width r over M lines of n samples each, line k at in + k * n: the mean of
// the samples within r of each (fewer at the ends), into out (laid out alike). The lines go
// side by side, so that their running sums add up at the same time; each line's sums are the
// ones it would have alone.
template <int M>
void boxLines(const float* in, float* out, int n, int r) {
    double sum[M] = {};
    int count = 0;
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n) {
            for (int k = 0; k < M; ++k) sum[k] += in[static_cast<std::size_t>(k) * n + i];
            ++count;
        }
    for (int i = 0; i < n; ++i) {
        const int div = std::max(count, 1);
        for (int k = 0; k < M; ++k)
            out[static_cast<std::size_t>(k) * n + i] = static_cast<float>(sum[k] / div);
        const int add = i + r + 1, drop = i - r;
        if (add < n) {
            for (int k = 0; k < M; ++k) sum[k] += in[static_cast<std::size_t>(k) * n + add];
            ++count;
        }
        if (drop >= 0) {
            for (int k = 0; k < M; ++k) sum[k] -= in[static_cast<std::size_t>(k) * n + drop];
            --count;
        }
    }
}

// The same down the columns [x0, x1) of an n x n grid, in place: every column's running sum
// at once, a row at a time along memory. The rows a sum still has to let go of are kept as
// they were in a ring.
void boxColumns(float* h, int n, int r, int x0, int x1) {
    const std::size_t w = static_cast<std::size_t>(x1 - x0);
    const int ringRows = 2 * r + 2;
    std::vector<float> ring(static_cast<std::size_t>(ringRows) * w);
    std::vector<double> sum(w, 0.0);
    auto row = [&](int i) { return h + static_cast<std::size_t>(i) * n + x0; };
    auto kept = [&](int i) { return ring.data() + static_cast<std::size_t>(i % ringRows) * w; };
    auto take = [&](int i) {
        const float* in = row(i);
        std::copy(in, in + w, kept(i));
        for (std::size_t x = 0; x < w; ++x) sum[x] += in[x];
    };
    int count = 0;
    for (int i = 0; i <= r && i < n; ++i, ++count) take(i);
    for (int i = 0; i < n; ++i) {
        const int div = std::max(count, 1);
        float* out = row(i);
        for (std::size_t x = 0; x < w; ++x) out[x] = static_cast<float>(sum[x] / div);
        const int add = i + r + 1, drop = i - r;
        if (add < n) take(add), ++count;
        if (drop >= 0) {
            const float* old = kept(drop);
            for (std::size_t x = 0; x < w; ++x) sum[x] -= old[x];
            --count;
        }
    }
}

// One pass of a box filter of half width r samples along rows or along columns, reading `from`
// (h itself when null; rows only) and writing h; bands of rows, or of columns, run on every
// core.
void boxPass(std::vector<float>& h, int n, int r, bool rows, const float* from = nullptr) {
    if (!rows) {
        assert(!from && "boxPass: the columns are filtered in place");
        forRowBands(n, [&](int begin, int end) { boxColumns(h.data(), n, r, begin, end); });
        return;
    }
    constexpr int kTogether = 4;  // rows side by side
    const float* src = from ? from : h.data();
    forRowBands(n, [&](int begin, int end) {
        std::vector<float> out(static_cast<std::size_t>(n) * kTogether);
        for (int k = begin; k < end;) {
            const std::size_t at = static_cast<std::size_t>(k) * n;
            const int m = end - k >= kTogether ? kTogether : 1;
            if (m == kTogether)
                boxLines<kTogether>(src + at, out.data(), n, r);
            else
                boxLines<1>(src + at, out.data(), n, r);
            std::copy(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(m) * n,
                      h.begin() + static_cast<std::ptrdiff_t>(at));
            k += m;
        }
    });
}

// Holes through the roof down the flight line, each at the top of a funnel rising through the
// rock: the roof lifts smoothly towards the hole's rim and the samples inside are open.
void cutOpenings(TerrainShape& roof, const TerrainShape& floor, const CeilingParams& c,
                 WorldPlan& plan) {
    plan.openings.clear();
    if (c.openings <= 0 || plan.line.size() < 2) return;
    std::mt19937 rng(c.seed * 977u + 3u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Lengths along the line, to spread the holes evenly down it.
    std::vector<float> along(plan.line.size(), 0.0f);
    for (std::size_t i = 1; i < plan.line.size(); ++i)
        along[i] =
            along[i - 1] + glm::distance(engine::Vec2(plan.line[i].x, plan.line[i].z),
                                         engine::Vec2(plan.line[i - 1].x, plan.line[i - 1].z));
    const float length = std::min(along.back() - c.openingStart, c.openingSpan);
    if (length <= 0) return;
    const int n = roof.samples();
    const float half = roof.size() * 0.5f, s = roof.spacing();
    const float funnel = c.openingRadius * 1.6f;  // how far out from the rim the rock rises
    // Where the holes go, from the roof as it stands (each hole's rim from the uncut roof).
    struct Hole {
        engine::Vec2 centre;
        float radius, rimH;
    };
    std::vector<Hole> holes;
    for (int k = 0; k < c.openings; ++k) {
        const float at = c.openingStart + length * (k + 0.2f + 0.6f * unit(rng)) / c.openings;
        const std::size_t i = static_cast<std::size_t>(
            std::lower_bound(along.begin(), along.end(), at) - along.begin());
        if (i == 0 || i >= plan.line.size()) continue;
        const engine::Vec3 a = plan.line[i - 1], b = plan.line[i];
        const float t = (at - along[i - 1]) / std::max(along[i] - along[i - 1], 1e-3f);
        engine::Vec2 centre = glm::mix(engine::Vec2(a.x, a.z), engine::Vec2(b.x, b.z), t);
        // Some straight over the line, some a little to either side of it.
        const engine::Vec2 d = glm::normalize(engine::Vec2(b.x - a.x, b.z - a.z) + 1e-6f);
        centre += engine::Vec2(d.y, -d.x) * ((unit(rng) * 2 - 1) * 120.0f);
        const float radius = c.openingRadius * (0.8f + 0.4f * unit(rng));
        if (!roof.contains(centre.x, centre.y)) continue;
        // The rim stands openingDepth above the roof round the hole, and never below the floor.
        const float base = roof.height(centre.x, centre.y);
        const float rimH =
            std::max(base, floor.height(centre.x, centre.y) + 60.0f) + c.openingDepth;
        holes.push_back({centre, radius, rimH});
        plan.openings.push_back({{centre.x, rimH, centre.y}, radius});
    }
    // Then cut, in place, one hole after another.
    std::vector<std::uint8_t> open(static_cast<std::size_t>(n) * n, 0);
    roof.reshape([&](std::vector<float>& h) {
        for (const Hole& hole : holes) {
            const engine::Vec2 centre = hole.centre;
            const float radius = hole.radius, rimH = hole.rimH;
            const float reach = radius + funnel;
            const int x0 = std::max(0, static_cast<int>((centre.x - reach + half) / s));
            const int x1 = std::min(n - 1, static_cast<int>((centre.x + reach + half) / s) + 1);
            const int z0 = std::max(0, static_cast<int>((centre.y - reach + half) / s));
            const int z1 = std::min(n - 1, static_cast<int>((centre.y + reach + half) / s) + 1);
            for (int iz = z0; iz <= z1; ++iz)
                for (int ix = x0; ix <= x1; ++ix) {
                    const float r =
                        glm::distance(engine::Vec2(-half + ix * s, -half + iz * s), centre);
                    if (r > reach) continue;
                    const std::size_t q = static_cast<std::size_t>(iz) * n + ix;
                    // Steepening towards the rim, like rock worn round a hole.
                    const float u = std::clamp((reach - r) / funnel, 0.0f, 1.0f);
                    h[q] = std::max(h[q], h[q] + (rimH - h[q]) * u * u);
                    if (r < radius) open[q] = 1;
                }
        }
    });
    roof.setOpenings(std::move(open));
}

}  // namespace

std::vector<float> roofVariation(int n, float size, const CeilingParams& c) {
    std::vector<float> out(static_cast<std::size_t>(n) * n);
    const Noise2D noise(c.seed);
    const float half = size * 0.5f, step = size / static_cast<float>(n - 1);
    constexpr int kB = Noise2D::kBatch;
    forRowBands(n, [&](int begin, int end) {
        float px[kB], pz[kB];
        for (int iz = begin; iz < end; ++iz) {
            const float z = -half + iz * step;
            float* row = out.data() + static_cast<std::size_t>(iz) * n;
            int ix = 0;
            // kBatch samples at a time, the row's last few one by one.
            for (; ix + kB <= n; ix += kB) {
                for (int k = 0; k < kB; ++k) {
                    px[k] = (-half + (ix + k) * step) / c.variationScale;
                    pz[k] = z / c.variationScale;
                }
                noise.fbm(px, pz, row + ix, 4);
            }
            for (; ix < n; ++ix)
                row[ix] =
                    noise.fbm((-half + ix * step) / c.variationScale, z / c.variationScale, 4);
        }
    });
    return out;
}

TerrainShape makeRoof(const TerrainShape& floor, const CeilingParams& c, WorldPlan& plan,
                      const std::vector<float>* variation, std::vector<float> grid) {
    const engine::Vec3 jumpOff = plan.jumpOff, rim = plan.rim;
    const int n = floor.samples();
    // The floor smoothed: rows, columns, rows and columns again, the first pass reading the
    // floor itself (into `grid` when the caller has one ready: every value is written).
    std::vector<float> h = std::move(grid);
    h.resize(floor.heights().size());
    const int r = std::max(1, static_cast<int>(c.blur / floor.spacing() * 0.5f));
    for (int pass = 0; pass < 2; ++pass) {
        boxPass(h, n, r, true, pass == 0 ? floor.heights().data() : nullptr);
        boxPass(h, n, r, false);
    }
    const float half = floor.size() * 0.5f, step = floor.spacing();
    std::vector<float> made;
    if (!variation) made = roofVariation(n, floor.size(), c);
    const std::vector<float>& var = variation ? *variation : made;
    assert(var.size() == h.size() && "makeRoof: the variation must be made for the floor's grid");
    // Over the jump-off the roof stays clear of the stand and the first dive, from the ledge
    // out to the rim the aviator stands on.
    const engine::Vec2 a{jumpOff.x, jumpOff.z}, ab = engine::Vec2(rim.x, rim.z) - a;
    const float keep = jumpOff.y + c.ledgeHeadroom;
    forRowBands(n, [&](int begin, int end) {
        for (int iz = begin; iz < end; ++iz)
            for (int ix = 0; ix < n; ++ix) {
                const float x = -half + ix * step, z = -half + iz * step;
                const float f = var[static_cast<std::size_t>(iz) * n + ix];
                float& v = h[static_cast<std::size_t>(iz) * n + ix];
                v += c.headroom + c.headroomVariation * f;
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
    TerrainShape roof(n, floor.size(), std::move(h));
    cutOpenings(roof, floor, c, plan);
    return roof;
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
    // A cave's roof varies with position only: that part is made on other threads while the
    // floor's plan is worked out, and with it the grid the roof is made in (allocating and
    // clearing one takes a while on one core).
    struct RoofStart {
        std::vector<float> variation, grid;
    };
    std::future<RoofStart> variation;
    if (def.ceiling.enabled)
        variation =
            std::async(engine::kWorkerThreads ? std::launch::async : std::launch::deferred, [&] {
                RoofStart r;
                r.variation = roofVariation(t.samples, t.size, def.ceiling);
                r.grid.resize(r.variation.size());
                return r;
            });
    if (def.islands.enabled) {
        out.plan = planIslands(*out.ground, def.islands, def.plan);
    } else {
        out.plan = planWorld(*out.ground, def.terrain.peak, def.peakSearch, def.plan);
    }
    if (def.ceiling.enabled) {
        RoofStart r = variation.get();
        out.roof = std::make_shared<TerrainShape>(
            makeRoof(*out.ground, def.ceiling, out.plan, &r.variation, std::move(r.grid)));
        // The variation is spent: its grid is left for the roof turned over.
        out.spare = std::move(r.variation);
    }
    return out;
}

}  // namespace world
