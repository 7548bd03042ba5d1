// The input script: its lines, its errors, and replay at exact frames through the same paths
// as a player's devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "InputFixture.h"
#include "engine/input/InputScript.h"

using engine::Input;
using engine::InputScript;
using engine::InputScriptError;
using engine::Key;
using engine::TouchPhase;

namespace {

// Checks the script in two halves. Texts first go through InputScript::parse(), where bad lines
// must throw an error with file, line and reason, and good ones must give events sorted by time.
// ScriptReplay then hands parsed scripts to the fixture's input module and runs frames of a fixed
// length, comparing what Input or a listener on the pump sees with the frames worked out from the
// script's times.
struct BadLine {
    const char* text;
    int line;
    const char* says;
};

class MalformedLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsAnErrorNamingItsLine) {
    const BadLine c = GetParam();
    try {
        // Text that parses goes on to FAIL(). An exception of another type is not caught below and
        // fails the test as well.
        InputScript::parse(c.text, "demo.txt");
        FAIL() << "no error for: " << c.text;
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line(), c.line);
        const std::string msg = e.what();
        EXPECT_NE(msg.find("demo.txt line " + std::to_string(c.line) + ": "), std::string::npos)
            << msg;
        EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
    }
}

// Each case holds only a part of its message, so the rest of the wording may change. Controller
// buttons have two forms, "pad down|up NAME" and "pad button NAME down|up", and each has its own
// usage text. Stick axes run from -1 to 1 but triggers from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLine,
    ::testing::Values(
        BadLine{"1.0 key down Spcae", 1, "unknown key 'Spcae'"},
        BadLine{"# intro\n\n1.0 key down W\n2.0 key sideways W", 4, "'down' or 'up'"},
        BadLine{"abc key down W", 1, "not a time"}, BadLine{"-1 key down W", 1, "not a time"},
        BadLine{"1.0000001 key down W", 1, "at most 6 decimals"},
        BadLine{"1.0", 1, "needs an event"}, BadLine{"1.0 key down", 1, "TIME key down|up KEY"},
        BadLine{"1.0 pointer down 10", 1, "pointer down|move|up X Y"},
        BadLine{"1.0 pointer press 10 20", 1, "'down', 'move' or 'up'"},
        BadLine{"1.0 pointer down 10 y", 1, "two numbers"},
        BadLine{"1.0 pointer down 10 20 -7", 1, "pointer id '-7'"},
        BadLine{"0.5 tilt 1 2\n", 1, "tilt X Y Z"}, BadLine{"0.5 tilt 1 2 nan", 1, "three numbers"},
        BadLine{"0.5 axis Sideways 1", 1, "unknown axis 'Sideways'"},
        BadLine{"0.5 axis Horizontal", 1, "TIME axis NAME VALUE"},
        BadLine{"0.5 axis Mouse X fast", 1, "'fast' is not a number"},
        BadLine{"0.5 pad down Z", 1, "unknown controller button 'Z'"},
        BadLine{"0.5 pad press Y", 1, "'down' or 'up' after 'pad'"},
        BadLine{"0.5 pad down", 1, "TIME pad down|up"},
        BadLine{"0.5 pad button Q down", 1, "unknown controller button 'Q'"},
        BadLine{"0.5 pad button A sideways", 1, "'down' or 'up'"},
        BadLine{"0.5 pad button A", 1, "TIME pad button NAME down|up"},
        BadLine{"0.5 pad axis LeftZ 1", 1, "unknown controller axis 'LeftZ'"},
        BadLine{"0.5 pad axis LeftX 1.5", 1, "from -1 to 1"},
        BadLine{"0.5 pad axis RightTrigger -0.2", 1, "from 0 to 1"},
        BadLine{"0.5 jump", 1, "unknown event 'jump'"}));

TEST(InputScriptFile, AMissingFileIsAnError) {
    EXPECT_THROW(InputScript::load("/nonexistent/demo.txt"), InputScriptError);
}

TEST(InputScriptFile, ReadsEveryKindOfLineInTimeOrder) {
    // The release at 2.0 s is written before the press at 1.25 s to show the sorting. The
    // lower-case "space", the comment after an event and the blank line ending in a carriage
    // return must all be accepted, and only the seven event lines count.
    const auto s = InputScript::parse(
        "# a short flight\n"
        "2.0 key up Space   # release\n"
        "1.25 key down space\n"
        "3 pointer down 640 360\n"
        "3.5 pointer move 700 300 1\n"
        "4.0 tilt 0.1 -0.9 0.2\n"
        "4.5 axis Mouse ScrollWheel -0.5\n"
        "5 axis Horizontal off\n"
        "\r\n",
        "flight.txt");
    const auto& e = s.events();
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].micros, 1'250'000);
    EXPECT_EQ(e[0].kind, InputScript::Kind::KeyDown);
    EXPECT_EQ(e[0].key, Key::Space);
    EXPECT_EQ(e[1].micros, 2'000'000);
    EXPECT_EQ(e[1].line, 2);
    // A pointer line without an id gets -1 and acts as the mouse; one with an id is a finger.
    EXPECT_EQ(e[2].pointer, -1);
    EXPECT_EQ(e[3].pointer, 1);
    EXPECT_EQ(e[3].point, (engine::Vec2{700, 300}));
    EXPECT_EQ(e[4].vector, (engine::Vec3{0.1f, -0.9f, 0.2f}));
    // Axis names may hold spaces, so the last word is the value and all words between "axis" and
    // it are the name.
    EXPECT_EQ(e[5].axis, "Mouse ScrollWheel");
    EXPECT_EQ(e[5].value, -0.5f);
    EXPECT_EQ(e[6].kind, InputScript::Kind::AxisOff);
}

class ScriptReplay : public inputtest::InputFixture {
  protected:
    // Frame by frame: what the game would read in each frame.
    struct Seen {
        bool spaceDown, spaceHeld, spaceUp;
        float horizontal;
        bool left, leftDown;
        engine::Vec2 mouse;
        int touches;
        engine::Vec3 gravity;
    };
    // Installs the text as the script and samples Input after each frame, so entry 0 is what frame
    // 1 left behind.
    std::vector<Seen> run(const char* text, int frames, std::int64_t frameMicros) {
        input->setScript(std::make_unique<InputScript>(InputScript::parse(text, "t.txt")));
        std::vector<Seen> out;
        for (int i = 0; i < frames; ++i) {
            frame(frameMicros);
            // Filled by position, so these calls must stay in the order of Seen's fields.
            out.push_back({Input::getKeyDown(Key::Space), Input::getKey(Key::Space),
                           Input::getKeyUp(Key::Space), Input::getAxis("Horizontal"),
                           Input::getMouseButton(0), Input::getMouseButtonDown(0),
                           Input::mousePosition(), Input::touchCount(), Input::gyroGravity()});
        }
        return out;
    }
};

TEST_F(ScriptReplay, EventsTakeEffectAtTheFirstFrameThatReachesTheirTime) {
    // Frames of 16.667 ms: frame n ends at n x 16667 us of unscaled time.
    const auto seen =
        run("0.05 key down Space\n"  // frame 3 (50001 us)
            "0.1 key up Space\n"     // frame 6 (100002 us)
            "0.1 axis Horizontal 0.5\n"
            "0.2 axis Horizontal off\n"    // frame 12
            "0.0 pointer down 640 360\n"   // frame 1
            "0.03 pointer move 700 300\n"  // frame 2
            "0.06 pointer up 700 300\n"    // frame 4
            "0.12 tilt 0.1 -0.9 0.2\n",    // frame 8
            14, 16'667);
    // Frame numbers count from 1, as in the notes beside the script, and the vector from 0.
    auto at = [&](int frameNo) { return seen[static_cast<std::size_t>(frameNo - 1)]; };
    EXPECT_FALSE(at(2).spaceDown);
    EXPECT_TRUE(at(3).spaceDown);
    EXPECT_TRUE(at(3).spaceHeld);
    // The press is reported for one frame only, while the held state lasts until the release in
    // frame 6.
    EXPECT_FALSE(at(4).spaceDown);
    EXPECT_TRUE(at(5).spaceHeld);
    EXPECT_TRUE(at(6).spaceUp);
    EXPECT_FALSE(at(6).spaceHeld);

    EXPECT_EQ(at(5).horizontal, 0.0f);
    EXPECT_EQ(at(6).horizontal, 0.5f);
    EXPECT_EQ(at(11).horizontal, 0.5f);
    EXPECT_EQ(at(12).horizontal, 0.0f);

    EXPECT_TRUE(at(1).leftDown);
    EXPECT_EQ(at(1).mouse, (engine::Vec2{640, 360}));
    EXPECT_TRUE(at(2).left);
    EXPECT_EQ(at(2).mouse, (engine::Vec2{700, 300}));
    EXPECT_TRUE(at(3).left);
    EXPECT_FALSE(at(4).left);

    // The tilt is due at 120000 us: frame 7 ends at 116669 us, too early, and frame 8 at 133336
    // us.
    EXPECT_EQ(at(7).gravity, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(at(8).gravity, (engine::Vec3{0.1f, -0.9f, 0.2f}));
    EXPECT_TRUE(input->script()->finished());
}

TEST_F(ScriptReplay, ScriptedPointersArriveAsSdlEventsForOtherListeners) {
    // What a UI toolkit listening to the pump would receive.
    std::vector<SDL_Event> got;
    // SDL queues a poll sentinel of its own to mark the end of a polling pass. It is not input and
    // would upset the exact list compared below.
    const int id = engine::sdl::addListener([&](const SDL_Event& e) {
        if (e.type != SDL_POLLSENTINEL) got.push_back(e);
    });
    // With frames of 20 ms the times 0.02 to 0.08 fall on frames 1 to 4. The mouse lines stand
    // before the finger lines, and events of equal time are expected in the order of the text.
    const auto seen =
        run("0.02 pointer down 100 700\n"
            "0.04 pointer move 130 690\n"
            "0.06 pointer up 130 690\n"
            "0.02 pointer down 320 180 0\n"
            "0.04 pointer move 640 360 0\n"
            "0.06 pointer up 640 360 0\n"
            "0.08 key down Return\n",
            4, 20'000);
    // The listener refers to the local vector, so it must be gone before that vector is.
    engine::sdl::removeListener(id);

    std::vector<Uint32> types;
    for (const auto& e : got) types.push_back(e.type);
    // A mouse press is preceded by a motion that brings the cursor to its place; a finger press
    // needs none.
    const std::vector<Uint32> expected = {SDL_MOUSEMOTION,   SDL_MOUSEBUTTONDOWN,
                                          SDL_FINGERDOWN,                       // frame 1
                                          SDL_MOUSEMOTION,   SDL_FINGERMOTION,  // frame 2
                                          SDL_MOUSEBUTTONUP, SDL_FINGERUP,      // frame 3
                                          SDL_KEYDOWN};                         // frame 4
    EXPECT_EQ(types, expected);
    ASSERT_EQ(got.size(), expected.size());
    // Window coordinates: origin top-left.
    EXPECT_EQ(got[1].button.x, 100);
    // The script's y counts up from the bottom of the 720 pixel screen, so 700 becomes 720 - 700 =
    // 20.
    EXPECT_EQ(got[1].button.y, 20);
    EXPECT_EQ(got[1].button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(got[3].motion.xrel, 30);
    // Going down from 700 to 690 in the script moves from 20 to 30 in the window, hence plus 10.
    EXPECT_EQ(got[3].motion.yrel, 10);
    EXPECT_NE(got[3].motion.state & SDL_BUTTON_LMASK, 0u) << "a drag holds the button";
    // SDL gives finger positions as fractions of the window: 320 / 1280 = 0.25, and (720 - 180) /
    // 720 = 0.75 from the top.
    EXPECT_FLOAT_EQ(got[2].tfinger.x, 0.25f);
    EXPECT_FLOAT_EQ(got[2].tfinger.y, 0.75f);
    EXPECT_EQ(got[7].key.keysym.sym, SDLK_RETURN);
    EXPECT_EQ(got[7].key.keysym.scancode, SDL_SCANCODE_RETURN);

    // The mouse is down too, but only the finger counts as a touch.
    EXPECT_EQ(seen[0].touches, 1);
    EXPECT_EQ(seen[2].touches, 1);  // ended, still listed for this frame
    EXPECT_EQ(seen[3].touches, 0);
}

TEST_F(ScriptReplay, ATouchDragReportsItsPhasesAndMovement) {
    input->setScript(std::make_unique<InputScript>(InputScript::parse(
        "0.02 pointer down 100 100 3\n0.04 pointer move 150 100 3\n0.08 pointer up 150 100 3\n",
        "t.txt")));
    std::vector<TouchPhase> phases;
    std::vector<engine::Vec2> deltas;
    for (int i = 0; i < 5; ++i) {
        frame(20'000);
        // The touch is gone in frame 5, so five frames leave four entries.
        if (Input::touchCount() == 1) {
            phases.push_back(Input::getTouch(0).phase);
            deltas.push_back(Input::getTouch(0).deltaPosition);
        }
    }
    // Nothing is scripted for frame 3 (0.06 s), so the finger still down there is stationary; the
    // release at 0.08 s falls in frame 4.
    const std::vector<TouchPhase> expected = {TouchPhase::Began, TouchPhase::Moved,
                                              TouchPhase::Stationary, TouchPhase::Ended};
    EXPECT_EQ(phases, expected);
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_NEAR(deltas[1].x, 50.0f, 1e-3f);
}

TEST_F(ScriptReplay, AnyPressDownIsTheFrameAKeyButtonFingerOrPadButtonWentDown) {
    // Holding is not pressing: only the frame in which something went down counts.
    input->setScript(std::make_unique<InputScript>(
        InputScript::parse("0.02 key down Q\n0.06 key up Q\n"
                           "0.10 pointer down 100 100\n0.12 pointer up 100 100\n"
                           "0.16 pointer down 300 200 0\n0.20 pointer up 300 200 0\n"
                           "0.24 pad down Y\n0.30 pad up Y\n",
                           "t.txt")));
    std::vector<int> pressedFrames, padYDown, padYHeld;
    for (int i = 1; i <= 17; ++i) {
        frame(20'000);
        if (Input::anyPressDown()) pressedFrames.push_back(i);
        if (Input::getPadButtonDown(engine::PadButton::Y)) padYDown.push_back(i);
        if (Input::getPadButton(engine::PadButton::Y)) padYHeld.push_back(i);
        EXPECT_FALSE(Input::getPadButtonDown(engine::PadButton::A));
    }
    // Divided by 20 ms, the presses at 0.02, 0.10, 0.16 and 0.24 s give these frames. The releases
    // in frames 3, 6, 10 and 15 add none.
    EXPECT_EQ(pressedFrames, (std::vector<int>{1, 5, 8, 12}));
    EXPECT_EQ(padYDown, (std::vector<int>{12}));
    // The release at 0.30 s belongs to frame 15, so frame 14 is the last one held.
    EXPECT_EQ(padYHeld, (std::vector<int>{12, 13, 14}));
}

TEST_F(ScriptReplay, ControllerAxesAndButtonsArriveAsAControllersEvents) {
    EXPECT_FALSE(Input::padConnected());
    input->setScript(std::make_unique<InputScript>(
        InputScript::parse("0.02 pad axis leftx 0.8\n0.02 pad axis LeftY -1\n"
                           "0.04 pad axis RightTrigger 1\n"
                           "0.06 pad button DpadUp down\n0.08 pad button dpadup up\n"
                           "0.10 pad axis LeftX 0\n0.10 pad axis RightTrigger 0\n",
                           "t.txt")));
    frame(20'000);
    // SDL carries controller axes as 16-bit integers, in steps of about 0.00003, so 0.8 may come
    // back slightly off.
    EXPECT_NEAR(Input::controllerStick().x, 0.8f, 1e-4f);
    // The script's LeftY has the sign of the stick as the game reads it, the reverse of SDL's own
    // axis, where pulling back is positive.
    EXPECT_NEAR(Input::controllerStick().y, -1.0f, 1e-4f);  // pulled back
    EXPECT_NEAR(Input::getAxis("Vertical"), -1.0f, 1e-4f);
    // No device was plugged in: the scripted events alone make a controller count as connected.
    EXPECT_TRUE(Input::padConnected());
    frame(20'000);
    EXPECT_FLOAT_EQ(Input::getPadAxis(engine::PadAxis::RightTrigger), 1.0f);
    frame(20'000);
    EXPECT_TRUE(Input::getPadButtonDown(engine::PadButton::DpadUp));
    frame(20'000);
    // Pressed in frame 3 and released in frame 4, so neither the press nor the held state may
    // remain.
    EXPECT_FALSE(Input::getPadButtonDown(engine::PadButton::DpadUp));
    EXPECT_FALSE(Input::getPadButton(engine::PadButton::DpadUp));
    frame(20'000);
    EXPECT_FLOAT_EQ(Input::getPadAxis(engine::PadAxis::LeftX), 0.0f);
    EXPECT_FLOAT_EQ(Input::getPadAxis(engine::PadAxis::RightTrigger), 0.0f);
}

}  // namespace
