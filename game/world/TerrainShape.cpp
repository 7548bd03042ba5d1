#include "game/world/TerrainShape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/core/Threads.h"
#include "game/world/Noise.h"

namespace world {

TerrainShape::TerrainShape(int samples, float size, std::vector<float> heights)
    : samples_(samples),
      size_(size),
      heights_(std::make_shared<std::vector<float>>(std::move(heights))) {
    assert(samples_ >= 2 && heights_->size() == static_cast<std::size_t>(samples_) * samples_ &&
           "TerrainShape: heights must hold samples x samples values");
    updateRange();
}

TerrainShape::TerrainShape(int samples, float size, std::vector<float> heights, float lowest,
                           float highest)
    : samples_(samples),
      size_(size),
      heights_(std::make_shared<std::vector<float>>(std::move(heights))),
      minH_(lowest),
      maxH_(highest) {}

TerrainShape::TerrainShape(const TerrainShape& o)
    : samples_(o.samples_),
      size_(o.size_),
      heights_(std::make_shared<std::vector<float>>(*o.heights_)),
      open_(o.open_),
      minH_(o.minH_),
      maxH_(o.maxH_) {}

TerrainShape& TerrainShape::operator=(const TerrainShape& o) {
    if (this != &o) *this = TerrainShape(o);
    return *this;
}

namespace {

// The lowest and highest of n values: four running minima and maxima side by side (one
// instruction each where the processor has vectors), then met. The same values as
// std::minmax_element gives, a few times faster.
std::pair<float, float> rangeOf(const float* v, std::size_t n) {
    using V4 = float __attribute__((vector_size(16)));
    float lo = v[0], hi = v[0];
    std::size_t x = 0;
    if (n >= 4) {
        V4 l, h;
        std::memcpy(&l, v, sizeof l);
        h = l;
        for (x = 4; x + 4 <= n; x += 4) {
            V4 s;
            std::memcpy(&s, v + x, sizeof s);
            l = s < l ? s : l;
            h = h < s ? s : h;
        }
        for (int k = 0; k < 4; ++k) {
            lo = std::min(lo, l[k]);
            hi = std::max(hi, h[k]);
        }
    }
    for (; x < n; ++x) {
        lo = std::min(lo, v[x]);
        hi = std::max(hi, v[x]);
    }
    return {lo, hi};
}

}  // namespace

void TerrainShape::updateRange() {
    // Each band of rows finds its own range on a core of its own; the bands' ranges then meet.
    const std::vector<float>& h = *heights_;
    const std::size_t n = static_cast<std::size_t>(samples_);
    if (n < 512) {  // not worth the threads
        std::tie(minH_, maxH_) = rangeOf(h.data(), h.size());
        return;
    }
    std::vector<float> lows(n, h.front()), highs(n, h.front());
    forRowBands(samples_, [&](int begin, int end) {
        for (int iz = begin; iz < end; ++iz) {
            const float* row = h.data() + static_cast<std::size_t>(iz) * n;
            const auto [lo, hi] = rangeOf(row, n);
            lows[static_cast<std::size_t>(iz)] = lo;
            highs[static_cast<std::size_t>(iz)] = hi;
        }
    });
    minH_ = *std::min_element(lows.begin(), lows.end());
    maxH_ = *std::max_element(highs.begin(), highs.end());
}

void forRowBands(int n, const std::function<void(int, int)>& rows) {
    const int workers =
        engine::kWorkerThreads
            ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8)
            : 1;
    std::vector<std::thread> pool;
    const int band = (n + workers - 1) / workers;
    for (int w = 1; w < workers; ++w)
        if (w * band < n) pool.emplace_back(rows, w * band, std::min(n, (w + 1) * band));
    rows(0, std::min(n, band));
    for (auto& t : pool) t.join();
}

TerrainShape TerrainShape::generate(const TerrainParams& p) {
    const int n = std::max(p.samples, 2);
    std::vector<float> h(static_cast<std::size_t>(n) * n);
    const Noise2D ridges(p.seed), hills(p.seed * 7919u + 13u), warpX(p.seed * 31u + 5u),
        warpZ(p.seed * 131u + 17u);
    const float half = p.size * 0.5f, step = p.size / static_cast<float>(n - 1);
    const float range = p.maxHeight - p.minHeight;
    // The summit's cone only matters where it stands above the relief. Far from it, it falls
    // below the lowest relief that would let it win: the cone's height at a few distances,
    // each the most it reaches from there outwards, lets a sample whose relief is clearly
    // higher skip working out its own (with a wide margin over the last bits of the maths).
    constexpr float kBoundStep = 50.0f;  // units between the distances
    const float reachOut = std::hypot(half + std::abs(p.peak.x), half + std::abs(p.peak.y));
    std::vector<float> coneBound;
    if (p.peakHeight >= 0 && p.peakRadius > 0)
        for (float d = 0; d <= reachOut + kBoundStep; d += kBoundStep)
            coneBound.push_back(p.peakHeight * std::exp(-std::pow(d / p.peakRadius, 1.6f)) * 1.01f);
    // One sample's height from its position and its four noises.
    auto height = [&](float x, float z, float r, float hl) {
        float relief =
            (p.ridgeWeight * r + p.hillWeight * hl) / std::max(p.ridgeWeight + p.hillWeight, 1e-3f);
        relief = std::pow(std::clamp(relief, 0.0f, 1.0f), p.sharpness);
        // Heights rise towards the massif and settle further out.
        const float d = std::hypot(x - p.peak.x, z - p.peak.y);
        const float massif =
            p.lowland + (1.0f - p.lowland) * std::exp(-(d * d) / (p.massifRadius * p.massifRadius));
        float v = relief * massif * 0.8f;
        // The summit: a rounded cone that the relief roughens.
        const std::size_t k = std::min(static_cast<std::size_t>(d / kBoundStep),
                                       coneBound.empty() ? 0 : coneBound.size() - 1);
        if (coneBound.empty() || !(v > coneBound[k] * std::max(1.0f, 0.85f + 0.15f * r))) {
            const float summit = p.peakHeight * std::exp(-std::pow(d / p.peakRadius, 1.6f));
            v = std::max(v, summit * (0.85f + 0.15f * r));
        }
        if (p.terraces > 0) {
            const float t = v / p.terraces;
            const float stepLow = std::floor(t);
            const float frac = t - stepLow;
            // Steep risers, flat treads.
            v = (stepLow + std::clamp((frac - 0.8f) * 5.0f, 0.0f, 1.0f)) * p.terraces;
        }
        if (v < p.floor) v = p.floor + (v - p.floor) * 0.05f;
        return p.minHeight + std::clamp(v, 0.0f, 1.0f) * range;
    };
    // Rows are independent: generate bands of them on every core (the result does not depend
    // on how the rows are split). Along a row the noises are taken kBatch samples at a time
    // (the same values as one at a time), the row's last few one by one.
    constexpr int kB = Noise2D::kBatch;
    auto rows = [&](int zBegin, int zEnd) {
        float x[kB], z[kB], a[kB], b[kB], wx[kB], wz[kB], r[kB], hl[kB];
        for (int iz = zBegin; iz < zEnd; ++iz) {
            const float zz = -half + iz * step;
            int ix = 0;
            for (; ix + kB <= n; ix += kB) {
                for (int k = 0; k < kB; ++k) {
                    x[k] = -half + (ix + k) * step;
                    z[k] = zz;
                    a[k] = x[k] / 7000.0f;
                    b[k] = zz / 7000.0f;
                }
                // Bend the ranges.
                warpX.fbm(a, b, wx, 3);
                for (int k = 0; k < kB; ++k) a[k] = x[k] / 7000.0f + 40.0f;
                warpZ.fbm(a, b, wz, 3);
                for (int k = 0; k < kB; ++k) {
                    wx[k] = x[k] + p.warp * wx[k];
                    wz[k] = z[k] + p.warp * wz[k];
                    a[k] = wx[k] / p.ridgeScale;
                    b[k] = wz[k] / p.ridgeScale;
                }
                ridges.ridged(a, b, r, p.ridgeOctaves);
                for (int k = 0; k < kB; ++k) {
                    a[k] = wx[k] / p.hillScale;
                    b[k] = wz[k] / p.hillScale;
                }
                hills.fbm(a, b, hl, p.hillOctaves);
                for (int k = 0; k < kB; ++k)
                    h[static_cast<std::size_t>(iz) * n + ix + k] =
                        height(x[k], zz, r[k], hl[k] * 0.5f + 0.5f);
            }
            for (; ix < n; ++ix) {
                const float xx = -half + ix * step;
                const float wx1 = xx + p.warp * warpX.fbm(xx / 7000.0f, zz / 7000.0f, 3);
                const float wz1 = zz + p.warp * warpZ.fbm(xx / 7000.0f + 40.0f, zz / 7000.0f, 3);
                const float r1 =
                    ridges.ridged(wx1 / p.ridgeScale, wz1 / p.ridgeScale, p.ridgeOctaves);
                const float hl1 =
                    hills.fbm(wx1 / p.hillScale, wz1 / p.hillScale, p.hillOctaves) * 0.5f + 0.5f;
                h[static_cast<std::size_t>(iz) * n + ix] = height(xx, zz, r1, hl1);
            }
        }
    };
    forRowBands(n, rows);
    return TerrainShape(n, p.size, std::move(h));
}

void TerrainShape::setOpenings(std::vector<std::uint8_t> open) {
    assert(open.size() == heights_->size() && "TerrainShape: one opening flag per sample");
    open_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(open));
}

bool TerrainShape::isOpen(float x, float z) const {
    if (!open_ || !contains(x, z)) return false;
    const float half = size_ * 0.5f, s = spacing();
    const int ix = std::min(static_cast<int>((x + half) / s), samples_ - 2);
    const int iz = std::min(static_cast<int>((z + half) / s), samples_ - 2);
    return openAt(ix, iz) || openAt(ix + 1, iz) || openAt(ix, iz + 1) || openAt(ix + 1, iz + 1);
}

float TerrainShape::at(int ix, int iz) const {
    ix = std::clamp(ix, 0, samples_ - 1);
    iz = std::clamp(iz, 0, samples_ - 1);
    return (*heights_)[static_cast<std::size_t>(iz) * samples_ + ix];
}

bool TerrainShape::contains(float x, float z) const {
    const float half = size_ * 0.5f;
    return x >= -half && x <= half && z >= -half && z <= half;
}

float TerrainShape::height(float x, float z) const {
    const float half = size_ * 0.5f, s = spacing();
    const float gx = std::clamp((x + half) / s, 0.0f, static_cast<float>(samples_ - 1));
    const float gz = std::clamp((z + half) / s, 0.0f, static_cast<float>(samples_ - 1));
    const int ix = std::min(static_cast<int>(gx), samples_ - 2);
    const int iz = std::min(static_cast<int>(gz), samples_ - 2);
    const float fx = gx - ix, fz = gz - iz;
    const float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1),
                h11 = at(ix + 1, iz + 1);
    return (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz;
}

engine::Vec3 TerrainShape::normal(float x, float z) const {
    const float e = spacing();
    const float dx = height(x + e, z) - height(x - e, z);
    const float dz = height(x, z + e) - height(x, z - e);
    return glm::normalize(engine::Vec3(-dx, 2 * e, -dz));
}

void TerrainShape::flatten(float x, float z, float radius, float blend, float h) {
    const float half = size_ * 0.5f, s = spacing();
    const float reach = radius + blend;
    const int x0 = std::max(0, static_cast<int>((x - reach + half) / s));
    const int x1 = std::min(samples_ - 1, static_cast<int>((x + reach + half) / s) + 1);
    const int z0 = std::max(0, static_cast<int>((z - reach + half) / s));
    const int z1 = std::min(samples_ - 1, static_cast<int>((z + reach + half) / s) + 1);
    for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) {
            const float d = std::hypot(-half + ix * s - x, -half + iz * s - z);
            if (d > reach) continue;
            const float t = d <= radius ? 1.0f : 1.0f - (d - radius) / std::max(blend, 1e-3f);
            const float w = t * t * (3 - 2 * t);
            float& v = (*heights_)[static_cast<std::size_t>(iz) * samples_ + ix];
            // Inside the disc the ground is set; around it, only cut down, never filled up, so a
            // ledge keeps the drop in front of it.
            if (d <= radius || v > h) v = v + (h - v) * w;
        }
    updateRange();
}

void TerrainShape::reshape(const std::function<void(std::vector<float>&)>& change) {
    change(*heights_);
    assert(heights_->size() == static_cast<std::size_t>(samples_) * samples_ &&
           "TerrainShape::reshape: the grid keeps its size");
    updateRange();
}

TerrainShape TerrainShape::upsideDown(std::vector<float> grid) const {
    const std::vector<float>& h = *heights_;
    std::vector<float> flipped = std::move(grid);
    flipped.resize(h.size());
    const std::size_t n = static_cast<std::size_t>(samples_);
    forRowBands(samples_, [&](int begin, int end) {
        for (std::size_t i = static_cast<std::size_t>(begin) * n;
             i < static_cast<std::size_t>(end) * n; ++i)
            flipped[i] = -h[i];
    });
    // Negating is exact: the lowest height turned over is minus the highest.
    TerrainShape turned(samples_, size_, std::move(flipped), -maxH_, -minH_);
    turned.open_ = open_;
    return turned;
}

engine::Color SurfaceColors::at(float height01, const engine::Vec3& n, float variation) const {
    engine::Color c = bands.empty() ? engine::Color(0.35f, 0.5f, 0.25f, 1) : bands.back().color;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (height01 <= bands[i].height01) {
            if (i == 0) {
                c = bands[0].color;
            } else {
                // Blend softly across the top tenth of the band below.
                const float lo = bands[i - 1].height01, hi = bands[i].height01;
                const float t =
                    std::clamp((height01 - lo) / std::max(hi - lo, 1e-4f) * 4.0f, 0.0f, 1.0f);
                c = glm::mix(bands[i - 1].color, bands[i].color, t);
            }
            break;
        }
    }
    const float up = n.y;
    const float rockT = std::clamp((rockSlope - up) * 8.0f, 0.0f, 1.0f);
    c = glm::mix(c, rock, rockT);
    const float snowT = std::clamp((height01 - snowLine) * 12.0f, 0.0f, 1.0f) *
                        std::clamp((up - snowMaxSlope) * 10.0f, 0.0f, 1.0f);
    c = glm::mix(c, snow, snowT);
    const float v = 1.0f + (variation - 0.5f) * 0.16f;
    return engine::Color(glm::clamp(engine::Vec3(c) * v, engine::Vec3(0), engine::Vec3(1)), 1.0f);
}

}  // namespace world
