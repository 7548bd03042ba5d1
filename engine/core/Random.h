// Uniform random numbers for the game (idle animations, debug poses). One process-wide
// generator; seed it for deterministic runs and tests.
#pragma once

#include <cstdint>

namespace engine::random {

void seed(std::uint64_t seed);
// Uniform in [min, max] (both ends included); min > max is swapped.
float range(float min, float max);
// Uniform in [min, max): max excluded; returns min when max <= min.
int range(int min, int max);
// Uniform in [0, 1].
float value();

}  // namespace engine::random
