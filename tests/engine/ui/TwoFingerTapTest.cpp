// The two-finger tap gate on raw pointer input: a lone finger reaches the controls late by the
// window (at once when lifted sooner), two fingers together reach nothing and count a tap only
// when lifted soon without sliding, and the mouse and a gate turned off pass everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TwoFingerTap.h"

namespace {

using engine::ui::RawPointer;
using engine::ui::TwoFingerTap;
using Kind = engine::ui::RawPointerKind;

// The gate is tested on hand-made events with explicit times, without an engine or SDL. The small
// builders make events, names turns the output into a short string, and a table lists for each
// frame what goes in and what must come out. The caller tells the gate whether a finger is already
// down on the controls, so the table test tracks that from the gate's own output. Taps are counted
// separately and read at the end of a case.
RawPointer down(int id, float x = 100) {
    return {Kind::Down, id, {x, 100}};
}
RawPointer move(int id, float x) {
    return {Kind::Move, id, {x, 100}};
}
RawPointer up(int id, float x = 100) {
    return {Kind::Up, id, {x, 100}};
}

// Events handed on, as "D0 M0 U0" (kind and pointer).
std::string names(const std::vector<RawPointer>& events) {
    std::string s;
    for (const auto& e : events) {
        if (!s.empty()) s += ' ';
        // The kind's value indexes the letters, so they must stay in the order of the enumerators.
        s += "DMUL"[static_cast<int>(e.kind)];
        s += std::to_string(e.pointerId);
    }
    return s;
}

// An empty out means that the gate must hand on nothing in that frame, whether it holds the events
// back or drops them.
struct Frame {
    double t;
    std::vector<RawPointer> in;
    const char* out;
};
struct Case {
    const char* what;
    std::vector<Frame> frames;
    int taps;
};

TEST(TwoFingerTap, GatesFingersIntoPressesOrTaps) {
    // Times are in seconds. In the first case the press and the move are held at 0.00 and 0.06,
    // then both come out at 0.12 in their original order, though no new event arrives. For two
    // fingers, a last lift at 0.16 still counts as a tap and one at 0.50 does not.
    const Case cases[] = {
        {"a lone finger held reaches the controls after the window",
         {{0.00, {down(0)}, ""},
          {0.06, {move(0, 110)}, ""},
          {0.12, {}, "D0 M0"},
          {0.30, {up(0, 110)}, "U0"}},
         0},
        {"a quick lone tap is handed on whole at its release",
         {{0.00, {down(0)}, ""}, {0.04, {up(0)}, "D0 U0"}},
         0},
        {"two fingers together: nothing reaches the controls, one tap",
         {{0.00, {down(0)}, ""},
          {0.04, {down(1, 300)}, ""},
          {0.10, {up(0)}, ""},
          {0.16, {up(1, 300)}, ""}},
         1},
        {"two fingers in the same frame",
         {{0.00, {down(0), down(1, 300)}, ""}, {0.10, {up(0), up(1, 300)}, ""}},
         1},
        {"a finger sliding spoils the tap",
         {{0.00, {down(0), down(1, 300)}, ""},
          {0.05, {move(1, 400)}, ""},
          {0.10, {up(0), up(1, 400)}, ""}},
         0},
        {"lifted too late is no tap",
         {{0.00, {down(0), down(1, 300)}, ""}, {0.50, {up(0), up(1, 300)}, ""}},
         0},
        {"a third finger spoils the tap",
         {{0.00, {down(0), down(1, 300)}, ""},
          {0.05, {down(2, 500)}, ""},
          {0.10, {up(0), up(1, 300), up(2, 500)}, ""}},
         0},
        {"a second finger after the window is a press of its own",
         {{0.00, {down(0)}, ""},
          {0.13, {}, "D0"},
          {0.20, {down(1, 300)}, "D1"},
          {0.25, {up(1, 300), up(0)}, "U1 U0"}},
         0},
        {"the mouse always passes", {{0.00, {down(-1), up(-1)}, "D-1 U-1"}}, 0},
    };
    for (const auto& c : cases) {
        // A new gate for each case, so no held press or tap count carries over.
        TwoFingerTap gate;
        gate.window = 0.12f;
        bool fingerDown = false;
        for (const auto& f : c.frames) {
            // fingerDown describes the frames before this one; it is updated from the output only
            // afterwards.
            const auto out = gate.filter(f.in, f.t, fingerDown);
            EXPECT_EQ(names(out), f.out) << c.what << " at " << f.t;
            // Presses are applied first and releases second, so a frame that hands on "D0 U0" ends
            // with no finger down. The mouse has negative ids and is left out.
            for (const auto& e : out)
                if (e.pointerId >= 0) fingerDown = e.kind == Kind::Down ? true : fingerDown;
            for (const auto& e : out)
                if (e.pointerId >= 0 && e.kind == Kind::Up) fingerDown = false;
        }
        EXPECT_EQ(gate.takeTaps(), c.taps) << c.what;
        // Reading the taps also resets the count.
        EXPECT_EQ(gate.takeTaps(), 0) << "taken";
    }
}

TEST(TwoFingerTap, TurnedOffEverythingPassesAndAHeldFingerIsHandedOn) {
    TwoFingerTap gate;
    // A new gate is off until a window is set.
    EXPECT_EQ(names(gate.filter({down(0), down(1), up(0), up(1)}, 0, false)), "D0 D1 U0 U1");
    gate.window = 0.12f;
    EXPECT_EQ(names(gate.filter({down(0)}, 1.0, false)), "");
    gate.window = 0;
    // Only 0.02 seconds have passed, less than the old window of 0.12, yet the held press must
    // come out, or the control would never hear of it.
    EXPECT_EQ(names(gate.filter({}, 1.02, false)), "D0") << "not kept back once off";
    EXPECT_EQ(gate.takeTaps(), 0);
}

}  // namespace
