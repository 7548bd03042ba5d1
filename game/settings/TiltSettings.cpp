/*
 * Serves the tilt options from a process-wide cache that is filled from the store on first read.
 * Setters write the store and the cache together, so a later read sees the new value without going
 * back to the store; they do not flush. The three numeric options share one table of keys,
 * defaults and ranges, while the neutral is a pair of keys whose presence alone marks it as
 * calibrated.
 */
#include "game/settings/TiltSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"

namespace tilt {

namespace {

// Rows are looked up by the enumerator's number, so their order must match Setting.
constexpr std::array<Spec, kCount> kSpecs = {{
    {keys::tiltDeadZone, "DEAD ZONE", 0.1f, 0.0f, 0.5f},
    {keys::tiltCurve, "RESPONSE CURVE", 0.0f, 0.0f, 1.0f},
    {keys::tiltSmoothing, "SMOOTHING", 0.0f, 0.0f, 1.0f},
}};

// An empty optional means not read yet, which keeps a cached 0 or false distinct from a value
// still to be fetched.
struct Cache {
    std::array<std::optional<float>, kCount> values;
    std::optional<engine::Vec2> neutral;
    std::optional<bool> calibrated, firstTilt, seen;
};
Cache& cache() {
    static Cache c;
    return c;
}

// A number outside the table lands on its nearest row: Setting::Count (3) gives row 2, Smoothing.
std::size_t index(Setting s) {
    return static_cast<std::size_t>(std::clamp(static_cast<int>(s), 0, kCount - 1));
}

float component(float v, float fallback) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : fallback;
}

}  // namespace

const Spec& spec(Setting s) {
    return kSpecs[index(s)];
}

float get(Setting s) {
    auto& c = cache().values[index(s)];
    if (!c) {
        const Spec& sp = spec(s);
        c = stored::floatIn(sp.key, sp.defaultValue, sp.min, sp.max);
    }
    return *c;
}

void set(Setting s, float value) {
    const Spec& sp = spec(s);
    // Caches what was actually stored, not the argument: a dead zone of 0.9 is kept as 0.5 in both
    // places.
    cache().values[index(s)] = stored::storeFloatIn(sp.key, value, sp.defaultValue, sp.min, sp.max);
}

std::string text(Setting s, float value) {
    char buf[32];
    // The dead zone is handled first so that its zero reads "0.00" and not "OFF". For the others
    // 0.4 becomes "40%", and zero gets a word.
    if (s == Setting::DeadZone)
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    else if (value <= 0.0f)
        std::snprintf(buf, sizeof buf, "%s", s == Setting::Curve ? "STRAIGHT" : "OFF");
    else
        std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(value * 100.0f)));
    return buf;
}

bool neutralCalibrated() {
    auto& c = cache().calibrated;
    if (!c) c = store::hasKey(keys::tiltNeutralX) && store::hasKey(keys::tiltNeutralY);
    return *c;
}

engine::Vec2 neutral() {
    auto& c = cache().neutral;
    if (!c) {
        c = kStandardNeutral;
        // A neutral is only used whole: half of one (a damaged store) is the standard one.
        if (neutralCalibrated())
            c = engine::Vec2(stored::floatIn(keys::tiltNeutralX, kStandardNeutral.x, -1.0f, 1.0f),
                             stored::floatIn(keys::tiltNeutralY, kStandardNeutral.y, -1.0f, 1.0f));
    }
    return *c;
}

void setNeutral(engine::Vec2 gravity) {
    // Each component is repaired separately: (NaN, -2) becomes (0, -1).
    const engine::Vec2 v(component(gravity.x, kStandardNeutral.x),
                         component(gravity.y, kStandardNeutral.y));
    store::setFloat(keys::tiltNeutralX, v.x);
    store::setFloat(keys::tiltNeutralY, v.y);
    cache().neutral = v;
    cache().calibrated = true;
}

void clearNeutral() {
    // The keys are removed, not overwritten with the standard values, because neutralCalibrated()
    // goes by their presence and would report true again after a restart.
    store::deleteKey(keys::tiltNeutralX);
    store::deleteKey(keys::tiltNeutralY);
    cache().neutral = kStandardNeutral;
    cache().calibrated = false;
}

bool neutralFromFirstTilt() {
    auto& c = cache().firstTilt;
    if (!c) c = stored::onOff(keys::tiltNeutralFromFirst, false);
    return *c;
}

void setNeutralFromFirstTilt(bool on) {
    store::setInt(keys::tiltNeutralFromFirst, on ? 1 : 0);
    cache().firstTilt = on;
}

bool calibrationSeen() {
    auto& c = cache().seen;
    if (!c) c = stored::onOff(keys::tiltCalibrated, false);
    return *c;
}

void setCalibrationSeen() {
    store::setInt(keys::tiltCalibrated, 1);
    cache().seen = true;
}

void forgetForTests() {
    cache() = Cache{};
}

}  // namespace tilt
