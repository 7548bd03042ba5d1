// Two-finger taps on a touch screen, told apart from presses on the controls. While a game turns
// the gate on (a window above 0), a finger that goes down alone is held back for up to that
// window; a second finger down within it makes the pair a gesture that no control ever sees,
// and lifting both soon enough without sliding counts one tap. A finger that stays alone is
// handed on, late by the window (at once when it is lifted sooner), so a press or a tap on a
// button under it works as before. The mouse always passes. Used by the EventSystem on the raw
// pointer input at the start of a frame.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

enum class RawPointerKind { Down, Move, Up, Leave };
struct RawPointer {
    RawPointerKind kind;
    int pointerId;  // fingers 0, 1, ...; the mouse's buttons negative
    Vec2 position;  // screen pixels, bottom-left origin
};

class TwoFingerTap {
  public:
    // How long a lone finger is held back, seconds; 0 turns the gate off (after the finger
    // being held, if any, is handed on).
    float window = 0;
    static constexpr float kTapSeconds = 0.35f;  // first finger down to the last one up
    static constexpr float kSlopPixels = 40;     // a finger sliding further is no tap

    // The events of this frame (`now` in seconds of unscaled time) that reach the controls,
    // in order. `fingerDownBefore` tells whether a finger was already down on the controls
    // before this frame (then a new finger is no gesture's first).
    std::vector<RawPointer> filter(const std::vector<RawPointer>& in, double now,
                                   bool fingerDownBefore);
    // Taps counted since the last call.
    int takeTaps();
    bool holding() const { return !held_.empty(); }
    bool inGesture() const { return !gesture_.empty(); }

  private:
    void flushHeld(std::vector<RawPointer>& out);
    std::vector<RawPointer> held_;  // the lone finger's events not handed on yet
    double heldSince_ = 0;
    std::map<int, Vec2> gesture_;  // fingers of the gesture still down, where they went down
    double gestureStart_ = 0;
    bool gestureSpoilt_ = false;  // a finger slid or a third one came
    int taps_ = 0;
};

}  // namespace engine::ui
