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

    // Game controller: left stick x, y (y up), -1..1, any controller, last event wins.
    Vec2 stick{0, 0};
    static constexpr int kPadButtons = static_cast<int>(PadButton::Count);
    std::array<bool, kPadButtons> padHeld{}, padDownSince{}, padDownFrame{};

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
    void releaseAll();
    // Makes the gathered events this frame's view; dt in unscaled seconds.
    void commitFrame(float dt);
    void sensorSample(Vec3 accelerationG, float dt);
};

InputState& inputState();

}  // namespace engine::detail
