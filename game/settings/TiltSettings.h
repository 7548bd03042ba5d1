// How tilt steers, as the player tunes it: the dead zone around the neutral, the response curve
// (0 straight, 1 soft around the neutral and sharp at full tilt), smoothing of the sensor, and
// the neutral itself: the standard one (the phone tipped so gravity's y reads -0.75, level
// sideways), the one the player set on the calibration screen, or, as an option, the flight's
// first tilt sample. Stored in the settings store like the other settings; the defaults steer
// exactly as tilt always has (dead zone 0.1, straight, no smoothing, the standard neutral).
// Read every frame by the input manager, so values are kept in memory after the first read.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace tilt {

enum class Setting { DeadZone, Curve, Smoothing, Count };
inline constexpr int kCount = static_cast<int>(Setting::Count);

struct Spec {
    const char* key;    // settings-store key
    const char* label;  // as the settings page shows it
    float defaultValue, min, max;
};
const Spec& spec(Setting s);
inline const std::array<Setting, kCount> kAll = {Setting::DeadZone, Setting::Curve,
                                                 Setting::Smoothing};

// The stored value brought into its range (the default when absent or not a number).
float get(Setting s);
// Stores `value` brought into range.
void set(Setting s, float value);
// The value as the settings page shows it ("0.10", "40%", "OFF").
std::string text(Setting s, float value);

// Gravity (x, y) in g along the phone's axes at which tilt steers straight, unless the player
// set another one.
inline constexpr engine::Vec2 kStandardNeutral{0.0f, -0.75f};
// The neutral of every flight: the calibrated one when the player set it, else the standard.
engine::Vec2 neutral();
bool neutralCalibrated();
// Stores the player's neutral (each component brought into -1..1).
void setNeutral(engine::Vec2 gravity);
// Back to the standard neutral (the stored one is removed).
void clearNeutral();

// Option: the flight's first tilt sample becomes its neutral (off: the neutral above).
bool neutralFromFirstTilt();
void setNeutralFromFirstTilt(bool on);

// The calibration screen is offered the first time tilt is chosen, then never again.
bool calibrationSeen();
void setCalibrationSeen();

// Tests: forget the values kept in memory (the store is read again).
void forgetForTests();

}  // namespace tilt
