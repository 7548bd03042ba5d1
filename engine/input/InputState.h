// Internal: the input state the module writes and the facade reads. Not for game code.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine::detail {

enum class AxisId { Vertical, Horizontal, MouseX, MouseY, ScrollWheel, Count };
std::optional<AxisId> axisFromName(std::string_view name);

struct TouchRecord {
    std::int64_t device = 0, finger = 0;  // SDL's ids
    Touch touch;
    Vec2 lastFramePosition{0, 0};
    bool begunPending = true;  // went down since the last frame
    bool movedPending = false;
    bool endPending = false;  // lifted since the last frame
    bool canceledPending = false;
};

struct InputState {
    static constexpr int kKeys = static_cast<int>(Key::Count);
    static constexpr int kButtons = 3;

    // Keys: what the events say now, what went down/up since the last frame, and the frame's
    // view of both.
    std::bitset<kKeys> held, downSince, upSince, downFrame, upFrame;
    std::array<bool, kButtons> buttonHeld{}, buttonDownSince{}, buttonUpSince{}, buttonDownFrame{},
        buttonUpFrame{};
    Vec2 mouse{0, 0};
    Vec2 mouseDeltaSince{0, 0}, mouseDeltaFrame{0, 0};  // pixels, y up
    Vec2 wheelSince{0, 0}, wheelFrame{0, 0};
    std::vector<TouchRecord> touches;
    std::vector<Touch> frameTouches;

    // The driving game controller: its axes (sticks y up) and buttons.
    static constexpr int kPadAxes = static_cast<int>(PadAxis::Count);
    std::array<float, kPadAxes> padAxes{};
    Vec2 stick() const { return {padAxes[0], padAxes[1]}; }
    static constexpr int kPadButtons = static_cast<int>(PadButton::Count);
    std::array<bool, kPadButtons> padHeld{}, padDownSince{}, padDownFrame{};
    bool scriptPadUsed = false;  // the input script has sent controller events
    int padsOpen = 0;            // real controllers open

    // The keys of the steering axes besides the arrows (positive, negative).
    Key verticalPlus = Key::W, verticalMinus = Key::S;
    Key horizontalPlus = Key::D, horizontalMinus = Key::A;

    bool keyboardOrMouseSeen = false;  // a key or a real mouse sent an event

    // Smoothed key axes.
    float smoothVertical = 0, smoothHorizontal = 0;
    // Mouse deflection of the steering axes (vertical, horizontal), -1..1.
    float mouseVertical = 0, mouseHorizontal = 0;

    // Sensors.
    bool hasAccelerometer = false, hasGyro = false, gyroEnabled = false;
    float gyroInterval = 0.0167f;
    Vec3 acceleration{0, 0, 0}, gravity{0, 0, 0};
    bool gravityValid = false;

    std::array<std::optional<float>, static_cast<int>(AxisId::Count)> axisOverride{};
    std::optional<Vec3> tiltOverride, userAccelerationOverride;
    std::set<std::string, std::less<>> unknownAxesLogged;

    // Events.
    void key(Key k, bool down);
    void mouseButton(int button, bool down);
    void padButton(PadButton button, bool down);
    void padAxis(PadAxis axis, float value);
    // The driving controller went away: every button up, every axis centred.
    void releasePad();
    void releaseAll();
    // Makes the gathered events this frame's view; dt in unscaled seconds.
    void commitFrame(float dt);
    void sensorSample(Vec3 accelerationG, float dt);
};

InputState& inputState();
// The steering axes' keys as held now: -1, 0 or 1.
float verticalKeys(const InputState& s);
float horizontalKeys(const InputState& s);

// The joystick instance id the input script's controller events carry (SDL's own ids start at
// 0), so they drive whatever real controller is connected.
inline constexpr int kScriptPadId = -2;

}  // namespace engine::detail
