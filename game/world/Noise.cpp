#include "game/world/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

namespace world {
namespace {
inline float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
inline float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

Noise2D::Noise2D(std::uint32_t seed) {
    std::array<std::uint8_t, 256> p;
    std::iota(p.begin(), p.end(), 0);
    std::mt19937 rng(seed);
    for (int i = 255; i > 0; --i) {
        std::uniform_int_distribution<int> d(0, i);
        std::swap(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(d(rng))]);
    }
    for (std::size_t i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

float Noise2D::grad(int hash, float x, float y) const {
    // Eight directions around the circle, looked up rather than switched on: the hashes are
    // random, so a branch per corner would be mispredicted half the time.
    static constexpr float kGx[8] = {1, 1, -1, -1, 1.4142f, -1.4142f, 0, 0};
    static constexpr float kGy[8] = {1, -1, 1, -1, 0, 0, 1.4142f, -1.4142f};
    return kGx[hash & 7] * x + kGy[hash & 7] * y;
}

float Noise2D::gradient(float x, float y) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
    const float dx = x - fx, dy = y - fy;
    const float u = fade(dx), v = fade(dy);
    const int aa = perm_[perm_[xi] + yi], ab = perm_[perm_[xi] + yi + 1];
    const int ba = perm_[perm_[xi + 1] + yi], bb = perm_[perm_[xi + 1] + yi + 1];
    const float x1 = mix(grad(aa, dx, dy), grad(ba, dx - 1, dy), u);
    const float x2 = mix(grad(ab, dx, dy - 1), grad(bb, dx - 1, dy - 1), u);
    return mix(x1, x2, v) * 0.7071f;
}

float Noise2D::fbm(float x, float y, int octaves, float lacunarity, float gain) const {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += gradient(x, y) * amp;
        norm += amp;
        amp *= gain;
        // Rotate a little each octave so grid artefacts don't line up.
        const float nx = (x * 0.8f - y * 0.6f) * lacunarity + 17.3f;
        y = (x * 0.6f + y * 0.8f) * lacunarity + 9.1f;
        x = nx;
    }
    return norm > 0 ? sum / norm : 0;
}

float Noise2D::ridged(float x, float y, int octaves, float lacunarity, float gain) const {
    float sum = 0, amp = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::abs(gradient(x, y));
        n *= n;
        n *= weight;
        weight = std::clamp(n * 2.0f, 0.0f, 1.0f);  // crests sharpen the detail on them
        sum += n * amp;
        norm += amp;
        amp *= gain;
        const float nx = (x * 0.8f - y * 0.6f) * lacunarity + 31.7f;
        y = (x * 0.6f + y * 0.8f) * lacunarity + 5.3f;
        x = nx;
    }
    return norm > 0 ? sum / norm : 0;
}

// ---- several points at once -----------------------------------------------------------------
// The batch functions do exactly the scalar ones' arithmetic, operation for operation, lane by
// lane (no fused multiply-adds, none of the ops reordered), so a world generated either way is
// the same to the last bit. The vectors are the compilers' own extension (GCC and clang):
// SIMD registers where the target has them, plain scalar code where it has not.

namespace {

using Vf = float __attribute__((vector_size(Noise2D::kBatch * sizeof(float))));
using Vi = std::int32_t __attribute__((vector_size(Noise2D::kBatch * sizeof(float))));

Vf splat(float v) {
    return Vf{} + v;
}
Vf load(const float* p) {
    Vf v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Lanes of a where mask is set (all ones), of b elsewhere.
Vf select(Vi mask, Vf a, Vf b) {
    return reinterpret_cast<Vf>((reinterpret_cast<Vi>(a) & mask) |
                                (reinterpret_cast<Vi>(b) & ~mask));
}
// std::floor for the magnitudes noise is sampled at (well inside the int range).
Vf floorOf(Vf x) {
    const Vf t = __builtin_convertvector(__builtin_convertvector(x, Vi), Vf);
    return select(t > x, t - 1.0f, t);
}
Vf fadeOf(Vf t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
Vf mixOf(Vf a, Vf b, Vf t) {
    return a + (b - a) * t;
}
// std::abs and std::clamp(v, 0, 1), lane by lane, as the scalar code computes them.
Vf absOf(Vf v) {
    return reinterpret_cast<Vf>(reinterpret_cast<Vi>(v) & 0x7fffffff);
}
Vf clamp01(Vf v) {
    const Vf zero = splat(0), one = splat(1);
    return select(v < zero, zero, select(one < v, one, v));
}

}  // namespace

void Noise2D::gradient(const float* x, const float* y, float* out) const {
    static constexpr float kGx[8] = {1, 1, -1, -1, 1.4142f, -1.4142f, 0, 0};
    static constexpr float kGy[8] = {1, -1, 1, -1, 0, 0, 1.4142f, -1.4142f};
    const Vf vx = load(x), vy = load(y);
    const Vf fx = floorOf(vx), fy = floorOf(vy);
    const Vi xi = __builtin_convertvector(fx, Vi) & 255, yi = __builtin_convertvector(fy, Vi) & 255;
    const Vf dx = vx - fx, dy = vy - fy;
    const Vf u = fadeOf(dx), v = fadeOf(dy);
    // The corners' gradients, looked up as grad() does: once when every point is in the same
    // lattice cell (neighbouring samples of a landscape mostly are), else lane by lane.
    Vf gax, gay, gbx, gby, gcx, gcy, gdx, gdy;
    bool oneCell = true;
    for (int i = 1; i < kBatch; ++i) oneCell = oneCell && xi[i] == xi[0] && yi[i] == yi[0];
    if (oneCell) {
        const int px = perm_[static_cast<std::size_t>(xi[0])];
        const int qx = perm_[static_cast<std::size_t>(xi[0] + 1)];
        const int aa = perm_[static_cast<std::size_t>(px + yi[0])] & 7;
        const int ab = perm_[static_cast<std::size_t>(px + yi[0] + 1)] & 7;
        const int ba = perm_[static_cast<std::size_t>(qx + yi[0])] & 7;
        const int bb = perm_[static_cast<std::size_t>(qx + yi[0] + 1)] & 7;
        gax = splat(kGx[aa]), gay = splat(kGy[aa]);
        gbx = splat(kGx[ba]), gby = splat(kGy[ba]);
        gcx = splat(kGx[ab]), gcy = splat(kGy[ab]);
        gdx = splat(kGx[bb]), gdy = splat(kGy[bb]);
    } else
        for (int i = 0; i < kBatch; ++i) {
            const int px = perm_[static_cast<std::size_t>(xi[i])];
            const int qx = perm_[static_cast<std::size_t>(xi[i] + 1)];
            const int aa = perm_[static_cast<std::size_t>(px + yi[i])] & 7;
            const int ab = perm_[static_cast<std::size_t>(px + yi[i] + 1)] & 7;
            const int ba = perm_[static_cast<std::size_t>(qx + yi[i])] & 7;
            const int bb = perm_[static_cast<std::size_t>(qx + yi[i] + 1)] & 7;
            gax[i] = kGx[aa], gay[i] = kGy[aa];
            gbx[i] = kGx[ba], gby[i] = kGy[ba];
            gcx[i] = kGx[ab], gcy[i] = kGy[ab];
            gdx[i] = kGx[bb], gdy[i] = kGy[bb];
        }
    const Vf dx1 = dx - 1.0f, dy1 = dy - 1.0f;
    const Vf x1 = mixOf(gax * dx + gay * dy, gbx * dx1 + gby * dy, u);
    const Vf x2 = mixOf(gcx * dx + gcy * dy1, gdx * dx1 + gdy * dy1, u);
    const Vf r = mixOf(x1, x2, v) * 0.7071f;
    std::memcpy(out, &r, sizeof r);
}

void Noise2D::fbm(const float* x, const float* y, float* out, int octaves, float lacunarity,
                  float gain) const {
    Vf vx = load(x), vy = load(y), sum = splat(0);
    float amp = 1, norm = 0;
    alignas(16) float g[kBatch], px[kBatch], py[kBatch];
    for (int i = 0; i < octaves; ++i) {
        std::memcpy(px, &vx, sizeof vx);
        std::memcpy(py, &vy, sizeof vy);
        gradient(px, py, g);
        sum += load(g) * amp;
        norm += amp;
        amp *= gain;
        const Vf nx = (vx * 0.8f - vy * 0.6f) * lacunarity + 17.3f;
        vy = (vx * 0.6f + vy * 0.8f) * lacunarity + 9.1f;
        vx = nx;
    }
    const Vf r = norm > 0 ? sum / norm : splat(0);
    std::memcpy(out, &r, sizeof r);
}

void Noise2D::ridged(const float* x, const float* y, float* out, int octaves, float lacunarity,
                     float gain) const {
    Vf vx = load(x), vy = load(y), sum = splat(0), weight = splat(1);
    float amp = 1, norm = 0;
    alignas(16) float g[kBatch], px[kBatch], py[kBatch];
    for (int i = 0; i < octaves; ++i) {
        std::memcpy(px, &vx, sizeof vx);
        std::memcpy(py, &vy, sizeof vy);
        gradient(px, py, g);
        Vf n = 1.0f - absOf(load(g));
        n *= n;
        n *= weight;
        weight = clamp01(n * 2.0f);
        sum += n * amp;
        norm += amp;
        amp *= gain;
        const Vf nx = (vx * 0.8f - vy * 0.6f) * lacunarity + 31.7f;
        vy = (vx * 0.6f + vy * 0.8f) * lacunarity + 5.3f;
        vx = nx;
    }
    const Vf r = norm > 0 ? sum / norm : splat(0);
    std::memcpy(out, &r, sizeof r);
}

}  // namespace world
