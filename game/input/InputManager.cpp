#include "game/input/InputManager.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/input/KeyBindings.h"
#include "game/settings/GameSettings.h"
#include "game/settings/TiltSettings.h"
#include "game/state/GameManager.h"

using engine::Input;
using engine::PadAxis;
using engine::PadButton;

std::map<std::string, ClickInfoPtr> InputManager::touches;
std::string InputManager::clickedObjectName;
ClickInfoPtr InputManager::clickedObjectInfo;
InputButton InputManager::verticalButton = InputButton::Reset;
InputButton InputManager::horizontalButton = InputButton::Reset;
bool InputManager::UpButton = false;
bool InputManager::DownButton = false;
bool InputManager::LeftButton = false;
bool InputManager::RightButton = false;
float InputManager::vertical = 0;
float InputManager::horizontal = 0;
engine::Vec2 InputManager::axises{0, 0};
float InputManager::scroll = 0;
bool InputManager::onPressed = false;
float InputManager::boostDelay = 0;
engine::Vec2 InputManager::tiltNeutral = tilt::kStandardNeutral;
engine::Vec2 InputManager::tiltReading{0, 0};
int InputManager::tiltRecentres = 0;

namespace {
float frameSeconds() {
    return engine::Engine::exists() ? engine::Engine::current().time().deltaTime() : 0.0f;
}
}  // namespace

void InputManager::reset() {
    touches.clear();
    clickedObjectName.clear();
    clickedObjectInfo.reset();
    verticalButton = InputButton::Reset;
    horizontalButton = InputButton::Reset;
    UpButton = DownButton = LeftButton = RightButton = false;
    vertical = horizontal = 0;
    axises = {0, 0};
    scroll = 0;
    onPressed = false;
    boostDelay = 0;
    accelerometerFallbackTold_ = false;
    tiltNeutral = tilt::kStandardNeutral;
    tiltReading = {0, 0};
    tiltRecentres = 0;
    tiltFromGyro_ = false;
    neutralFromNextReading_ = false;
    smoother_.reset();
}

// ---- on-screen buttons ----------------------------------------------------------------------

void InputManager::onDownHandler() {
    onPressed = false;
}

void InputManager::onExitHandler() {
    onPressed = true;
    buttonEventUpdate();
}

void InputManager::buttonEventUpdate() {
    vertical = 0;
    horizontal = 0;
    exitCurrentButtonEvent();
}

void InputManager::exitCurrentButtonEvent() {
    setButtonsState(false);
    if (verticalButton == InputButton::Boost) {
        // The release sends the final held time once more; the flight decides what it is worth.
        GameManager::instance().StartBoost(boostDelay);
        boostDelay = 0;
    }
}

void InputManager::setButtonsState(bool state) {
    if (GameSettings::instance().controlType() != ControlType::UI) return;
    vertical = 0;
    horizontal = 0;
    // The on-screen Up button climbs (-1) while the W key dives (+1); the axes follow the held
    // buttons whatever `state` is, so a release still points them until the next keyboard pass.
    if (verticalButton == InputButton::Up) {
        vertical = -1;
        UpButton = state;
    } else if (verticalButton == InputButton::Down) {
        vertical = 1;
        DownButton = state;
    }
    if (horizontalButton == InputButton::Left) {
        horizontal = -1;
        LeftButton = state;
    } else if (horizontalButton == InputButton::Right) {
        horizontal = 1;
        RightButton = state;
    }
}

void InputManager::registerTouch(const ClickInfoPtr& info) {
    if (!info) return;
    touches[info->pressedObjectName] = info;
}

bool InputManager::unRegisterTouch(const std::string& pressedObjectName) {
    return touches.erase(pressedObjectName) > 0;
}

ClickInfoPtr InputManager::getTouchData(const std::string& name) {
    auto it = touches.find(name);
    return it == touches.end() ? nullptr : it->second;
}

// ---- HUD buttons ----------------------------------------------------------------------------

void InputManager::onChangeCamera() {
    GameManager::instance().buttonClick();
    GameManager::instance().changeCamera();
}

void InputManager::onOpenParachute() {
    GameManager::instance().buttonClick();
    GameManager::instance().openParachute();
}

// ---- every frame ----------------------------------------------------------------------------

void InputManager::start() {
    if (Input::gyroSupported()) {
        Input::setGyroEnabled(true);
        Input::setGyroUpdateInterval(0.02f);
        isGyroAvailable = true;
    } else {
        engine::log::warning(
            "Gyroscope not supported on this device. Falling back to accelerometer.");
        isGyroAvailable = false;
    }
    // A new flight: the player's neutral, or its first tilt reading when they chose that.
    tiltFromGyro_ = isGyroAvailable;
    tiltNeutral = tilt::neutral();
    neutralFromNextReading_ = tilt::neutralFromFirstTilt();
    tiltRecentres = 0;
    smoother_.reset();
}

void InputManager::onDisable() {
    if (auto* events = engine::ui::EventSystem::current()) events->setTwoFingerTapWindow(0);
}

engine::Vec2 InputManager::readTilt() {
    const engine::Vec3 g = tiltFromGyro_ ? Input::gyroGravity() : Input::acceleration();
    return {g.x, g.y};
}

void InputManager::recentreTilt() {
    setTiltNeutral(readTilt());
    ++tiltRecentres;
    engine::log::info("tilt: recentred at x " + std::to_string(tiltNeutral.x) + ", y " +
                      std::to_string(tiltNeutral.y));
}

void InputManager::setTiltNeutral(engine::Vec2 gravity) {
    tiltNeutral = gravity;
    neutralFromNextReading_ = false;
    // Steering starts from the new neutral at once, with no smoothed sweep towards it.
    smoother_.reset(gravity);
}

void InputManager::twoFingerTaps() {
    auto* events = engine::ui::EventSystem::current();
    if (!events) return;
    const bool tiltFlight = GameSettings::instance().controlType() == ControlType::Gyroscope &&
                            engine::Engine::exists() &&
                            engine::Engine::current().time().timeScale() > 0;
    events->setTwoFingerTapWindow(tiltFlight ? kTwoFingerWindow : 0.0f);
    if (events->takeTwoFingerTaps() > 0 && tiltFlight) recentreTilt();
}

void InputManager::update() {
    CalcualteForPc();
    switch (GameSettings::instance().controlType()) {
        case ControlType::UI:
            calculateForUI();
            break;
        case ControlType::Gyroscope:
            calculateForGyro();
            break;
        case ControlType::Mouse:
            calculateForMouse();
            break;
    }
    calculateForPad();
    keyboardButtons();
    twoFingerTaps();
}

void InputManager::CalcualteForPc() {
    // The first key held decides, in this order (W, S, A and D unless the player rebound them).
    if (KeyBindings::held(KeyAction::Climb)) {
        vertical = -1;
    } else if (KeyBindings::held(KeyAction::Dive)) {
        vertical = 1;
    } else if (KeyBindings::held(KeyAction::Left)) {
        horizontal = -1;
    } else if (KeyBindings::held(KeyAction::Right)) {
        horizontal = 1;
    } else {
        vertical = 0;
        horizontal = 0;
    }
}

void InputManager::addBoostTime(float seconds) {
    boostDelay += seconds;
    GameManager::instance().StartBoost(boostDelay);
}

void InputManager::calculateForUI() {
    if (onPressed) return;
    setButtonsState(true);
    if (verticalButton == InputButton::Boost) addBoostTime(frameSeconds());
}

void InputManager::calculateForGyro() {
    if (!isGyroAvailable) {
        // Said once, not at every frame of tilt steering.
        if (!accelerometerFallbackTold_)
            engine::log::warning("Gyroscope not available. Switching to accelerometer controls.");
        accelerometerFallbackTold_ = true;
    }
    tiltFromGyro_ = isGyroAvailable;
    tiltReading = readTilt();
    // A reading of nothing is a sensor not started yet, no way of holding the phone.
    if (neutralFromNextReading_ && glm::length(tiltReading) > 0.1f) setTiltNeutral(tiltReading);
    const tiltlaw::Shape shape{tilt::get(tilt::Setting::DeadZone), tilt::get(tilt::Setting::Curve),
                               tilt::get(tilt::Setting::Smoothing)};
    const engine::Vec2 g = smoother_.step(tiltReading, frameSeconds(), shape.smoothing);
    // With the standard neutral (y -0.75, x 0) this is (y + 0.75) x sensitivity and
    // x x sensitivity. The sensitivity is applied here and once more by the aviator manager.
    const float sensitivity = GameSettings::instance().sensitivity();
    vertical = tiltlaw::axis(g.y - tiltNeutral.y, sensitivity, shape);
    horizontal = tiltlaw::axis(g.x - tiltNeutral.x, sensitivity, shape);
    axises = {0, 0};
    scroll = 0;
    if (verticalButton == InputButton::Boost) addBoostTime(frameSeconds());
}

void InputManager::calculateForMouse() {
    vertical = Input::getAxis("Vertical");
    horizontal = Input::getAxis("Horizontal");
    axises = {Input::getAxis("Mouse X"), Input::getAxis("Mouse Y")};
    scroll = Input::getAxis("Mouse ScrollWheel");
}

float InputManager::stickDeadZone(float value) {
    if (std::abs(value) < kStickDeadZone) return 0;
    // Rescaled so a stick pushed to its end still reaches 1.
    return std::copysign(std::min((std::abs(value) - kStickDeadZone) / (1 - kStickDeadZone), 1.0f),
                         value);
}

void InputManager::calculateForPad() {
    // A game controller's left stick, in every control type: pushed away from the player it
    // dives, pulled back it climbs, sideways it turns. At rest (inside the dead zone) it leaves
    // the axes to the keys, buttons or tilt.
    const engine::Vec2 stick = Input::controllerStick();
    const float v = stickDeadZone(stick.y);
    const float h = stickDeadZone(stick.x);
    if (v == 0 && h == 0) return;
    vertical = v;
    horizontal = h;
}

void InputManager::keyboardButtons() {
    // The boost key, or either trigger of a game controller, holds like the on-screen boost
    // button: every frame the running held time, once more at the release, then back to 0.
    // While the on-screen boost button is held (and counting, in UI and Gyroscope) they add
    // nothing of their own.
    const bool buttonCounts = verticalButton == InputButton::Boost &&
                              GameSettings::instance().controlType() != ControlType::Mouse;
    const float trigger =
        std::max(Input::getPadAxis(PadAxis::LeftTrigger), Input::getPadAxis(PadAxis::RightTrigger));
    if (KeyBindings::held(KeyAction::Boost) || trigger > kTriggerPulled) {
        boostKeyHeld_ = true;
        if (!buttonCounts) addBoostTime(frameSeconds());
    } else if (boostKeyHeld_) {
        boostKeyHeld_ = false;
        if (!buttonCounts) {
            GameManager::instance().StartBoost(boostDelay);
            boostDelay = 0;
        }
    }
    if (KeyBindings::pressed(KeyAction::Parachute)) GameManager::instance().openParachute();
    if (KeyBindings::pressed(KeyAction::View)) GameManager::instance().changeCamera();
    // A controller's buttons act only while the flight runs: on a pause or end page A and B
    // belong to the page (press, back).
    if (engine::Engine::exists() && engine::Engine::current().time().timeScale() > 0) {
        if (Input::getPadButtonDown(PadButton::A) || Input::getPadButtonDown(PadButton::B))
            GameManager::instance().openParachute();
        if (Input::getPadButtonDown(PadButton::X)) GameManager::instance().changeCamera();
    }
}

void InputManager::registerType() {
    engine::TypeRegistry::instance()
        .add<InputManager>("InputManager")
        .method("onChangeCamera", &InputManager::onChangeCamera)
        .method("onOpenParachute", &InputManager::onOpenParachute);
}
