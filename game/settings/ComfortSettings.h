// Comfort settings: how strongly the view widens with speed (1 the full widening, 0 a calm
// fixed view), how far behind the aviator the camera follows, how much the camera shakes at
// speed, how strong the speed streaks are, and the size of the in-flight display. Stored in
// the settings store like the other settings; the defaults are the game's usual look (no
// shake). Read every frame by the cameras and the display, so values are kept in memory after
// the first read.
#pragma once

#include <array>
#include <string>

namespace comfort {

enum class Setting { FovStrength, CameraDistance, CameraShake, SpeedStreaks, HudSize, Count };
inline constexpr int kCount = static_cast<int>(Setting::Count);

struct Spec {
    const char* key;    // settings-store key
    const char* label;  // as the settings page shows it
    float defaultValue, min, max;
};
const Spec& spec(Setting s);
inline const std::array<Setting, kCount> kAll = {Setting::FovStrength, Setting::CameraDistance,
                                                 Setting::CameraShake, Setting::SpeedStreaks,
                                                 Setting::HudSize};

// The stored value brought into its range (the default when absent or not a number).
float get(Setting s);
// Stores `value` brought into range.
void set(Setting s, float value);
// The value as the settings page shows it ("100%", "x1.25").
std::string text(Setting s, float value);

// Tests: forget the values kept in memory (the store is read again).
void forgetForTests();

}  // namespace comfort
