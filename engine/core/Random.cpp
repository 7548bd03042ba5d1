#include "engine/core/Random.h"

#include <random>
#include <utility>

namespace engine::random {
namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 g(0x5eed'f11e'5u);
    return g;
}
}  // namespace

void seed(std::uint64_t s) {
    generator().seed(s);
}

float range(float min, float max) {
    if (min > max) std::swap(min, max);
    if (min == max) return min;
    std::uniform_real_distribution<double> d(min, max);
    // Map [min, max) onto [min, max] by allowing the top end to round in.
    return static_cast<float>(d(generator()));
}

int range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(generator());
}

float value() {
    return range(0.0f, 1.0f);
}

}  // namespace engine::random
