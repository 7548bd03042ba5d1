/*
 * Answers what input the device has and passes quality levels to the renderer. Where a test
 * override exists it is checked first; otherwise the engine is asked afresh on each call, so no
 * answer is cached here.
 */
#include "game/settings/Device.h"

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace device {
namespace {
// An empty optional means no override; one holding false still overrides and pins the answer to
// absent.
std::optional<bool> gTiltOverride, gKeysOverride;
std::function<void(int)> gQualitySink;
}  // namespace

bool tiltSensorsPresent() {
    if (gTiltOverride) return *gTiltOverride;
    return engine::Input::accelerometerSupported() || engine::Input::gyroSupported();
}

bool keyboardOrMousePresent() {
    if (gKeysOverride) return *gKeysOverride;
    return engine::Input::keyboardOrMousePresent();
}

void setRenderQualityLevel(int level) {
    if (gQualitySink) {
        gQualitySink(level);
        return;
    }
    // With no renderer the level is dropped, not kept for one created later.
    if (auto* r = engine::Renderer::current()) r->setQualityLevel(level);
}

std::string renderQualityDescription(int level) {
    if (auto* r = engine::Renderer::current()) return r->qualityDescription(level);
    return engine::Renderer::describeQuality(level, false);
}

void overrideTiltSensors(std::optional<bool> present) {
    gTiltOverride = present;
}
void overrideKeyboardOrMouse(std::optional<bool> present) {
    gKeysOverride = present;
}
void onRenderQualityLevel(std::function<void(int)> sink) {
    gQualitySink = std::move(sink);
}

}  // namespace device
