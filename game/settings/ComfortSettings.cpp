/*
 * Serves the comfort values from a cache in front of the settings store. The first get of a
 * setting reads the store with the default and range from its Spec; set writes the store and
 * caches the value the store helper returns, so later gets need no store access.
 */
#include "game/settings/ComfortSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "game/settings/SettingsKeys.h"
#include "game/settings/StoredValue.h"

namespace comfort {

namespace {

// Looked up by the enum's numeric value, so the rows must stay in the order of Setting.
constexpr std::array<Spec, kCount> kSpecs = {{
    {keys::fovStrength, "SPEED WIDENS THE VIEW", 1.0f, 0.0f, 1.0f},
    {keys::cameraDistance, "CAMERA DISTANCE", 1.0f, 0.6f, 1.6f},
    {keys::cameraShake, "CAMERA SHAKE", 0.0f, 0.0f, 1.0f},
    {keys::speedStreaks, "SPEED STREAKS", 1.0f, 0.0f, 1.0f},
    {keys::hudSize, "DISPLAY SIZE", 1.0f, 0.75f, 1.4f},
}};

std::array<std::optional<float>, kCount>& cache() {
    static std::array<std::optional<float>, kCount> c;
    return c;
}

// An out-of-range value is clamped to a valid row: Setting::Count, which is 5, gives 4, the
// display size.
std::size_t index(Setting s) {
    return static_cast<std::size_t>(std::clamp(static_cast<int>(s), 0, kCount - 1));
}

}  // namespace

const Spec& spec(Setting s) {
    return kSpecs[index(s)];
}

float get(Setting s) {
    auto& c = cache()[index(s)];
    if (!c) {
        const Spec& sp = spec(s);
        c = stored::floatIn(sp.key, sp.defaultValue, sp.min, sp.max);
    }
    return *c;
}

void set(Setting s, float value) {
    const Spec& sp = spec(s);
    cache()[index(s)] = stored::storeFloatIn(sp.key, value, sp.defaultValue, sp.min, sp.max);
}

// Shows a factor or a rounded percentage: 1.25 gives "x1.25" for the display size, 0.5 gives "50%"
// for the shake.
std::string text(Setting s, float value) {
    char buf[32];
    if (s == Setting::CameraDistance || s == Setting::HudSize)
        std::snprintf(buf, sizeof buf, "x%.2f", static_cast<double>(value));
    else
        std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(value * 100.0f)));
    return buf;
}

void forgetForTests() {
    for (auto& c : cache()) c.reset();
}

}  // namespace comfort
