/*
 * Collects device events in one shared, unlocked InputState and answers polled questions about
 * keys, mouse, pad, touches and sensors. Event functions change the held state at once and mark
 * presses, releases and movement as happening since the last commit. commitFrame turns those marks
 * into the current frame's view and clears them, so it has to run once per frame before that
 * frame's input is read. An axis read takes a script's override first, and otherwise the strongest
 * of keys, stick and bound mouse.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputState.h"

namespace engine {
namespace detail {

namespace {
constexpr float kKeySensitivity = 3.0f;  // units per second toward a pressed direction
constexpr float kKeyGravity = 3.0f;      // units per second back to 0
constexpr float kGravityFilterSeconds = 0.1f;

int keyIndex(Key k) {
    return static_cast<int>(k);
}

// Moves a smoothed key axis toward target (-1, 0 or 1) over dt seconds.
float smooth(float value, float target, float dt) {
    // At dt 0.02 the step is 0.06: a value of 0.5 with target -1 drops to 0 and then goes to
    // -0.06, so a reversal does not first have to unwind.
    if (target != 0) {
        if (value * target < 0) value = 0;  // snap through zero on a reversal
        value += target * kKeySensitivity * dt;
        return std::clamp(value, -1.0f, 1.0f);
    }
    const float step = kKeyGravity * dt;
    // The last step lands on 0 exactly; subtracting a full step would overshoot and make the value
    // flicker around zero.
    if (std::abs(value) <= step) return 0;
    return value - std::copysign(step, value);
}
}  // namespace

// Names must match exactly, including case and the space in the mouse axes.
std::optional<AxisId> axisFromName(std::string_view name) {
    if (name == "Vertical") return AxisId::Vertical;
    if (name == "Horizontal") return AxisId::Horizontal;
    if (name == "Mouse X") return AxisId::MouseX;
    if (name == "Mouse Y") return AxisId::MouseY;
    if (name == "Mouse ScrollWheel") return AxisId::ScrollWheel;
    return std::nullopt;
}

InputState& inputState() {
    // Built on first use, so it exists for whichever caller comes first.
    static InputState s;
    return s;
}

void InputState::key(Key k, bool down) {
    const int i = keyIndex(k);
    // Index 0 is not accepted as a key, which is why the loops over keys start at 1.
    if (i <= 0 || i >= kKeys) return;
    if (down) {
        if (held[i]) return;  // key repeat
        held[i] = true;
        // This mark outlives a quick release: a key tapped between two commits shows both a press
        // and a release in the next frame, though it is no longer held.
        downSince[i] = true;
    } else {
        if (!held[i]) return;
        held[i] = false;
        upSince[i] = true;
    }
}

void InputState::mouseButton(int button, bool down) {
    if (button < 0 || button >= kButtons) return;
    const auto b = static_cast<std::size_t>(button);
    // Repeated reports of the same state are ignored, so a mark stands for a real change.
    if (down == buttonHeld[b]) return;
    buttonHeld[b] = down;
    (down ? buttonDownSince : buttonUpSince)[b] = true;
}

void InputState::padButton(PadButton button, bool down) {
    const int i = static_cast<int>(button);
    if (i < 0 || i >= kPadButtons) return;
    const auto b = static_cast<std::size_t>(i);
    if (down == padHeld[b]) return;
    padHeld[b] = down;
    // Only presses are marked for the pad; there is no release mark to go with them.
    if (down) padDownSince[b] = true;
}

void InputState::padAxis(PadAxis axis, float value) {
    const int i = static_cast<int>(axis);
    if (i < 0 || i >= kPadAxes) return;
    // Stored as reported; the dead zone is applied when a steering axis is read.
    padAxes[static_cast<std::size_t>(i)] = value;
}

void InputState::releasePad() {
    // Presses already marked in padDownSince are left alone and still reach the next frame.
    padHeld = {};
    padAxes = {};
}

// Keys and mouse buttons are let go through the normal event functions, so the next frame sees
// their releases.
void InputState::releaseAll() {
    padHeld = {};
    for (int i = 1; i < kKeys; ++i)
        if (held[i]) key(static_cast<Key>(i), false);
    for (int b = 0; b < kButtons; ++b) mouseButton(b, false);
    // A touch that is already ending keeps its normal end instead of turning into a cancelled one.
    for (auto& t : touches)
        if (!t.endPending) t.canceledPending = true;
}

namespace {
// The mouse bindings of the two steering axes (configuration: kept by Input::reset).
std::optional<Input::MouseSteering> gMouseVertical, gMouseHorizontal;

// Adds mouse travel as a share of the screen height, then pulls the result back toward 0. With
// height 720 and fullDeflection 0.25, full deflection takes 180 pixels: 90 pixels give 0.5, and
// recentring at 1 per second over 0.02 s leaves 0.48.
float mouseDeflection(float value, const std::optional<Input::MouseSteering>& b, Vec2 delta,
                      float dt) {
    if (!b) return 0;
    // Any mouseAxis other than 'y' counts as the horizontal one.
    const float along = b->mouseAxis == 'y' ? delta.y : delta.x;
    // The lower bounds keep a zero setting or height from causing a division by zero.
    const float full =
        std::max(b->fullDeflection, 1e-3f) * static_cast<float>(std::max(screen::height(), 1));
    value = std::clamp(value + along / full, -1.0f, 1.0f);
    const float back = std::max(b->recentrePerSecond, 0.0f) * dt;
    return std::abs(value) <= back ? 0.0f : value - std::copysign(back, value);
}
}  // namespace

void InputState::commitFrame(float dt) {
    // Marks are copied and then cleared, so an event arriving after this point belongs to the next
    // frame.
    downFrame = downSince;
    upFrame = upSince;
    downSince.reset();
    upSince.reset();
    buttonDownFrame = buttonDownSince;
    buttonUpFrame = buttonUpSince;
    buttonDownSince = {};
    buttonUpSince = {};
    padDownFrame = padDownSince;
    padDownSince = {};
    mouseDeltaFrame = mouseDeltaSince;
    mouseDeltaSince = {0, 0};
    // Has to follow the update of mouseDeltaFrame, which it reads.
    mouseVertical = mouseDeflection(mouseVertical, gMouseVertical, mouseDeltaFrame, dt);
    mouseHorizontal = mouseDeflection(mouseHorizontal, gMouseHorizontal, mouseDeltaFrame, dt);
    wheelFrame = wheelSince;
    wheelSince = {0, 0};

    // Touches: drop those reported ended last frame, then give the rest this frame's phase.
    std::erase_if(touches, [](const TouchRecord& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    frameTouches.clear();
    for (auto& t : touches) {
        // Beginning is tested first, so a touch that starts and ends between two commits is
        // reported as Began now; its end mark stays set and is reported in the next frame.
        if (t.begunPending) {
            t.touch.phase = TouchPhase::Began;
            t.touch.deltaPosition = {0, 0};
            t.begunPending = false;
        } else if (t.canceledPending) {
            t.touch.phase = TouchPhase::Canceled;
            t.touch.deltaPosition = t.touch.position - t.lastFramePosition;
        } else if (t.endPending) {
            t.touch.phase = TouchPhase::Ended;
            t.touch.deltaPosition = t.touch.position - t.lastFramePosition;
        } else {
            t.touch.deltaPosition = t.touch.position - t.lastFramePosition;
            t.touch.phase = t.movedPending ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        t.movedPending = false;
        // The baseline for the next delta, so movement is measured from frame to frame and not
        // from event to event.
        t.lastFramePosition = t.touch.position;
        frameTouches.push_back(t.touch);
    }

    // Smoothing works from the held state, so a tap that is over before the commit does not move
    // the axis.
    smoothVertical = smooth(smoothVertical, verticalKeys(*this), dt);
    smoothHorizontal = smooth(smoothHorizontal, horizontalKeys(*this), dt);
}

namespace {
float keyAxis(const InputState& s, Key plus1, Key plus2, Key minus1, Key minus2) {
    // Two keys for the same direction count once, and opposite directions cancel to 0.
    float v = 0;
    if (s.held[keyIndex(plus1)] || s.held[keyIndex(plus2)]) v += 1;
    if (s.held[keyIndex(minus1)] || s.held[keyIndex(minus2)]) v -= 1;
    return v;
}
}  // namespace

float verticalKeys(const InputState& s) {
    // The arrow keys steer alongside the configurable pair and are not replaced by setAxisKeys.
    return keyAxis(s, s.verticalPlus, Key::UpArrow, s.verticalMinus, Key::DownArrow);
}
float horizontalKeys(const InputState& s) {
    return keyAxis(s, s.horizontalPlus, Key::RightArrow, s.horizontalMinus, Key::LeftArrow);
}

void InputState::sensorSample(Vec3 accelerationG, float dt) {
    acceleration = accelerationG;
    // The first sample is taken whole, so the estimate does not have to climb from its starting
    // value.
    if (!gravityValid) {
        gravity = accelerationG;
        gravityValid = true;
        return;
    }
    // A low-pass filter: at dt 0.02 the estimate moves 0.2 of the way to the new sample. The clamp
    // stops a dt above 0.1 s from overshooting it.
    const float k = std::clamp(dt / kGravityFilterSeconds, 0.0f, 1.0f);
    gravity += (accelerationG - gravity) * k;
}

}  // namespace detail

using detail::AxisId;
using detail::inputState;

namespace {

bool keyInRange(Key k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < detail::InputState::kKeys;
}

float stickValue(float v) {
    // Deflections under 0.19 read as 0. Above that the rest is stretched: 0.595 gives 0.405 / 0.81
    // = 0.5, so there is no jump at the edge of the dead zone.
    constexpr float kDead = 0.19f;
    if (std::abs(v) < kDead) return 0;
    // Rescale so the stick still reaches 1 at its end.
    return std::copysign((std::abs(v) - kDead) / (1 - kDead), v);
}

float bigger(float a, float b) {
    // Compares by size but returns the signed value, so -0.8 wins over 0.5; a tie goes to a.
    return std::abs(a) >= std::abs(b) ? a : b;
}

std::optional<AxisId> lookUp(std::string_view name) {
    auto id = detail::axisFromName(name);
    if (!id) {
        auto& s = inputState();
        // insert reports true only for a new name, so an unknown axis polled every frame is logged
        // once.
        if (s.unknownAxesLogged.insert(std::string(name)).second)
            log::error("Input axis " + std::string(name) + " is not set up");
    }
    return id;
}

float axisValue(std::string_view name, bool raw) {
    const auto id = lookUp(name);
    if (!id) return 0;
    const auto& s = inputState();
    // An override replaces every device source, for raw and smoothed reads alike.
    if (const auto& o = s.axisOverride[static_cast<std::size_t>(*id)]) return *o;
    switch (*id) {
        case AxisId::Vertical:
            // The strongest source wins and sources are not added up, so key and stick together
            // cannot exceed 1. Raw reads skip only the key smoothing; stick and mouse are the same
            // in both.
            return bigger(
                bigger(raw ? detail::verticalKeys(s) : s.smoothVertical, stickValue(s.stick().y)),
                s.mouseVertical);
        case AxisId::Horizontal:
            return bigger(bigger(raw ? detail::horizontalKeys(s) : s.smoothHorizontal,
                                 stickValue(s.stick().x)),
                          s.mouseHorizontal);
        case AxisId::MouseX:
            // Scaled down so that a frame delta of 10 reads as 1.
            return s.mouseDeltaFrame.x * 0.1f;
        case AxisId::MouseY:
            return s.mouseDeltaFrame.y * 0.1f;
        case AxisId::ScrollWheel:
            return s.wheelFrame.y * 0.1f;
        case AxisId::Count:
            break;
    }
    return 0;
}

}  // namespace

// Replaces an earlier binding of the same axis; an unknown name is logged and changes nothing.
void Input::bindMouseSteering(std::string_view axis, MouseSteering binding) {
    if (axis == "Vertical")
        detail::gMouseVertical = binding;
    else if (axis == "Horizontal")
        detail::gMouseHorizontal = binding;
    else
        log::error("Input: mouse steering binds only Vertical and Horizontal, not " +
                   std::string(axis));
}

void Input::clearMouseSteering() {
    detail::gMouseVertical.reset();
    detail::gMouseHorizontal.reset();
    // Clears the current deflection too, so the axis lets go at once and not at the next commit.
    inputState().mouseVertical = inputState().mouseHorizontal = 0;
}

bool Input::keyboardOrMousePresent() {
#if defined(__ANDROID__) || defined(__IPHONEOS__) || defined(__EMSCRIPTEN__)
    return inputState().keyboardOrMouseSeen;
#else
    return true;
#endif
}

bool Input::getKey(Key key) {
    return keyInRange(key) && inputState().held[static_cast<std::size_t>(key)];
}
bool Input::getKeyDown(Key key) {
    return keyInRange(key) && inputState().downFrame[static_cast<std::size_t>(key)];
}
bool Input::getKeyUp(Key key) {
    return keyInRange(key) && inputState().upFrame[static_cast<std::size_t>(key)];
}
bool Input::anyKey() {
    const auto& s = inputState();
    // Counts held keys and the first three mouse buttons; pad buttons and touches do not count.
    return s.held.any() || s.buttonHeld[0] || s.buttonHeld[1] || s.buttonHeld[2];
}
bool Input::backPressed() {
    // Since this is Escape's press mark, consuming that key also hides the back press for the rest
    // of the frame.
    return getKeyDown(Key::Escape);
}

float Input::getAxis(std::string_view name) {
    return axisValue(name, false);
}
float Input::getAxisRaw(std::string_view name) {
    return axisValue(name, true);
}
bool Input::isKnownAxis(std::string_view name) {
    return detail::axisFromName(name).has_value();
}

Vec2 Input::mousePosition() {
    return inputState().mouse;
}
bool Input::getMouseButton(int button) {
    return button >= 0 && button < 3 && inputState().buttonHeld[static_cast<std::size_t>(button)];
}
bool Input::getMouseButtonDown(int button) {
    return button >= 0 && button < 3 &&
           inputState().buttonDownFrame[static_cast<std::size_t>(button)];
}
bool Input::getMouseButtonUp(int button) {
    return button >= 0 && button < 3 &&
           inputState().buttonUpFrame[static_cast<std::size_t>(button)];
}
Vec2 Input::mouseScrollDelta() {
    return inputState().wheelFrame;
}
Vec2 Input::controllerStick() {
    return inputState().stick();
}
float Input::getPadAxis(PadAxis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i < detail::InputState::kPadAxes
               ? inputState().padAxes[static_cast<std::size_t>(i)]
               : 0.0f;
}
bool Input::padConnected() {
    const auto& s = inputState();
    // A pad used by a script counts as connected even when no device is open.
    return s.padsOpen > 0 || s.scriptPadUsed;
}
void Input::consumeKeyDown(Key key) {
    // Hides the press from later readers in this frame; getKey still reports the key as held.
    if (keyInRange(key)) inputState().downFrame[static_cast<std::size_t>(key)] = false;
}
void Input::consumePadButtonDown(PadButton button) {
    const int i = static_cast<int>(button);
    if (i >= 0 && i < detail::InputState::kPadButtons)
        inputState().padDownFrame[static_cast<std::size_t>(i)] = false;
}
std::optional<Key> Input::keyDownThisFrame() {
    const auto& s = inputState();
    // When several keys went down in one frame, the one with the lowest index is returned.
    for (int i = 1; i < detail::InputState::kKeys; ++i)
        if (s.downFrame[static_cast<std::size_t>(i)]) return static_cast<Key>(i);
    return std::nullopt;
}
void Input::setAxisKeys(std::string_view axis, Key positive, Key negative) {
    auto& s = inputState();
    if (axis == "Vertical") {
        s.verticalPlus = positive;
        s.verticalMinus = negative;
    } else if (axis == "Horizontal") {
        s.horizontalPlus = positive;
        s.horizontalMinus = negative;
    } else {
        log::error("Input::setAxisKeys: " + std::string(axis) +
                   " is not a steering axis (Vertical or Horizontal)");
    }
}
bool Input::getPadButton(PadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < detail::InputState::kPadButtons &&
           inputState().padHeld[static_cast<std::size_t>(i)];
}
bool Input::getPadButtonDown(PadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < detail::InputState::kPadButtons &&
           inputState().padDownFrame[static_cast<std::size_t>(i)];
}
bool Input::anyPressDown() {
    const auto& s = inputState();
    if (s.downFrame.any()) return true;
    for (bool b : s.buttonDownFrame)
        if (b) return true;
    for (bool b : s.padDownFrame)
        if (b) return true;
    // frameTouches holds the committed phases, so a new touch counts in its Began frame only.
    for (const Touch& t : s.frameTouches)
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

int Input::touchCount() {
    return static_cast<int>(inputState().frameTouches.size());
}
Touch Input::getTouch(int index) {
    const auto& t = inputState().frameTouches;
    assert(index >= 0 && index < static_cast<int>(t.size()) &&
           "Input::getTouch: index out of range (check touchCount() first)");
    // With asserts compiled out, a bad index yields a default Touch instead of reading past the
    // list.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}
bool Input::touchSupported() {
    return true;  // SDL delivers touch screens; a desktop simply never reports one
}

bool Input::accelerometerSupported() {
    return inputState().hasAccelerometer;
}
Vec3 Input::acceleration() {
    const auto& s = inputState();
    // A tilt override stands in for the sensor, and the user acceleration override is added on
    // top; without a tilt override, the latter has no effect here.
    if (s.tiltOverride) return *s.tiltOverride + s.userAccelerationOverride.value_or(Vec3{0, 0, 0});
    return s.hasAccelerometer ? s.acceleration : Vec3{0, 0, 0};
}
bool Input::gyroSupported() {
    return inputState().hasGyro;
}
bool Input::gyroEnabled() {
    return inputState().gyroEnabled;
}
void Input::setGyroEnabled(bool enabled) {
    // Without a gyro the flag stays false, whatever is asked for.
    inputState().gyroEnabled = enabled && inputState().hasGyro;
}
float Input::gyroUpdateInterval() {
    return inputState().gyroInterval;
}
void Input::setGyroUpdateInterval(float seconds) {
    // Zero and negative intervals are ignored and the old one stays.
    if (seconds > 0) inputState().gyroInterval = seconds;
}
Vec3 Input::gyroGravity() {
    const auto& s = inputState();
    if (s.tiltOverride) return *s.tiltOverride;
    // The estimate comes from sensorSample, so the result is zero until the first sample has
    // arrived or while the gyro is off.
    if (!s.gyroEnabled || !s.gravityValid) return {0, 0, 0};
    return s.gravity;
}
Vec3 Input::gyroUserAcceleration() {
    const auto& s = inputState();
    if (s.userAccelerationOverride) return *s.userAccelerationOverride;
    if (!s.gyroEnabled || !s.gravityValid) return {0, 0, 0};
    // What remains of the latest sample once the filtered gravity is taken out.
    return s.acceleration - s.gravity;
}

void Input::setOverrideAxis(std::string_view name, float value) {
    // The value is stored without clamping and holds until it is cleared; an unknown name goes to
    // the log through lookUp.
    if (auto id = lookUp(name)) inputState().axisOverride[static_cast<std::size_t>(*id)] = value;
}
void Input::clearOverrideAxis(std::string_view name) {
    if (auto id = lookUp(name)) inputState().axisOverride[static_cast<std::size_t>(*id)].reset();
}
void Input::setOverrideTilt(Vec3 gravity) {
    inputState().tiltOverride = gravity;
}
void Input::clearOverrideTilt() {
    inputState().tiltOverride.reset();
}
void Input::setOverrideUserAcceleration(Vec3 value) {
    inputState().userAccelerationOverride = value;
}
void Input::clearOverrideUserAcceleration() {
    inputState().userAccelerationOverride.reset();
}
void Input::clearOverrides() {
    auto& s = inputState();
    for (auto& o : s.axisOverride) o.reset();
    s.tiltOverride.reset();
    s.userAccelerationOverride.reset();
}

void Input::reset() {
    auto& s = inputState();
    // Copied before the state is replaced. Whatever is not restored below returns to its initial
    // value, including held keys, touches and overrides.
    const detail::InputState kept = s;
    s = detail::InputState{};
    // The devices are still there, and the axes keep their keys.
    s.hasAccelerometer = kept.hasAccelerometer;
    s.hasGyro = kept.hasGyro;
    s.padsOpen = kept.padsOpen;
    s.verticalPlus = kept.verticalPlus;
    s.verticalMinus = kept.verticalMinus;
    s.horizontalPlus = kept.horizontalPlus;
    s.horizontalMinus = kept.horizontalMinus;
}

Vec2 Input::fromWindow(float x, float y) {
    // Flips y between the window's top-left origin and the bottom-left one used here: at height
    // 720, y 20 becomes 700. toWindow applies the same flip and so undoes it.
    return {x, static_cast<float>(screen::height()) - y};
}
Vec2 Input::toWindow(Vec2 p) {
    return {p.x, static_cast<float>(screen::height()) - p.y};
}

}  // namespace engine
