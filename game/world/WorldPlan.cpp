#include "game/world/WorldPlan.h"

#include <algorithm>
#include <cmath>

namespace world {

float headingOf(engine::Vec2 d) {
    return engine::wrapDegrees(std::atan2(d.x, d.y) * engine::kRadToDeg);
}

engine::Vec2 directionOf(float h) {
    const float r = h * engine::kDegToRad;
    return {std::sin(r), std::cos(r)};
}

namespace {

constexpr float kStep = 20.0f;  // marching step along a glide, units

// How far a straight glide from `start` along `heading` goes before the ground rises above it.
float glideLength(const TerrainShape& s, engine::Vec3 start, float heading, float ratio,
                  float from) {
    const engine::Vec2 dir = directionOf(heading);
    for (float d = from;; d += kStep) {
        const float x = start.x + dir.x * d, z = start.z + dir.y * d;
        if (!s.contains(x, z)) return d;
        if (s.height(x, z) > start.y - d / ratio) return d;
    }
}

// The valley's centre line, `along` units down the jump's heading from the ledge.
engine::Vec2 valleyCentre(engine::Vec3 ledge, engine::Vec2 dir, float radius, float along,
                          const PlanParams& p) {
    const float ease = std::clamp((along - radius) / 800.0f, 0.0f, 1.0f);
    const engine::Vec2 side{dir.y, -dir.x};
    return engine::Vec2(ledge.x, ledge.z) + dir * along +
           side * (p.cliffMeander * std::sin(along / 1800.0f) * ease);
}

// Cuts the valley the jump drops into (see PlanParams::cliffDrop): steep below the ledge,
// flattening out as it runs away from the summit, gently winding.
void carveCliff(TerrainShape& s, engine::Vec3 ledge, engine::Vec2 dir, float radius,
                const PlanParams& p) {
    const float valley = s.minHeight() + p.valleyFloor * (s.maxHeight() - s.minHeight());
    const float top = ledge.y - p.cliffDrop;
    const float falloff = std::max((top - valley) / std::max(p.cliffSlope, 0.1f), 1.0f);
    const float half = s.size() * 0.5f, step = s.spacing();
    const engine::Vec2 side{dir.y, -dir.x};
    const int n = s.samples();
    // In place: each sample is read and written by itself alone. Rows are independent: bands
    // of them on every core.
    s.reshape([&](std::vector<float>& h) {
        forRowBands(n, [&](int zBegin, int zEnd) {
            for (int iz = zBegin; iz < zEnd; ++iz)
                for (int ix = 0; ix < n; ++ix) {
                    const engine::Vec2 q{-half + ix * step - ledge.x, -half + iz * step - ledge.z};
                    const float along = glm::dot(q, dir);
                    if (along < radius * 0.8f) continue;
                    const float width = p.cliffWidth + 0.35f * along;
                    const float ease = std::clamp((along - radius) / 800.0f, 0.0f, 1.0f);
                    const float centre = p.cliffMeander * std::sin(along / 1800.0f) * ease;
                    const float across = std::abs(glm::dot(q, side) - centre);
                    if (across > width * 2.2f) continue;
                    // A U-shaped floor falling off exponentially from below the ledge.
                    const float floorH =
                        valley + (top - valley) * std::exp(-(along - radius) / falloff);
                    const float u = across / width;
                    float& v = h[static_cast<std::size_t>(iz) * n + ix];
                    // Some of the mountain's own relief stays on the valley's walls and floor.
                    const float profile =
                        floorH + 0.2f * width * u * u + p.valleyRelief * (v - floorH);
                    if (v <= profile) continue;
                    const float t = std::clamp((across - width) / (width * 1.2f), 0.0f, 1.0f);
                    const float w = 1.0f - t * t * (3 - 2 * t);
                    v = v + (profile - v) * w;
                }
        });
    });
}

}  // namespace

WorldPlan planWorld(TerrainShape& s, engine::Vec2 hint, float searchRadius, const PlanParams& p) {
    WorldPlan plan;
    // The summit: the highest sample near the hint.
    const float step = s.spacing();
    float best = -1e30f;
    for (float z = hint.y - searchRadius; z <= hint.y + searchRadius; z += step)
        for (float x = hint.x - searchRadius; x <= hint.x + searchRadius; x += step)
            if (s.contains(x, z) && s.height(x, z) > best) {
                best = s.height(x, z);
                plan.summit = {x, best, z};
            }

    // The heading whose glide from a ledge just below the summit goes furthest.
    float bestLen = -1;
    for (int i = 0; i < p.headings; ++i) {
        const float h = 360.0f * i / p.headings;
        const engine::Vec2 dir = directionOf(h);
        const float lx = plan.summit.x + dir.x * p.ledgeDistance,
                    lz = plan.summit.z + dir.y * p.ledgeDistance;
        const engine::Vec3 ledge{lx, s.height(lx, lz) + 2.0f, lz};
        const float len = glideLength(s, ledge, h, p.glideRatio, 2 * s.spacing());
        if (len > bestLen) {
            bestLen = len;
            plan.heading = h;
        }
    }
    const engine::Vec2 dir = directionOf(plan.heading);
    const float lx = plan.summit.x + dir.x * p.ledgeDistance,
                lz = plan.summit.z + dir.y * p.ledgeDistance;
    const float ledgeH = s.height(lx, lz);
    // At least a couple of grid cells, or the flat top falls between samples.
    const float radius = std::max(p.ledgeRadius, 1.5f * s.spacing());
    s.flatten(lx, lz, radius, radius * 2.5f, ledgeH);
    plan.jumpOff = {lx, ledgeH, lz};
    carveCliff(s, plan.jumpOff, dir, radius, p);
    // The ledge's front edge, and the rim out over the cliff where the ground has fallen away
    // far enough for a body dropping from the ledge's height to clear it.
    plan.edge = plan.rim = plan.jumpOff;
    bool edgeFound = false;
    for (float d = 0; d < radius * 4.0f; d += 0.25f) {
        const float x = lx + dir.x * d, z = lz + dir.y * d, h = s.height(x, z);
        if (!edgeFound && h < ledgeH - 0.25f) {
            edgeFound = true;
            plan.edge = {x, ledgeH, z};
        }
        if (h < ledgeH - p.rimDrop) {
            plan.rim = {x, ledgeH, z};
            break;
        }
    }
    const engine::Vec3 launch = plan.jumpOff + engine::Vec3(0, 2, 0);
    // Everyone flies down the valley below the jump: gates and coins along its floor first.
    for (float along = 500.0f; static_cast<int>(plan.zones.size()) < p.maxZones / 2;
         along += 700.0f) {
        const engine::Vec2 c = valleyCentre(plan.jumpOff, dir, radius, along, p);
        if (!s.contains(c.x, c.y)) break;
        const engine::Vec2 next = valleyCentre(plan.jumpOff, dir, radius, along + 50.0f, p);
        const float heading = headingOf(next - c);
        plan.zones.push_back(
            {{c.x, s.height(c.x, c.y) + p.zoneClearance, c.y}, heading, p.zoneSize});
        std::vector<engine::Vec3> line;
        for (int k = 0; k < p.coinsPerLine; ++k) {
            const engine::Vec2 q =
                valleyCentre(plan.jumpOff, dir, radius, along + 300.0f + k * p.coinSpacing, p);
            if (!s.contains(q.x, q.y)) break;
            line.push_back({q.x, s.height(q.x, q.y) + p.coinClearance + 15.0f, q.y});
        }
        if (!line.empty()) plan.coinLines.push_back(std::move(line));
    }
    plan.longestGlide = glideLength(s, launch, plan.heading, p.glideRatio, 2 * radius);
    for (float along = 0; along < 14000.0f; along += 100.0f) {
        const engine::Vec2 c = valleyCentre(plan.jumpOff, dir, radius, along, p);
        if (!s.contains(c.x, c.y)) break;
        plan.line.push_back({c.x, s.height(c.x, c.y), c.y});
    }

    // Zones and coins along a fan of glides around the descent.
    const int rays = 9;
    for (int r = 0; r < rays; ++r) {
        const float h = plan.heading - p.spread + 2.0f * p.spread * r / (rays - 1);
        const engine::Vec2 d = directionOf(h);
        float lastZone = -1e9f, lastLine = -1e9f;
        for (float dist = 200.0f;; dist += kStep) {
            const float x = launch.x + d.x * dist, z = launch.z + d.y * dist;
            if (!s.contains(x, z)) break;
            const float ground = s.height(x, z);
            const float glide = launch.y - dist / p.glideRatio;
            const float clearance = glide - ground;
            if (clearance < 0) break;  // the glide meets the ground here
            if (clearance > p.zoneReach) continue;
            // Close to the ground: a crest across the path or a gully along it is worth a zone.
            const engine::Vec2 side{d.y, -d.x};
            const float across = (s.height(x + side.x * 60, z + side.y * 60) +
                                  s.height(x - side.x * 60, z - side.y * 60)) *
                                 0.5f;
            const bool crest = ground > across + 4.0f;
            const bool gully = ground < across - 6.0f;
            if ((crest || gully) && dist - lastZone > p.zoneSpacing &&
                static_cast<int>(plan.zones.size()) < p.maxZones) {
                plan.zones.push_back({{x, ground + p.zoneClearance, z}, h, p.zoneSize});
                lastZone = dist;
            }
            if (r % 2 == 0 && dist - lastLine > p.coinLineSpacing &&
                static_cast<int>(plan.coinLines.size()) < p.maxCoinLines) {
                std::vector<engine::Vec3> line;
                for (int c = 0; c < p.coinsPerLine; ++c) {
                    const float cd = dist + c * p.coinSpacing;
                    const float cx = launch.x + d.x * cd, cz = launch.z + d.y * cd;
                    if (!s.contains(cx, cz)) break;
                    const float cg = s.height(cx, cz);
                    const float alt =
                        std::max(cg + p.coinClearance, launch.y - cd / p.glideRatio - 5.0f);
                    line.push_back({cx, alt, cz});
                }
                if (!line.empty()) plan.coinLines.push_back(std::move(line));
                lastLine = dist;
            }
        }
    }
    return plan;
}

}  // namespace world
