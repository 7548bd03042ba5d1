// Timed input for demos and tests (`wingsuit --input-script FILE`): key presses, pointer
// presses and drags, tilt and axis values replayed at exact moments of unscaled game time, so
// a scripted run goes the same way every time under --fixed-frame. The format is described in
// docs/input-script.md. Keys and pointers are played as SDL events through the event pump, so
// every listener (the UI toolkit too) sees them as it would see a player; game-controller
// buttons and axes arrive as a controller's SDL events; tilt and axes set the input overrides.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace engine {

// A line that cannot be read: the message names the file and line ("demo.txt:7: ...").
class InputScriptError : public std::runtime_error {
  public:
    InputScriptError(const std::string& message, int line)
        : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

class InputScript {
  public:
    enum class Kind {
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        PadAxis,
        PointerDown,
        PointerMove,
        PointerUp,
        Tilt,
        TiltOff,
        Shake,
        ShakeOff,
        Axis,
        AxisOff
    };
    struct Event {
        std::int64_t micros = 0;  // unscaled game time
        int line = 0;
        Kind kind = Kind::KeyDown;
        Key key = Key::None;
        PadButton pad = PadButton::A;
        engine::PadAxis padAxis = engine::PadAxis::LeftX;
        Vec2 point{0, 0};  // screen pixels, bottom-left origin
        int pointer = -1;  // -1 left, -2 right, -3 middle mouse button; 0, 1, ... fingers
        Vec3 vector{0, 0, 0};
        std::string axis;
        float value = 0;
    };

    // Reads a script; `source` names it in errors. Throws InputScriptError.
    static InputScript parse(std::string_view text, const std::string& source);
    // Reads a file; throws InputScriptError when it cannot be read or a line is malformed.
    static InputScript load(const std::filesystem::path& file);

    // Plays, in order, every event due at or before `unscaledMicros` that has not been played.
    // Returns how many were played.
    std::size_t playUntil(std::int64_t unscaledMicros);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& events() const { return events_; }
    const std::string& source() const { return source_; }

  private:
    void play(const Event& e);

    std::vector<Event> events_;
    std::size_t next_ = 0;
    std::string source_;
};

}  // namespace engine
