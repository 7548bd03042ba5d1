// The input module: keys by frame, the named axes from keys, sticks and the mouse, touches and
// their phases, the back key, and sensors reported absent on a desktop.
#include <gtest/gtest.h>

#include <cmath>

#include "InputFixture.h"
#include "engine/core/Log.h"

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using inputtest::keyEvent;

namespace {

// Drives the input module as a player would: synthetic SDL events go in through
// engine::sdl::inject, frame() advances one step, and the static Input queries are checked against
// that step. Injected events wait until the next frame() call, so a test injects, steps, then
// reads. Input holds state between frames (held keys, smoothed axes, stick positions, live
// touches), so the steps within a test build on one another and their order matters. Axis results
// depend on the frame length, 20 ms unless a test passes its own in microseconds.
class InputModuleTest : public inputtest::InputFixture {};

// Follows one key through press, auto-repeat, release and rest. The down and up edges last a
// single frame, while the held state persists between them.
TEST_F(InputModuleTest, AKeyIsDownForOneFrameHeldUntilReleasedThenUpForOneFrame) {
    engine::sdl::inject(keyEvent(SDLK_w, true));
    EXPECT_FALSE(Input::getKeyDown(Key::W)) << "events take effect at the next frame";
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::W));
    EXPECT_TRUE(Input::getKey(Key::W));
    engine::sdl::inject(keyEvent(SDLK_w, true, /*repeat*/ true));  // auto-repeat is no press
    frame();
    EXPECT_FALSE(Input::getKeyDown(Key::W));
    EXPECT_TRUE(Input::getKey(Key::W));
    // The release frame reports the up edge and already reads as not held, so getKeyUp and getKey
    // are never true together here.
    engine::sdl::inject(keyEvent(SDLK_w, false));
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::W));
    EXPECT_FALSE(Input::getKey(Key::W));
    frame();
    EXPECT_FALSE(Input::getKeyUp(Key::W));

    // Pressed and released between two frames: both edges are seen in the frame.
    engine::sdl::inject(keyEvent(SDLK_SPACE, true));
    // Both events land in the same step, so the final state is released. Comparing held states
    // between frames would miss this tap; the edges have to be recorded as the events are
    // processed.
    engine::sdl::inject(keyEvent(SDLK_SPACE, false));
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKeyUp(Key::Space));
    EXPECT_FALSE(Input::getKey(Key::Space));
}

// Two SDL key codes map to the one Key::Escape, which backPressed() also follows on its down edge.
TEST_F(InputModuleTest, EscapeAndAndroidBackAreTheBackKey) {
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        engine::sdl::inject(keyEvent(sym, true));
        frame();
        EXPECT_TRUE(Input::backPressed()) << sym;
        EXPECT_TRUE(Input::getKeyDown(Key::Escape));
        frame();
        EXPECT_FALSE(Input::backPressed()) << "only in the frame it went down";
        // Both codes share one key, so it must be released before the next pass, or the second
        // press would not start from a key that is up.
        engine::sdl::inject(keyEvent(sym, false));
        frame();
    }
}

// No key-up event is injected for D. The focus loss alone must clear the held state and still
// report an up edge, so code waiting for the release gets it.
TEST_F(InputModuleTest, LosingTheWindowFocusReleasesHeldKeys) {
    engine::sdl::inject(keyEvent(SDLK_d, true));
    frame();
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine::sdl::inject(f);
    frame();
    EXPECT_FALSE(Input::getKey(Key::D));
    EXPECT_TRUE(Input::getKeyUp(Key::D));
}

TEST_F(InputModuleTest, KeyAxesAreRawOrSmoothedAtThreeUnitsPerSecond) {
    struct Binding {
        const char* axis;
        SDL_Keycode plus, minus;
    };
    for (Binding b :
         {Binding{"Vertical", SDLK_w, SDLK_s}, Binding{"Vertical", SDLK_UP, SDLK_DOWN},
          Binding{"Horizontal", SDLK_d, SDLK_a}, Binding{"Horizontal", SDLK_RIGHT, SDLK_LEFT}}) {
        SCOPED_TRACE(b.axis);
        // Two bindings share each axis name, so the smoothed value left by the previous pass is
        // cleared to make the ramp start at 0.
        Input::reset();
        engine::sdl::inject(keyEvent(b.plus, true));
        // 20'000 microseconds at 3 units per second is a step of 0.06, while the raw axis jumps
        // straight to 1.
        frame(20'000);
        EXPECT_FLOAT_EQ(Input::getAxisRaw(b.axis), 1.0f);
        EXPECT_NEAR(Input::getAxis(b.axis), 0.06f, 1e-5f);
        // Nine more frames make ten: 10 x 0.06 = 0.6.
        for (int i = 0; i < 9; ++i) frame(20'000);
        EXPECT_NEAR(Input::getAxis(b.axis), 0.6f, 1e-5f);
        // Twenty frames would add up to 1.2, so this also proves the limit at 1.
        for (int i = 0; i < 10; ++i) frame(20'000);
        EXPECT_FLOAT_EQ(Input::getAxis(b.axis), 1.0f);  // clamped
        // Reversal: through zero at once, then toward -1.
        engine::sdl::inject(keyEvent(b.plus, false));
        engine::sdl::inject(keyEvent(b.minus, true));
        // Without the jump through zero, one step back from 1.0 would give 0.94; the expected
        // -0.06 is one step taken from 0.
        frame(20'000);
        EXPECT_FLOAT_EQ(Input::getAxisRaw(b.axis), -1.0f);
        EXPECT_NEAR(Input::getAxis(b.axis), -0.06f, 1e-5f);
        // Released: back to 0 at 3 per second.
        engine::sdl::inject(keyEvent(b.minus, false));
        // Half the usual frame gives half the step: -0.06 + 0.03 = -0.03.
        frame(10'000);
        EXPECT_FLOAT_EQ(Input::getAxisRaw(b.axis), 0.0f);
        EXPECT_NEAR(Input::getAxis(b.axis), -0.03f, 1e-5f);
        // A full step of 0.06 is more than the remaining 0.03, so the value must stop at 0 rather
        // than swing to +0.03.
        frame(20'000);
        EXPECT_FLOAT_EQ(Input::getAxis(b.axis), 0.0f);
    }
    // Both directions held cancel out.
    engine::sdl::inject(keyEvent(SDLK_w, true));
    engine::sdl::inject(keyEvent(SDLK_s, true));
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
}

// Builds a controller axis event. The value covers the signed 16-bit range, and SDL's Y axis grows
// downward, which is why the vertical cases below expect the opposite sign.
SDL_Event stick(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 0;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

TEST_F(InputModuleTest, TheControllersLeftStickFeedsVerticalAndHorizontal) {
    struct Case {
        SDL_GameControllerAxis axis;
        Sint16 value;
        const char* name;
        float expected;
    };
    // Deflection beyond the 0.19 dead zone is rescaled to fill 0 to 1, so there is no jump at its
    // edge. Half deflection gives (0.5 - 0.19) / 0.81, about 0.383, and 5000 / 32767, about 0.153,
    // reads as 0.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 16384, "Horizontal", (0.5f - 0.19f) / 0.81f},
        {SDL_CONTROLLER_AXIS_LEFTX, 5000, "Horizontal", 0.0f},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1.0f},  // pushed away: up
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, "Vertical", -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "Vertical", 0.0f},
    };
    for (const Case& c : cases) {
        engine::sdl::inject(stick(c.axis, c.value));
        frame();
        EXPECT_NEAR(Input::getAxis(c.name), c.expected, 1e-3f) << c.name << " " << c.value;
        // The stick is already analogue, so raw and smoothed readings agree; the ramp applies to
        // keys.
        EXPECT_NEAR(Input::getAxisRaw(c.name), c.expected, 1e-3f) << c.name << " " << c.value;
    }
    // The right stick steers nothing.
    engine::sdl::inject(stick(SDL_CONTROLLER_AXIS_LEFTX, 0));
    engine::sdl::inject(stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
    // Keys and stick together: the larger magnitude wins.
    engine::sdl::inject(stick(SDL_CONTROLLER_AXIS_LEFTX, -16384));
    engine::sdl::inject(keyEvent(SDLK_d, true));
    frame();
    // Raw and smoothed pick different winners in the same frame: the raw key counts 1.0 against
    // the stick's 0.383, but the smoothed key has reached just 0.06, so the stick's negative value
    // wins below.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), -(0.5f - 0.19f) / 0.81f, 1e-3f);
}

TEST_F(InputModuleTest, MouseMovementBoundToTheSteeringAxesDeflectsThemAndEasesBack) {
    // A quarter of the 720-pixel screen's height for a full deflection, back at 1.5 a second.
    Input::bindMouseSteering("Horizontal", {'x', 0.25f, 1.5f});
    Input::bindMouseSteering("Vertical", {'y', 0.25f, 1.5f});
    // Injects relative motion with a fixed pointer position, since steering depends on xrel and
    // yrel.
    auto move = [](int dx, int dy) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = 640;
        m.motion.y = 360;
        m.motion.xrel = dx;
        m.motion.yrel = dy;  // SDL: down is +
        engine::sdl::inject(m);
    };
    struct Step {
        int dx, dy;
        float horizontal, vertical;  // after one 20 ms frame (0.03 eased back each frame)
    };
    // Each row starts from the deflection the previous one left. Movement is added first, then
    // clamped, then eased: 0.44 + 400 / 180 is clamped to 1.0 and eased to 0.97 within the same
    // frame. Reordering rows changes the expected numbers.
    const Step steps[] = {
        {90, 0, 0.5f - 0.03f, 0},                 // half of 180 px to the right
        {0, -45, 0.47f - 0.03f, 0.25f - 0.03f},   // a quarter of it away from the player: dive
        {400, 0, 1.0f - 0.03f, 0.22f - 0.03f},    // clamped at full deflection
        {-540, 0, -1.0f + 0.03f, 0.19f - 0.03f},  // straight across to the left
        {0, 0, -0.97f + 0.03f, 0.16f - 0.03f},    // resting: both ease back
    };
    for (const Step& s : steps) {
        if (s.dx || s.dy) move(s.dx, s.dy);
        frame();
        EXPECT_NEAR(Input::getAxis("Horizontal"), s.horizontal, 1e-4f) << s.dx << "," << s.dy;
        EXPECT_NEAR(Input::getAxis("Vertical"), s.vertical, 1e-4f) << s.dx << "," << s.dy;
    }
    // 40 frames x 0.03 = 1.2, more than the 0.94 left to recover, so an easing step that overshot
    // zero would show up here.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f) << "back at rest, not past it";
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);

    // Keys and mouse: the larger magnitude wins; a script's value wins over both.
    move(45, 0);
    // The 45 px move gives 0.25 - 0.03 = 0.22, which beats the smoothed key's -0.06 but loses to
    // its raw -1.
    engine::sdl::inject(keyEvent(SDLK_a, true));
    frame();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.22f, 1e-4f) << "the key's first 20 ms: -0.06";
    // The override applies at once, without a frame, and wins even though 0.1 is smaller than the
    // mouse's 0.22.
    Input::setOverrideAxis("Horizontal", 0.1f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.1f);
    Input::clearOverrideAxis("Horizontal");

    // Unbound, the mouse steers nothing.
    Input::clearMouseSteering();
    engine::sdl::inject(keyEvent(SDLK_a, false));
    move(300, 0);
    // These frames let the released key's smoothed value run out. The next move is then read after
    // a single frame, so easing cannot hide a response to it.
    for (int i = 0; i < 30; ++i) frame();
    move(300, 0);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputModuleTest, MousePositionIsBottomLeftAndMovementFeedsTheMouseAxes) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 20;  // near the top of a 720-high window
    m.motion.xrel = 30;
    m.motion.yrel = -10;  // moved up
    engine::sdl::inject(m);
    // The event is reused with its position unchanged. Relative motion from both events adds up
    // within the frame: 30 + 20 = 50 px.
    m.motion.xrel = 20;
    m.motion.yrel = 0;
    engine::sdl::inject(m);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 2;
    w.wheel.preciseY = 2.0f;
    engine::sdl::inject(w);
    frame();
    // Window y grows downward and Input's grows upward: 720 - 20 = 700.
    EXPECT_EQ(Input::mousePosition(), (engine::Vec2{100, 700}));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 5.0f);  // 50 px x 0.1
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.2f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f) << "movement counts for its own frame";
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);

    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.x = 640;
    b.button.y = 0;
    engine::sdl::inject(b);
    frame();
    // Button numbers differ from SDL's: here 0 is left and 1 is right.
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::getMouseButton(1));
    EXPECT_FALSE(Input::getMouseButton(0));
    // The press carries its own position, which updates the pointer without a motion event; window
    // y 0 becomes 720.
    EXPECT_EQ(Input::mousePosition(), (engine::Vec2{640, 720}));
    b.type = SDL_MOUSEBUTTONUP;
    engine::sdl::inject(b);
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(1));
    EXPECT_FALSE(Input::getMouseButton(1));
    // The two conversions must undo each other.
    EXPECT_EQ(Input::toWindow(Input::fromWindow(17, 33)), (engine::Vec2{17, 33}));
}

// Builds a touch event. SDL gives finger positions as fractions of the window with y downward, and
// the ids may be arbitrary large numbers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputModuleTest, TouchesGoThroughTheirPhasesWithPixelPositions) {
    engine::sdl::inject(finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    auto t = Input::getTouch(0);
    // SDL's id 1001 becomes the small number 0. The position is 0.25 x 1280 = 320 and (1 - 0.75) x
    // 720 = 180.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, (engine::Vec2{320, 180}));

    engine::sdl::inject(finger(SDL_FINGERDOWN, 2002, 0.5f, 0.5f));
    engine::sdl::inject(finger(SDL_FINGERMOTION, 1001, 0.5f, 0.75f));
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    t = Input::getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, (engine::Vec2{320, 0}));
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);

    engine::sdl::inject(finger(SDL_FINGERUP, 1001, 0.5f, 0.75f));
    frame();
    // A lifted finger stays in the list for one frame so that its Ended phase can be read; the
    // next frame drops it.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    // A new finger takes the lowest free number.
    engine::sdl::inject(finger(SDL_FINGERDOWN, 3003, 0.1f, 0.1f));
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // List index and finger number are separate: the new touch is listed second but takes number
    // 0, freed by the first finger. Callers tracking a finger must match fingerId, not the index.
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
}

TEST_F(InputModuleTest, SensorsAreAbsentHereUnlessATiltIsSet) {
    // This machine has no accelerometer or gyroscope (as SDL reports).
    EXPECT_FALSE(Input::gyroSupported());
    EXPECT_FALSE(Input::accelerometerSupported());
    Input::setGyroEnabled(true);
    EXPECT_FALSE(Input::gyroEnabled()) << "a missing gyroscope cannot be switched on";
    frame();
    EXPECT_EQ(Input::acceleration(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Input::gyroGravity(), (engine::Vec3{0, 0, 0}));
    // Overrides are readable at once, with no frame between, and work although the sensors are
    // absent.
    Input::setOverrideTilt({0.3f, 0.25f, -0.9f});
    Input::setOverrideUserAcceleration({0.0f, 0.1f, 0.0f});
    EXPECT_EQ(Input::gyroGravity(), (engine::Vec3{0.3f, 0.25f, -0.9f}));
    EXPECT_EQ(Input::gyroUserAcceleration(), (engine::Vec3{0.0f, 0.1f, 0.0f}));
    // Acceleration is gravity plus the user's own movement: 0.25 + 0.1 = 0.35.
    EXPECT_NEAR(Input::acceleration().y, 0.35f, 1e-6f);
    Input::clearOverrides();
    EXPECT_EQ(Input::gyroGravity(), (engine::Vec3{0, 0, 0}));
}

TEST_F(InputModuleTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
    // Capture starts before the first read, because that is the one that logs; the second read
    // must add no error.
    engine::log::startCapture();
    EXPECT_EQ(Input::getAxis("Throttle"), 0.0f);
    EXPECT_EQ(Input::getAxisRaw("Throttle"), 0.0f);
    int errors = 0;
    for (const auto& e : engine::log::captured())
        if (e.level == engine::log::Level::Error) ++errors;
    engine::log::stopCapture();
    EXPECT_EQ(errors, 1);
}

}  // namespace
