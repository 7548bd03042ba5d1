// Device input as the game reads it: keys held and pressed this frame, the named axes, mouse,
// touches, tilt sensors and the back key. A static facade over the input module, which gathers
// SDL's events at the start of every frame (engine/input/InputModule.h); without the module
// everything reads as released, centred and absent. Main thread only.
//
// Frames: a key or button pressed during the events gathered for frame N reads as "down" for
// all of frame N (its physics steps, updates and late updates) and as held until released.
// Screen points are pixels with the origin at the bottom-left corner, x right, y up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The buttons of a game controller (SDL's names: A bottom, Y top of the face buttons).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftShoulder,
    RightShoulder,
    Count
};
// A game controller's axes: the sticks -1..1 (x right, y pushed away from the player), the
// triggers 0 (released) to 1 (fully pulled).
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// "A", "Start", "DpadUp", ... and "LeftX", "RightTrigger", ...; names compare without regard to
// case ("a", "leftx").
std::string_view padButtonName(PadButton button);
std::optional<PadButton> padButtonFromName(std::string_view name);
std::string_view padAxisName(PadAxis axis);
std::optional<PadAxis> padAxisFromName(std::string_view name);

struct Touch {
    int fingerId = 0;          // 0, 1, ...: the lowest number free when the finger went down
    Vec2 position{0, 0};       // pixels, bottom-left origin
    Vec2 deltaPosition{0, 0};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Keys.
    static bool getKey(Key key);      // held now
    static bool getKeyDown(Key key);  // went down this frame
    static bool getKeyUp(Key key);    // went up this frame
    static bool anyKey();
    // The back key (Escape; Android's back button) went down this frame.
    static bool backPressed();

    // Named axes:
    //   "Vertical"   W / UpArrow +1, S / DownArrow -1; the left stick of a game controller
    //   "Horizontal" D / RightArrow +1, A / LeftArrow -1; the left stick
    //   "Mouse X", "Mouse Y"  mouse movement this frame in pixels x 0.1 (Y positive up)
    //   "Mouse ScrollWheel"   wheel notches this frame x 0.1 (positive away from the player)
    // getAxis smooths the keys: the value moves toward the pressed direction at 3 units per
    // second of unscaled time and back to 0 at 3 per second, jumping to 0 first when the
    // opposite direction is pressed. A stick reads as it stands (dead zone 0.19); of keys and
    // stick the larger magnitude wins. getAxisRaw gives -1, 0 or 1 for keys, no smoothing.
    // An axis set by the input script (setOverrideAxis) reads exactly that value in both.
    // An unknown name logs an error once and reads 0.
    // "Vertical" and "Horizontal" can also take mouse movement (bindMouseSteering, from the
    // project's input settings): the movement deflects the axis like a stick and it eases back
    // to 0; of keys, stick and mouse the larger magnitude wins.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);

    // Mouse movement into a steering axis ("Vertical" or "Horizontal"; another name logs an
    // error). Moving the mouse by `fullDeflection` screen heights along `mouseAxis` ('x' right,
    // 'y' away from the player) deflects the axis fully (clamped to -1..1); it returns to 0 at
    // `recentrePerSecond` units per second of unscaled time. Kept by reset().
    struct MouseSteering {
        char mouseAxis = 'x';
        float fullDeflection = 0.25f;
        float recentrePerSecond = 1.5f;
    };
    static void bindMouseSteering(std::string_view axis, MouseSteering binding);
    static void clearMouseSteering();

    // Mouse. Buttons: 0 left, 1 right, 2 middle.
    static Vec2 mousePosition();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mouseScrollDelta();  // notches this frame (y positive away from the player)
    // Game controllers: the first one connected drives (the input script's pad too); when it is
    // unplugged the next one takes over, starting from released and centred. Connecting and
    // unplugging while the game runs is followed.
    // The left stick as it stands (x right, y up, -1..1; zero without a controller).
    static Vec2 controllerStick();
    // An axis as it stands, with no dead zone (zero without a controller).
    static float getPadAxis(PadAxis axis);
    // Buttons held now / went down this frame.
    static bool getPadButton(PadButton button);
    static bool getPadButtonDown(PadButton button);
    // Whether a game controller is connected (the input script's counts once it has been used).
    static bool padConnected();

    // Marks a key or button that went down this frame as used: for the rest of the frame
    // getKeyDown / getPadButtonDown (and backPressed) answer false for it, so a press that
    // confirmed a page's button does not also reach the flight. Held state is unchanged.
    static void consumeKeyDown(Key key);
    static void consumePadButtonDown(PadButton button);
    // The first key in Key order that went down this frame (and was not consumed), if any.
    static std::optional<Key> keyDownThisFrame();

    // The two keys that move a steering axis ("Vertical": positive dives, "Horizontal":
    // positive turns right) besides the arrow keys; W/S and D/A unless rebound. Another name
    // logs an error. Kept by reset().
    static void setAxisKeys(std::string_view axis, Key positive, Key negative);
    // Whether the player pressed anything this frame: a key, a mouse button, a finger or a
    // controller button went down.
    static bool anyPressDown();

    // Touches of this frame, in the order the fingers went down. A touch reads Ended (or
    // Canceled) for the one frame after it lifted, then leaves the list.
    static int touchCount();
    static Touch getTouch(int index);  // asserts on a bad index
    static bool touchSupported();
    // Whether the player has a keyboard or a mouse: always on a desktop; on a phone or in a
    // browser once a key or a mouse (not a finger seen as a mouse) has been used.
    static bool keyboardOrMousePresent();

    // Tilt sensors, in g along the device's axes (x right, y up along the screen, z out of the
    // screen toward the player; a phone held upright reads gravity (0, -1, 0)). On a machine
    // without sensors the *Supported() calls say false and the readings are zero, unless the
    // input script sets a tilt (setOverrideTilt), which both readings then report.
    static bool accelerometerSupported();
    static Vec3 acceleration();  // gravity plus the device's own acceleration
    static bool gyroSupported();
    static bool gyroEnabled();
    static void setGyroEnabled(bool enabled);
    static float gyroUpdateInterval();  // seconds; kept for the game, the readings are per frame
    static void setGyroUpdateInterval(float seconds);
    // Gravity alone (the accelerometer filtered over ~0.1 s) and the rest of the acceleration;
    // zero while the gyroscope is disabled or absent.
    static Vec3 gyroGravity();
    static Vec3 gyroUserAcceleration();

    // Hooks for the input script and tests: a value that wins over the devices until cleared.
    static void setOverrideAxis(std::string_view name, float value);
    static void clearOverrideAxis(std::string_view name);
    static void setOverrideTilt(Vec3 gravity);  // acceleration() and gyroGravity() read this
    static void clearOverrideTilt();
    static void setOverrideUserAcceleration(Vec3 value);
    static void clearOverrideUserAcceleration();
    static void clearOverrides();

    // Tests: forgets every key, button, touch, axis, sensor and override.
    static void reset();

    // SDL window coordinates (origin top-left, y down) to screen points and back, for modules
    // that read SDL's pointer events themselves (the UI toolkit).
    static Vec2 fromWindow(float x, float y);
    static Vec2 toWindow(Vec2 screenPoint);

    static bool isKnownAxis(std::string_view name);
};

}  // namespace engine
