/*
 * Turns raw numbers from the store into usable ones: read with a fallback, clamp, and warn when
 * the result differs from what was read. The readers never write the corrected value back, so the
 * same bad value comes up at each read and the set of past warnings keeps the log quiet.
 */
#include "game/settings/StoredValue.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "game/settings/Store.h"

namespace stored {

namespace {
std::set<std::pair<std::string, std::string>>& warned() {
    static std::set<std::pair<std::string, std::string>> w;
    return w;
}
}  // namespace

void forgetWarningsForTests() {
    warned().clear();
}

void warnOnce(const char* key, const std::string& value, const std::string& usedInstead) {
    // The pair is the identity: a key that later holds a different bad value warns again.
    if (!warned().emplace(key, value).second) return;
    engine::log::warning(std::string("settings: stored '") + key + "' = " + value +
                         " is out of range; using " + usedInstead);
}

int intIn(const char* key, int fallback, int lo, int hi) {
    const int raw = store::getInt(key, fallback);
    const int v = std::clamp(raw, lo, hi);
    if (v != raw) warnOnce(key, std::to_string(raw), std::to_string(v));
    return v;
}

float floatIn(const char* key, float fallback, float lo, float hi) {
    return floatIn(key, store::getFloat(key, fallback), fallback, lo, hi);
}

float floatIn(const char* key, float raw, float fallback, float lo, float hi) {
    // Tested before the clamp because NaN compares false with both bounds and would pass through
    // it unchanged, while infinity would become a bound instead of the fallback.
    if (!std::isfinite(raw)) {
        warnOnce(key, std::to_string(raw), std::to_string(fallback));
        return fallback;
    }
    const float v = std::clamp(raw, lo, hi);
    if (v != raw) warnOnce(key, std::to_string(raw), std::to_string(v));
    return v;
}

bool onOff(const char* key, bool fallback) {
    const int raw = store::getInt(key, fallback ? 1 : 0);
    if (raw != 0 && raw != 1) warnOnce(key, std::to_string(raw), "on");
    return raw != 0;
}

float storeFloatIn(const char* key, float value, float fallback, float lo, float hi) {
    const float v = std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
    store::setFloat(key, v);
    return v;
}

}  // namespace stored
