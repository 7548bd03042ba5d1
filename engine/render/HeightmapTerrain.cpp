/*
 * Generates a square of hills from layered noise, colours it by height and slope, and hands the
 * mesh to a MeshRenderer on the same object. All of that happens once, in awake. The height grid
 * is kept afterwards, and height and normal queries interpolate it without touching the mesh.
 * Those queries also read size and samples, so both must keep the values the grid was built with.
 */
#include "engine/render/HeightmapTerrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Registry.h"

namespace engine {
namespace {

// Scrambles the grid point and seed with wrapping unsigned arithmetic, so negative coordinates
// work and equal input gives equal output. The low 24 bits, which a float holds exactly, are
// scaled to 0..1 with both ends possible.
float hash(int x, int z, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(z) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

// Blends the hashes of the four surrounding grid points. floor, unlike a plain cast, keeps cells
// even below zero: -0.5 lies in cell -1.
float valueNoise(float x, float z, int seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float tx = x - fx, tz = z - fz;
    // Smoothstep: 0.25 becomes 0.156. Its slope is zero at both ends, which hides creases between
    // cells.
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    const float a = hash(ix, iz, seed), b = hash(ix + 1, iz, seed);
    const float c = hash(ix, iz + 1, seed), d = hash(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

void HeightmapTerrain::awake() {
    build();
}

void HeightmapTerrain::build() {
    // At least 2, or the step below would divide by zero. The clamped value is stored back because
    // heightAt uses it too.
    samples = std::clamp(samples, 2, 2049);
    const auto n = static_cast<std::size_t>(samples);
    heights_.assign(n * n, 0);
    const float step = size / static_cast<float>(samples - 1);
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t x = 0; x < n; ++x) {
            const float wx = static_cast<float>(x) * step, wz = static_cast<float>(z) * step;
            // Five layers, each half as strong and twice as fine as the one before. The weights
            // add up to 1.9375, and dividing by that brings the sum back to 0..1.
            float amp = 1, freq = 1 / featureSize, sum = 0, norm = 0;
            for (int o = 0; o < 5; ++o) {
                sum += amp * valueNoise(wx * freq, wz * freq, seed + o);
                norm += amp;
                amp *= 0.5f;
                freq *= 2.0f;
            }
            const float v = sum / norm;
            // The power widens the valleys and keeps peaks: 0.5 becomes about 0.33, while 1 stays
            // 1.
            float hgt = height * std::pow(std::clamp(v, 0.0f, 1.0f), 1.6f);
            if (flatRadius > 0) {
                const float d = glm::length(Vec2(wx - size * 0.5f, wz - size * 0.5f) - flatCenter);
                // 0 inside the pad and 1 from twice its radius: with radius 100, a point 150 away
                // gets 0.5.
                float k = std::clamp((d - flatRadius) / flatRadius, 0.0f, 1.0f);
                k = k * k * (3 - 2 * k);
                hgt = flatHeight + (hgt - flatHeight) * k;
            }
            heights_[z * n + x] = hgt;
        }
    mesh_ = Mesh::fromHeights(samples, size, heights_);
    std::vector<Color> colors(n * n);
    const auto& normals = mesh_->normals();
    for (std::size_t i = 0; i < n * n; ++i) {
        const float k = height > 0 ? heights_[i] / height : 0;
        // Reaches highColor at 0.625 of the full height. Peak colour starts at 0.72 and is
        // complete at 0.845.
        Color c = glm::mix(lowColor, highColor, std::clamp(k * 1.6f, 0.0f, 1.0f));
        const float steep = 1.0f - normals[i].y;
        c = glm::mix(c, highColor * 0.8f, std::clamp(steep * 3.0f, 0.0f, 1.0f));
        if (k > 0.72f) c = glm::mix(c, peakColor, std::clamp((k - 0.72f) * 8.0f, 0.0f, 1.0f));
        // The 0.8 shading above scaled alpha as well, so it is set back to opaque.
        c.w = 1;
        colors[i] = c;
    }
    mesh_->setColors(std::move(colors));
    auto* r = getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->mesh = mesh_;
}

// Only the object's position is applied, not its rotation or scale. h is left alone when the
// result is false.
bool HeightmapTerrain::heightAt(float x, float z, float& h) const {
    if (heights_.empty()) return false;
    const Vec3 o = transform().position();
    const float step = size / static_cast<float>(samples - 1);
    const float gx = (x - o.x + size * 0.5f) / step, gz = (z - o.z + size * 0.5f) / step;
    if (gx < 0 || gz < 0 || gx > static_cast<float>(samples - 1) ||
        gz > static_cast<float>(samples - 1))
        return false;
    // On the far edge gx equals samples - 1. Using the last cell with tx = 1 keeps ix + 1 inside
    // the grid.
    const int ix = std::min(static_cast<int>(gx), samples - 2);
    const int iz = std::min(static_cast<int>(gz), samples - 2);
    const float tx = gx - static_cast<float>(ix), tz = gz - static_cast<float>(iz);
    const auto n = static_cast<std::size_t>(samples);
    auto at = [&](int a, int b) {
        return heights_[static_cast<std::size_t>(b) * n + static_cast<std::size_t>(a)];
    };
    const float h0 = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
    const float h1 = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
    h = o.y + h0 + (h1 - h0) * tz;
    return true;
}

// Compares heights one grid step to each side. Where a neighbour falls outside the square, as
// along the border, the answer is straight up.
Vec3 HeightmapTerrain::normalAt(float x, float z) const {
    const float e = size / static_cast<float>(samples - 1);
    float hl = 0, hr = 0, hd = 0, hu = 0;
    if (!heightAt(x - e, z, hl) || !heightAt(x + e, z, hr) || !heightAt(x, z - e, hd) ||
        !heightAt(x, z + e, hu))
        return {0, 1, 0};
    return glm::normalize(Vec3(hl - hr, 2 * e, hd - hu));
}

void HeightmapTerrain::onEnable() {
    detail::Enabled<HeightmapTerrain>::add(this);
}
void HeightmapTerrain::onDisable() {
    detail::Enabled<HeightmapTerrain>::remove(this);
}
const std::vector<HeightmapTerrain*>& HeightmapTerrain::allEnabled() {
    return detail::Enabled<HeightmapTerrain>::list();
}

}  // namespace engine
