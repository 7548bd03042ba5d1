#include "game/world/Noise.h"

#include <algorithm>
#include <cmath>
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

}  // namespace world
