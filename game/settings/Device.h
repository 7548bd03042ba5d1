// What the settings need to know about and do to the device: whether it has tilt sensors
// (which decides the default control type) and the renderer's quality level. Tests replace
// both answers so they can run on any machine.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace device {

// True when the device has an accelerometer or a gyroscope.
bool tiltSensorsPresent();
// True when the player has a keyboard or a mouse to steer with.
bool keyboardOrMousePresent();
// Sets the renderer's quality level (0 low, 1 medium, 2 high); ignored with no renderer.
void setRenderQualityLevel(int level);
// What a quality level (0 low, 1 medium, 2 high) does on this device's renderer, in a line
// ("full resolution, soft shadows, ..."); as on a GPU when there is no renderer.
std::string renderQualityDescription(int level);

// Tests: pin the sensor answer (nullopt: ask the device again), and watch quality changes
// (an empty function: go back to the renderer).
void overrideTiltSensors(std::optional<bool> present);
void overrideKeyboardOrMouse(std::optional<bool> present);
void onRenderQualityLevel(std::function<void(int)> sink);

}  // namespace device
