// Deterministic 2D noise for generating landscapes: gradient noise, fractal sums, ridges and a
// domain warp. The same seed always gives the same world on every device.
#pragma once

#include <array>
#include <cstdint>

namespace world {

class Noise2D {
  public:
    explicit Noise2D(std::uint32_t seed);
    // Gradient noise in about [-1, 1], smooth, period 256 in each axis.
    float gradient(float x, float y) const;
    // Fractal sum of `octaves` layers, each at twice the frequency and `gain` the amplitude of
    // the one before; normalised to about [-1, 1].
    float fbm(float x, float y, int octaves, float lacunarity = 2.0f, float gain = 0.5f) const;
    // Ridged fractal: sharp crests in [0, 1], as mountain ranges have.
    float ridged(float x, float y, int octaves, float lacunarity = 2.0f, float gain = 0.5f) const;

    // The same three at kBatch points at once (x[i], y[i] → out[i]), bit for bit the values
    // the one-point calls give: the terrain generator fills its rows this way, several points
    // per instruction where the processor can.
    static constexpr int kBatch = 4;
    void gradient(const float* x, const float* y, float* out) const;
    void fbm(const float* x, const float* y, float* out, int octaves, float lacunarity = 2.0f,
             float gain = 0.5f) const;
    void ridged(const float* x, const float* y, float* out, int octaves, float lacunarity = 2.0f,
                float gain = 0.5f) const;

  private:
    std::array<std::uint8_t, 512> perm_;
    float grad(int hash, float x, float y) const;
};

}  // namespace world
