/*
 * Feeds SDL input into the shared InputState that the game's input calls read. A listener passes
 * SDL events to onEvent, which translates them and only gathers them in that state; beginFrame
 * then plays the input script, samples the tilt sensors and calls commitFrame, which closes the
 * gathering for the frame. Devices owns the open sensors and controllers and decides which
 * controller is listened to. installInput and uninstallInput tie the module, and an event pump if
 * the engine has none, to the engine's lifetime.
 */
#include "engine/input/InputModule.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputState.h"
#include "engine/input/Orientation.h"
#include "engine/input/SdlKeys.h"
#include "engine/platform/SdlEvents.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

namespace engine {

using detail::inputState;
using detail::InputState;

// The SDL handles the module has open. `controllers` and `order` hold the same ids and must change
// together: the map finds a handle, the vector remembers who came first.
struct InputModule::Devices {
    SDL_Sensor* accelerometer = nullptr;
    SDL_Sensor* gyro = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::vector<SDL_JoystickID> order;  // in the order they were connected; the first drives

    // Whether an event from controller `id` drives the game: the first one connected, or the
    // input script's (or, with none open, whatever sends controller events).
    bool drives(SDL_JoystickID id) const {
        // With `order` at {3, 5}, events from 3 pass and those from 5 are dropped; once 3 is
        // erased, 5 drives.
        if (id == detail::kScriptPadId || order.empty()) return true;
        return order.front() == id;
    }

    ~Devices() {
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        if (accelerometer) SDL_SensorClose(accelerometer);
        if (gyro) SDL_SensorClose(gyro);
    }

    // Keeps the first sensor of each kind and skips later ones. Without the sensor subsystem it
    // returns early and leaves the has-flags as they were.
    void openSensors() {
        if (SDL_WasInit(SDL_INIT_SENSOR) == 0) return;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            const SDL_SensorType type = SDL_SensorGetDeviceType(i);
            if (type == SDL_SENSOR_ACCEL && !accelerometer) accelerometer = SDL_SensorOpen(i);
            if (type == SDL_SENSOR_GYRO && !gyro) gyro = SDL_SensorOpen(i);
        }
        auto& s = inputState();
        s.hasAccelerometer = accelerometer != nullptr;
        s.hasGyro = gyro != nullptr;
    }

    // Takes a device index, which SDL may shift as devices come and go, so the controller is filed
    // under its instance id, which stays the same while it is connected.
    void openController(int deviceIndex) {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // A controller can arrive twice: from the constructor's loop and from SDL's added event
        // for the same device. SDL counts opens of one controller, so this close only gives back
        // the extra one and the stored handle stays valid.
        if (controllers.count(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        controllers[id] = c;
        order.push_back(id);
        inputState().padsOpen = static_cast<int>(controllers.size());
        const char* name = SDL_GameControllerName(c);
        log::info(std::string("game controller connected: ") + (name ? name : "(no name)"));
    }

    void closeController(SDL_JoystickID id) {
        auto it = controllers.find(id);
        if (it == controllers.end()) return;
        // Must be asked before the erase: afterwards `order` either starts with the next
        // controller or is empty, and an empty `order` makes drives() true for whatever id is
        // passed.
        const bool wasDriving = drives(id);
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
        std::erase(order, id);
        auto& s = inputState();
        s.padsOpen = static_cast<int>(controllers.size());
        // The next controller starts from released and centred, not from what the old one held.
        if (wasDriving) s.releasePad();
        log::info("game controller disconnected");
    }
};

namespace {

// SDL gives finger positions as fractions of the window from its top-left corner, so y is flipped.
// On a 1000 x 500 screen (0.25, 0.2) becomes (250, 400).
Vec2 fingerPoint(float nx, float ny) {
    return {nx * static_cast<float>(screen::width()),
            (1.0f - ny) * static_cast<float>(screen::height())};
}

// Buttons without a PadButton give nullopt, and onEvent then ignores the event.
std::optional<PadButton> padButtonFromSdl(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

std::optional<PadAxis> padAxisFromSdl(std::uint8_t sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// SDL counts left 1, middle 2, right 3, whereas the game has right at 1 and middle at 2, so
// subtracting one would swap them. Other buttons give -1, which onEvent hands on to
// InputState::mouseButton unchanged.
int mouseButtonIndex(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Finds the live record of the finger by device and finger id. Records already waiting to end or
// be cancelled don't match, so a finger that lifts and lands again between two frames gets a new
// record and the old one can still report its end.
void onFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    auto& s = inputState();
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const detail::TouchRecord& t) {
        return t.device == f.touchId && t.finger == f.fingerId && !t.endPending &&
               !t.canceledPending;
    });
    const Vec2 p = fingerPoint(f.x, f.y);
    if (type == SDL_FINGERDOWN) {
        // A second down for a finger still being tracked adds nothing.
        if (it != s.touches.end()) return;
        // Ids still in the list count as taken, even on touches about to end: with 0 and 2 present
        // the new finger gets 1.
        int id = 0;
        while (std::any_of(s.touches.begin(), s.touches.end(),
                           [&](const detail::TouchRecord& t) { return t.touch.fingerId == id; }))
            ++id;
        detail::TouchRecord r;
        r.device = f.touchId;
        r.finger = f.fingerId;
        r.touch.fingerId = id;
        r.touch.position = p;
        // Starts equal to the position, so a new touch has no movement behind it.
        r.lastFramePosition = p;
        s.touches.push_back(r);
        return;
    }
    // A move or lift whose down was not recorded, or whose touch is already ending, is dropped.
    if (it == s.touches.end()) return;
    if (it->touch.position != p) it->movedPending = true;
    it->touch.position = p;
    // The record is only marked here, not erased, so that the game gets its frame of Ended.
    if (type == SDL_FINGERUP) it->endPending = true;
}

void onEvent(InputModule::Devices*, const SDL_Event& ev);

}  // namespace

// With `startSdl` false the caller is responsible for the SDL subsystems. The order matters:
// subsystems first, since opening devices checks that they run, and the listener last, when
// Devices is ready to receive events.
InputModule::InputModule(bool startSdl) : devices_(std::make_unique<Devices>()) {
    if (startSdl) {
        for (std::uint32_t flag :
             {std::uint32_t(SDL_INIT_EVENTS), std::uint32_t(SDL_INIT_GAMECONTROLLER),
              std::uint32_t(SDL_INIT_SENSOR)}) {
            // Only what was started here is noted, so the destructor doesn't quit a subsystem that
            // failed to start.
            if (sdl::initSubsystem(flag)) startedSubsystems_ |= flag;
        }
    }
    devices_->openSensors();
#ifdef __EMSCRIPTEN__
    // A phone's browser has its tilt from the start, though the first reading may wait for the
    // player's permission: the settings offer tilt (and keep it chosen) from the first frame.
    if (web::tiltExpected()) {
        inputState().hasAccelerometer = true;
        inputState().hasGyro = true;
    }
#endif
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) devices_->openController(i);
    // The listener keeps a raw pointer, so it must be removed before devices_ is destroyed.
    Devices* d = devices_.get();
    listener_ = sdl::addListener([d](const SDL_Event& ev) { onEvent(d, ev); });
}

// Undoes the constructor backwards: the listener goes before the Devices it points to, and the
// handles are closed while their subsystems still run.
InputModule::~InputModule() {
    sdl::removeListener(listener_);
    devices_.reset();
    for (std::uint32_t flag :
         {std::uint32_t(SDL_INIT_SENSOR), std::uint32_t(SDL_INIT_GAMECONTROLLER),
          std::uint32_t(SDL_INIT_EVENTS)})
        if (startedSubsystems_ & flag) sdl::quitSubsystem(flag);
}

void InputModule::setScript(std::unique_ptr<InputScript> script) {
    script_ = std::move(script);
}

// Whatever the script and the sensors contribute has to come before commitFrame to count in this
// frame. The time step is unscaled, so slowing or pausing game time doesn't slow the input.
void InputModule::beginFrame() {
    const Time& t = Engine::current().time();
    if (script_) script_->playUntil(t.unscaledMicros());
    auto& s = inputState();
    const float dt = t.unscaledDeltaTime();
    if (devices_->accelerometer) {
        float v[3] = {0, 0, 0};
        if (SDL_SensorGetData(devices_->accelerometer, v, 3) == 0) {
            // SDL: m/s^2, +y away from the ground for an upright phone. The game's convention:
            // g, gravity pointing down along the device (upright phone reads y = -1).
            const float g = SDL_STANDARD_GRAVITY;
            // An upright phone at rest gives about (0, 9.81, 0) and becomes (0, -1, 0). If the
            // read fails, no sample is passed on for this frame.
            s.sensorSample(Vec3{-v[0] / g, -v[1] / g, -v[2] / g}, dt);
        }
    }
#ifdef __EMSCRIPTEN__
    // A phone's browser reports its orientation instead of raw sensors (once allowed to).
    double beta = 0, gamma = 0, screenAngle = 0;
    if (web::orientation(beta, gamma, screenAngle)) {
        s.hasAccelerometer = true;
        s.hasGyro = true;
        s.sensorSample(orientationGravity(beta, gamma, screenAngle), dt);
    }
#endif
    s.commitFrame(dt);
}

namespace {

void onEvent(InputModule::Devices* d, const SDL_Event& ev) {
    auto& s = inputState();
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat of a held key is not a new press.
            if (ev.key.repeat) return;
            s.keyboardOrMouseSeen = true;
            s.key(detail::keyFromSdl(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
            return;
        case SDL_MOUSEMOTION:
            // SDL also reports fingers as mouse events under this id. They move the pointer like a
            // mouse but don't prove that the player has one.
            if (ev.motion.which != SDL_TOUCH_MOUSEID) s.keyboardOrMouseSeen = true;
            s.mouse =
                Input::fromWindow(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            // Summed, because several motions can arrive between two frames; SDL's y runs down, so
            // steps of -3 and -5 add up to +8.
            s.mouseDeltaSince +=
                Vec2{static_cast<float>(ev.motion.xrel), -static_cast<float>(ev.motion.yrel)};
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID) s.keyboardOrMouseSeen = true;
            s.mouse =
                Input::fromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            s.mouseButton(mouseButtonIndex(ev.button.button), ev.type == SDL_MOUSEBUTTONDOWN);
            return;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports both axes reversed; multiplying by -1 restores the usual
            // direction.
            const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            s.wheelSince += Vec2{ev.wheel.preciseX, ev.wheel.preciseY} * flip;
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            onFinger(ev.tfinger, ev.type);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            d->openController(ev.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // `which` is an instance id here, but a device index in the added event above.
            d->closeController(ev.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            if (!d->drives(ev.caxis.which)) return;
            if (ev.caxis.which == detail::kScriptPadId) s.scriptPadUsed = true;
            // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1 and
            // needs the clamp.
            const float v = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
            if (auto a = padAxisFromSdl(ev.caxis.axis)) {
                const bool y = *a == PadAxis::LeftY || *a == PadAxis::RightY;
                s.padAxis(*a, y ? -v : v);  // SDL: a stick pulled toward the player is +
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!d->drives(ev.cbutton.which)) return;
            if (ev.cbutton.which == detail::kScriptPadId) s.scriptPadUsed = true;
            if (auto b = padButtonFromSdl(ev.cbutton.button))
                s.padButton(*b, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            // Keys released while another window had the focus never reach us.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.releaseAll();
            return;
        default:
            return;
    }
}

}  // namespace

}  // namespace engine

namespace engine {
namespace {
// What installInput created. A null `pump` means the engine already had one, which uninstallInput
// then leaves alone.
struct Installed {
    std::unique_ptr<sdl::EventPump> pump;  // only when no one else had added one
    std::unique_ptr<InputModule> input;
};
// Never destroyed at exit: uninstallInput ends it while the engine and the pump still exist.
Installed& installed() {
    static auto* i = new Installed;
    return *i;
}
}  // namespace

// Can be called again: the existing module is returned, and a new script replaces the old one. An
// empty `scriptFile` keeps the script already set.
InputModule& installInput(Engine& engine, const std::string& scriptFile) {
    std::unique_ptr<InputScript> script;
    if (!scriptFile.empty()) script = std::make_unique<InputScript>(InputScript::load(scriptFile));
    Installed& in = installed();
    if (!in.input) {
        if (!engine.findModule<sdl::EventPump>()) {
            in.pump = std::make_unique<sdl::EventPump>();
            engine.addModule(in.pump.get());
        }
        in.input = std::make_unique<InputModule>(true);
        engine.addModule(in.input.get());
    }
    if (script) in.input->setScript(std::move(script));
    return *in.input;
}

// Both modules leave the engine before they are destroyed, as it was given plain pointers to them.
// Does nothing if nothing was installed, and installInput can build them afresh later.
void uninstallInput(Engine& engine) {
    Installed& in = installed();
    if (in.input) engine.removeModule(in.input.get());
    if (in.pump) engine.removeModule(in.pump.get());
    in.input.reset();
    in.pump.reset();
}

}  // namespace engine
