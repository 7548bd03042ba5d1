// Reading the settings store's numbers into the range the game can use. Whatever a damaged
// store or another program left there (a music level of 1000, a sensitivity of -50 or inf, a
// world of 99), a reader gets a usable value: an out-of-range number is brought into range (a
// value that is no number at all, or names no enumeration value, gives the default), with one
// warning naming the key. The stored value itself is left as it is until the game writes one.
#pragma once

#include <limits>
#include <string>

#include "engine/core/Reflection.h"

namespace stored {

// Warns once per key and stored value (some keys are read every frame).
void warnOnce(const char* key, const std::string& value, const std::string& usedInstead);
// Tests: every key and value warns again.
void forgetWarningsForTests();

// The stored int under `key` clamped to [lo, hi]; `fallback` when absent or of another type.
int intIn(const char* key, int fallback, int lo, int hi);
// The stored float clamped to [lo, hi]; `fallback` when absent, of another type or not finite.
float floatIn(const char* key, float fallback, float lo, float hi);
// The same check for a value already read from `key` (kept in memory by its owner).
float floatIn(const char* key, float value, float fallback, float lo, float hi);
// A value the player chose for `key`: kept in [lo, hi] (`fallback` when not finite) and stored
// without a warning; returns what was stored.
float storeFloatIn(const char* key, float value, float fallback, float lo, float hi);
// An on/off value: 1 is on and 0 off; any other number also reads as on (with a warning).
bool onOff(const char* key, bool fallback);

// A stored enumeration value, used only when it names a value; otherwise `fallback`.
template <class E>
E enumValue(const char* key, E fallback) {
    const int raw = intIn(key, static_cast<int>(fallback), std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
    const E v = static_cast<E>(raw);
    if (engine::EnumNames<E>::nameOf(v)) return v;
    const std::string* name = engine::EnumNames<E>::nameOf(fallback);
    warnOnce(key, std::to_string(raw), name ? *name : std::to_string(static_cast<int>(fallback)));
    return fallback;
}

}  // namespace stored
