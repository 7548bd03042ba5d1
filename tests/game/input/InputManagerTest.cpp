// The input manager: the W/A/S/D pass and its order, the axes of each control type (buttons,
// tilt with its dead zone and no clamp, named axes), the gyroscope fallback, the boost hold and
// release, the desktop boost and parachute keys, a game controller's stick, trigger and
// buttons, keys the player rebound, and the press registry.
#include <cmath>

#include "SteeringTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "game/flight/AviatorManager.h"
#include "game/input/Gyro.h"
#include "game/input/KeyBindings.h"
#include "game/ui/GameUIScript.h"
#include "tests/support/Registered.h"

namespace {

using steeringtest::World;

// Fixture that puts one InputManager into the test world. A test picks a control type, sends
// scripted keys, stick or tilt, runs frames and reads the result. The axes, recorded buttons and
// held flags are static members of InputManager, so tests set and check them on the class; the
// instance is needed only for the HUD handlers, the pad pass and isGyroAvailable. Signs are the
// same for every source: vertical 1 dives and -1 climbs, horizontal -1 is left and 1 is right.
class Steering : public World {
  protected:
    void SetUp() override {
        World::SetUp();
        manager = engine->createObject("Input")->addComponent<InputManager>();
    }
    // The real aviator (drawing and bodies left out) with its aviator manager, standing.
    AviatorController* addAviator() {
        // The edits below are made on a copy of the prefab's JSON, so the pruned component list
        // and the extra AviatorManager stay out of the asset held by the resources. The manager
        // has to be in the JSON before instantiate, which builds the object from it.
        engine::layers::define(9, "Player");
        auto prefab = engine->resources().require<engine::JsonAsset>("Prefabs/Aviator");
        engine::JsonAsset a;
        a.json = prefab->json;
        a.file = prefab->file;
        testsupport::keepRegistered(a.json["object"]);
        a.json["object"]["components"].push_back({{"type", "AviatorManager"}});
        engine::Object* o = engine->instantiate(a);
        o->transform().setPosition({0, 2000, 0});
        return o->getComponent<AviatorController>();
    }
    InputManager* manager = nullptr;
};

// An expected 0.5 means the pass left that axis alone; 0 means it wrote a zero.
struct KeysCase {
    std::vector<const char*> keys;
    float vertical, horizontal;  // after the pass, both starting at 0.5
};

// One key decides the whole pass. The first held key in the order S, W, A, D writes its own axis
// and the other axis is not touched, so S with D gives vertical -1 while horizontal keeps its 0.5.
// Only when none of the four is held are both axes zeroed, as the last row shows.
TEST_F(Steering, KeyboardPassTakesTheFirstHeldKeyInTheOrderSWAD) {
    useControlType(ControlType::UI);
    InputManager::onPressed = true;  // after a release the keys alone decide
    const KeysCase cases[] = {
        {{"S"}, -1, 0.5f},      {{"W"}, 1, 0.5f},       {{"S", "W"}, -1, 0.5f},
        {{"W", "A"}, 1, 0.5f},  {{"A"}, 0.5f, -1},      {{"D"}, 0.5f, 1},
        {{"A", "D"}, 0.5f, -1}, {{"S", "D"}, -1, 0.5f}, {{}, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> down, up;
        for (const char* k : c.keys) {
            down.push_back(std::string("key down ") + k);
            up.push_back(std::string("key up ") + k);
        }
        send(down);
        // Set again for every case and just before the frame: 0.5 is a value no key produces, so
        // an untouched axis can be told from a written one.
        InputManager::vertical = InputManager::horizontal = 0.5f;
        frame();
        std::string name;
        for (const char* k : c.keys) name += k;
        EXPECT_EQ(InputManager::vertical, c.vertical) << "keys " << name;
        EXPECT_EQ(InputManager::horizontal, c.horizontal) << "keys " << name;
        // The extra frame after the release lets the manager see the keys up, so a key from one
        // row cannot win in the next.
        if (!up.empty()) send(up);
        frame();
    }
}

// The keyboard pass and the on-screen buttons write the same two axes, and onPressed chooses
// between them. Until a first release the buttons have the last word, even with their zero;
// onExitHandler sets onPressed, and from then on the held keys count.
TEST_F(Steering, OnScreenButtonsDecideUntilTheFirstRelease) {
    useControlType(ControlType::UI);
    send({"key down W", "key down D"});
    frames(3);
    EXPECT_EQ(InputManager::vertical, 0) << "no button pressed yet: the buttons' zero wins";
    EXPECT_EQ(InputManager::horizontal, 0);

    InputManager::onDownHandler();
    InputManager::verticalButton = InputButton::Down;
    InputManager::horizontalButton = InputButton::Left;
    frame();
    EXPECT_EQ(InputManager::vertical, 1);
    EXPECT_EQ(InputManager::horizontal, -1);
    EXPECT_TRUE(InputManager::DownButton);
    EXPECT_TRUE(InputManager::LeftButton);

    InputManager::onExitHandler();
    EXPECT_TRUE(InputManager::onPressed);
    EXPECT_FALSE(InputManager::DownButton) << "the release clears the held flags";
    EXPECT_FALSE(InputManager::LeftButton);
    // The recorded buttons are cleared by hand here. W and D are still held in the frame that
    // follows, but W comes first in the pass and leaves horizontal alone, so D has no say and only
    // vertical is checked.
    InputManager::verticalButton = InputButton::Reset;
    InputManager::horizontalButton = InputButton::Reset;
    frame();
    EXPECT_EQ(InputManager::vertical, 1) << "after a release the keys decide: W dives";
}

// The axis is read straight after the release handler, before any frame, and still points up. The
// next frame's keyboard pass finds no key held and writes 0.
TEST_F(Steering, ReleasingUpPointsTheAxisUpUntilTheNextKeyboardPass) {
    useControlType(ControlType::UI);
    InputManager::onDownHandler();
    InputManager::verticalButton = InputButton::Up;
    frame();
    EXPECT_EQ(InputManager::vertical, -1) << "the on-screen Up button climbs";
    EXPECT_TRUE(InputManager::UpButton);
    InputManager::onExitHandler();
    EXPECT_EQ(InputManager::vertical, -1);
    EXPECT_FALSE(InputManager::UpButton);
    InputManager::verticalButton = InputButton::Reset;
    frame();
    EXPECT_EQ(InputManager::vertical, 0);
}

// setButtonsState is called directly, without a frame, because a frame in Mouse control would
// overwrite vertical from the named axis. The recorded Down button would give 1 under the UI type;
// here the 0.25 has to survive.
TEST_F(Steering, SetButtonsStateOnlyActsForTheButtonsControlType) {
    useControlType(ControlType::Mouse);
    InputManager::verticalButton = InputButton::Down;
    InputManager::vertical = 0.25f;
    InputManager::setButtonsState(true);
    EXPECT_EQ(InputManager::vertical, 0.25f);
    EXPECT_FALSE(InputManager::DownButton);
}

TEST_F(Steering, MouseControlReadsTheNamedAxes) {
    useControlType(ControlType::Mouse);
    engine::Input::setOverrideAxis("Vertical", 0.4f);
    engine::Input::setOverrideAxis("Horizontal", -0.7f);
    engine::Input::setOverrideAxis("Mouse X", 1.5f);
    engine::Input::setOverrideAxis("Mouse Y", -2.0f);
    engine::Input::setOverrideAxis("Mouse ScrollWheel", 0.3f);
    // S alone would make vertical -1, so reading 0.4 shows that the named axis is written after
    // the keyboard pass.
    send({"key down S"});
    frame();
    EXPECT_FLOAT_EQ(InputManager::vertical, 0.4f) << "the axis wins over the S key's pass";
    EXPECT_FLOAT_EQ(InputManager::horizontal, -0.7f);
    EXPECT_FLOAT_EQ(InputManager::axises.x, 1.5f);
    EXPECT_FLOAT_EQ(InputManager::axises.y, -2.0f);
    EXPECT_FLOAT_EQ(InputManager::scroll, 0.3f);

    // The keys drive the same axes, eased in at 3 per second.
    engine::Input::clearOverrides();
    // A frame adds 3 * 0.02 = 0.06, so ten frames with D held give 0.6. Thirty more would add 1.8,
    // but the axis stops at 1.
    send({"key up S", "key down D"});
    frames(10);
    EXPECT_NEAR(InputManager::horizontal, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(InputManager::vertical, 0) << "S was released";
    frames(30);
    EXPECT_FLOAT_EQ(InputManager::horizontal, 1);
}

struct TiltCase {
    float sensitivity, x, y;
    float vertical, horizontal;
};

TEST_F(Steering, TiltAxesWithTheDeadZoneAndNoClamp) {
    useControlType(ControlType::Gyroscope);
    const TiltCase cases[] = {
        {1, 0.05f, -0.7f, 0, 0},       // both 0.05: inside the dead zone
        {1, 0.3f, 0.25f, 1.0f, 0.3f},  // tipped forward past the neutral pitch
        {2, 0.06f, -0.75f, 0, 0.12f},  // the dead zone applies after the sensitivity
        {1, 0, 1, 1.75f, 0},           // upside down: not clamped
        {2, 0, 1, 3.5f, 0},
        {1, -0.5f, -1, -0.25f, -0.5f},  // held upright: climb, banked left
    };
    for (const auto& c : cases) {
        GameSettings::instance().setSensitivity(c.sensitivity);
        engine::Input::setOverrideTilt({c.x, c.y, -0.5f});
        // Left non-zero before each frame, so the zeros checked below prove that tilt steering
        // clears the look axes and the scroll rather than leaving old values from mouse control.
        InputManager::axises = {3, 3};
        InputManager::scroll = 3;
        frame();
        EXPECT_NEAR(InputManager::vertical, c.vertical, 1e-5f)
            << "sensitivity " << c.sensitivity << " tilt " << c.x << ", " << c.y;
        EXPECT_NEAR(InputManager::horizontal, c.horizontal, 1e-5f)
            << "sensitivity " << c.sensitivity << " tilt " << c.x << ", " << c.y;
        EXPECT_EQ(InputManager::axises, engine::Vec2(0, 0));
        EXPECT_EQ(InputManager::scroll, 0);
    }
}

// The result depends on the machine: with a real gyroscope the fallback would not run, so the test
// stops at once there. The tilt of y = -0.75 is the neutral pitch, which leaves x = 0.5 as the
// only steering input.
TEST_F(Steering, WithoutAGyroscopeTheTiltFallsBackToTheAccelerometer) {
    ASSERT_FALSE(engine::Input::gyroSupported()) << "this test expects a machine without sensors";
    useControlType(ControlType::Gyroscope);
    engine::Input::setOverrideTilt({0.5f, -0.75f, -0.66f});
    frames(3);
    EXPECT_FALSE(manager->isGyroAvailable);
    EXPECT_EQ(countLogged("Gyroscope not supported on this device. Falling back to accelerometer."),
              1);
    EXPECT_EQ(countLogged("Gyroscope not available. Switching to accelerometer controls."), 1)
        << "once, not at every frame of tilt steering";
    EXPECT_FLOAT_EQ(InputManager::horizontal, 0.5f) << "the accelerometer's reading steers";

    // Leaving tilt control and coming back must not log the switch again; the message belongs to
    // the manager's lifetime, not to each change of control type.
    useControlType(ControlType::Mouse);
    frame();
    useControlType(ControlType::Gyroscope);
    frames(2);
    EXPECT_EQ(countLogged("Gyroscope not available. Switching to accelerometer controls."), 1);
}

// Each frame of the hold adds 0.02 to boostDelay and sends a request, which shows up as the log
// entry "in". The release sends the collected time once more and only then sets it to 0, so three
// frames give 3 + 1 = 4 entries.
TEST_F(Steering, BoostHeldThreeFramesThenReleased) {
    useControlType(ControlType::UI);
    addAviator();
    InputManager::onDownHandler();
    InputManager::verticalButton = InputButton::Boost;
    // Summed in the same float steps as the manager's own counter, here and in the other boost
    // tests, so rounding builds up alike on both sides.
    float expected = 0;
    for (int i = 0; i < 3; ++i) {
        frame();
        expected += 0.02f;
        EXPECT_FLOAT_EQ(InputManager::boostDelay, expected) << "frame " << i + 1;
    }
    EXPECT_EQ(countLogged("in"), 3) << "a boost request every frame of the hold";
    InputManager::onExitHandler();
    EXPECT_EQ(countLogged("in"), 4) << "and the final held time once more at the release";
    EXPECT_EQ(InputManager::boostDelay, 0);
}

// The on-screen Boost button is counted only under the UI type, so twenty frames in Mouse control
// send nothing. The release handler does not check the type and still sends one request, with the
// held time of 0, which leaves boostForce at 0.
TEST_F(Steering, BoostButtonInMouseControlAccumulatesNothing) {
    useControlType(ControlType::Mouse);
    AviatorController* c = addAviator();
    InputManager::onDownHandler();
    InputManager::verticalButton = InputButton::Boost;
    frames(20);
    EXPECT_EQ(InputManager::boostDelay, 0);
    EXPECT_EQ(countLogged("in"), 0);
    InputManager::onExitHandler();
    EXPECT_EQ(countLogged("in"), 1) << "the release asks for a boost of 0";
    EXPECT_EQ(c->boostForce, 0);
}

// Unlike the on-screen button, the key works in Mouse control. 25 frames of 0.02 make half a
// second.
TEST_F(Steering, TheBoostKeyHoldsLikeTheButtonInEveryControlType) {
    useControlType(ControlType::Mouse);
    AviatorController* c = addAviator();
    send({"key down Space"});
    float expected = 0;
    for (int i = 0; i < 25; ++i) {
        frame();
        expected += 0.02f;
    }
    EXPECT_FLOAT_EQ(InputManager::boostDelay, expected);
    EXPECT_EQ(countLogged("in"), 25);
    EXPECT_GT(c->boostForce, 0.3f) << "held half a second: the boost runs";
    send({"key up Space"});
    // A key release is noticed in the next frame, not when it is sent, so this frame must run
    // before the final request can be counted. The on-screen button's onExitHandler sends it at
    // once.
    frame();
    EXPECT_EQ(countLogged("in"), 26);
    EXPECT_EQ(InputManager::boostDelay, 0);
}

// The key is tried in three states: before free flight, paused, and in running free flight; only
// the last opens the canopy. Down and up are sent together before a single frame, so a tap that is
// over by the time the frame runs must still count as a press.
TEST_F(Steering, TheParachuteKeyOpensTheCanopyOnceInFreeFlight) {
    useControlType(ControlType::Mouse);
    AviatorController* c = addAviator();
    frame();
    EXPECT_FALSE(c->parachuteIsOpened);
    // Still tipping off the ledge: the request is dropped, the flight goes on as a flight.
    send({"key down P", "key up P"});
    frame();
    EXPECT_FALSE(c->parachuteIsOpened);
    EXPECT_NE(c->posController->NewPoseName, HandleOnAnimation::OpenParachute);
    c->initialize();                 // free flight begins
    // A time scale of 0 is what marks the pause for the manager. It is set back to 1 before the
    // last try, which needs a fresh press.
    engine->time().setTimeScale(0);  // paused: the pause page is up
    send({"key down P", "key up P"});
    frame();
    EXPECT_FALSE(c->parachuteIsOpened);
    engine->time().setTimeScale(1);
    send({"key down P", "key up P"});
    frame();
    EXPECT_TRUE(c->parachuteIsOpened);
    EXPECT_EQ(c->posController->NewPoseName, HandleOnAnimation::OpenParachute);
}

TEST_F(Steering, AControllersStickSteersInEveryControlTypeWithASmallDeadZone) {
    struct Case {
        float x, y;  // stick: x right, y pushed away from the player
        float vertical, horizontal;
    };
    const Case cases[] = {
        {0, 1, 1, 0},                 // pushed away: dive
        {0, -1, -1, 0},               // pulled back: climb
        {-1, 0, 0, -1},               // left
        {0.575f, 0.1f, 0, 0.5f},      // a little of y is inside the dead zone
        {0.1f, -0.1f, 0.25f, 0.25f},  // at rest: the keys' pass stays (W and D held below)
    };
    for (ControlType type : {ControlType::UI, ControlType::Gyroscope, ControlType::Mouse}) {
        useControlType(type);
        for (const Case& c : cases) {
            char line[96];
            std::snprintf(line, sizeof line, "pad axis LeftX %g", static_cast<double>(c.x));
            std::string x = line;
            std::snprintf(line, sizeof line, "pad axis LeftY %g", static_cast<double>(c.y));
            send({x, line});
            frame();
            // An expected 0.25 marks the resting row. It is a value the rows with a live stick do
            // not use, and the exact comparison works because both sides are the same literal.
            const bool atRest = c.vertical == 0.25f;
            if (atRest) {
                // Nothing of the stick: whatever the control type's pass wrote stays.
                InputManager::vertical = InputManager::horizontal = 0.25f;
                // Called directly because a whole frame would first run the control type's pass
                // and replace the 0.25 written above.
                manager->calculateForPad();
                EXPECT_EQ(InputManager::vertical, 0.25f) << nameOf(type);
                EXPECT_EQ(InputManager::horizontal, 0.25f) << nameOf(type);
                continue;
            }
            EXPECT_NEAR(InputManager::vertical, c.vertical, 1e-4f) << nameOf(type) << c.x << c.y;
            EXPECT_NEAR(InputManager::horizontal, c.horizontal, 1e-4f) << nameOf(type) << c.x;
        }
    }
}

// The trigger is analogue but acts as a switch: 0.2 counts as not pressed and sends nothing, and a
// full pull adds 0.02 a frame like the button. As with the key, the release is seen one frame
// later and brings the last request, 25 + 1 = 26.
TEST_F(Steering, ATriggerBoostsLikeTheBoostButton) {
    useControlType(ControlType::Gyroscope);
    AviatorController* c = addAviator();
    send({"pad axis RightTrigger 0.2"});  // barely touched: no boost
    frames(5);
    EXPECT_EQ(countLogged("in"), 0);
    send({"pad axis RightTrigger 1"});
    float expected = 0;
    for (int i = 0; i < 25; ++i) {
        frame();
        expected += 0.02f;
    }
    EXPECT_FLOAT_EQ(InputManager::boostDelay, expected);
    EXPECT_EQ(countLogged("in"), 25) << "the running held time every frame";
    EXPECT_GT(c->boostForce, 0.3f);
    send({"pad axis RightTrigger 0"});
    frame();
    EXPECT_EQ(countLogged("in"), 26) << "and once more at the release";
    EXPECT_EQ(InputManager::boostDelay, 0);
}

TEST_F(Steering, AControllersButtonsOpenTheCanopyOnlyWhileTheFlightRuns) {
    useControlType(ControlType::Mouse);
    AviatorController* c = addAviator();
    c->initialize();
    engine->time().setTimeScale(0);  // a page is up: its buttons take A and B
    send({"pad down A", "pad up A", "pad down B", "pad up B"});
    // These frames run while time stands still, so the presses of A and B pass without reaching
    // the canopy. The press of B after the scale returns to 1 is a new one.
    frames(3);
    EXPECT_FALSE(c->parachuteIsOpened);
    engine->time().setTimeScale(1);
    send({"pad down B", "pad up B"});
    frame();
    EXPECT_TRUE(c->parachuteIsOpened);
}

// Both ways of reading the keyboard have to follow the bindings: the direct key pass of the UI
// type and the named axes of Mouse. Thirty frames are more than the axes need, since 3 * 0.02 * 30
// = 1.8 is past the full 1.
TEST_F(Steering, ReboundKeysSteerAndTheOldOnesNoLonger) {
    KeyBindings::bind(KeyAction::Dive, engine::Key::I);
    KeyBindings::bind(KeyAction::Left, engine::Key::J);
    for (ControlType type : {ControlType::UI, ControlType::Mouse}) {
        useControlType(type);
        InputManager::onPressed = true;  // after a release the keys alone decide
        send({"key down I"});
        frames(30);  // the named axes of Mouse ease in
        EXPECT_NEAR(InputManager::vertical, 1.0f, 1e-4f) << nameOf(type);
        send({"key up I", "key down W"});
        frames(30);
        EXPECT_EQ(InputManager::vertical, 0.0f) << nameOf(type) << ": W dives no more";
        send({"key up W", "key down J"});
        frames(30);
        EXPECT_NEAR(InputManager::horizontal, -1.0f, 1e-4f) << nameOf(type);
        send({"key up J"});
        // Lets the Mouse axes ease back to 0 after the last key, as the same wait does between the
        // keys above.
        frames(30);
    }
}

// Binding the pause to Q takes it away from Escape, while Start and Back on the controller pause
// whatever the binding is. P is there as a key that belongs to another action.
TEST_F(Steering, ThePauseKeyTheyChoseOrAControllersStartPausesOncePerPress) {
    KeyBindings::bind(KeyAction::Pause, engine::Key::Q);
    struct Case {
        const char* down;
        bool pauses;
    };
    const Case cases[] = {{"key down Q", true},
                          {"key down Escape", false},
                          {"pad down Start", true},
                          {"pad down Back", true},
                          {"key down P", false}};
    for (const Case& c : cases) {
        send({c.down});
        frame();
        // pauseWanted clears the wish as it reports it, so the order matters: the first call gives
        // the answer for this press and the second must already be false. Code that asks twice for
        // one press loses it.
        EXPECT_EQ(GameUIScript::pauseWanted(), c.pauses) << c.down;
        // Used up: the page the press opens does not take it as well.
        EXPECT_FALSE(GameUIScript::pauseWanted()) << c.down;
        std::string up = c.down;
        // Turns the press into its release, "key down Q" into "key up Q" or "pad down Start" into
        // "pad up Start". With the frame after it, each row starts with nothing held.
        up.replace(up.find("down"), 4, "up");
        send({up});
        frame();
    }
}

// Records are keyed by name, so a second "Pad" replaces the first and the count stays 1. An
// unknown name gives null, and unRegisterTouch tells whether it removed something, which is why
// the second removal of "Pad" returns false.
TEST_F(Steering, ThePressRegistryKeepsTheLatestRecordPerName) {
    auto first = std::make_shared<ClickInfo>("Pad");
    auto second = std::make_shared<ClickInfo>("Pad");
    InputManager::registerTouch(first);
    InputManager::registerTouch(second);
    EXPECT_EQ(InputManager::touches.size(), 1u);
    EXPECT_EQ(InputManager::getTouchData("Pad"), second) << "the record itself, not a copy";
    EXPECT_EQ(InputManager::getTouchData("Other"), nullptr);
    EXPECT_FALSE(InputManager::unRegisterTouch("Other"));
    EXPECT_TRUE(InputManager::unRegisterTouch("Pad"));
    EXPECT_FALSE(InputManager::unRegisterTouch("Pad"));
    EXPECT_TRUE(InputManager::touches.empty());
}

// The counterpart of the Mouse test above: the release sends its extra request only if Boost was
// the recorded button. With nothing recorded it sends none and leaves all four held flags down.
TEST_F(Steering, AReleaseWithNoButtonRecordedAsksForNoBoost) {
    useControlType(ControlType::UI);
    addAviator();
    InputManager::onExitHandler();
    EXPECT_EQ(countLogged("in"), 0);
    EXPECT_FALSE(InputManager::UpButton || InputManager::DownButton || InputManager::LeftButton ||
                 InputManager::RightButton);
}

// The HUD handlers play a click before they act, so the scene gets a SoundEffects with an
// AudioSource and its clip first. The aviator must also be in free flight, since a parachute
// request before initialize is dropped.
TEST_F(Steering, TheHudButtonsClickThenOpenTheParachute) {
    useControlType(ControlType::Mouse);
    engine::Object* sounds = engine->createObject("Sounds");
    sounds->addComponent<engine::AudioSource>();
    auto* player = sounds->addComponent<SoundEffects>();
    player->buttonClick2 = engine->resources().load<engine::AudioClip>("Audio/buttonClick2");
    AviatorController* c = addAviator();
    frame();
    c->initialize();            // in free flight
    manager->onChangeCamera();  // no camera manager in this scene: only the click
    manager->onOpenParachute();
    EXPECT_TRUE(c->parachuteIsOpened);
}

// While isActive is false, Gyro waits for the user acceleration to rise above a small threshold;
// it then records the start position from the gravity of that moment and sets isActive. Later
// tilts do not change the recording.
TEST_F(Steering, TheTiltReferenceIsTheGravityWhenTheDeviceFirstMoves) {
    auto* gyro = engine->createObject("Gyro")->addComponent<Gyro>();
    engine::Input::setOverrideTilt({0, -0.6f, -0.8f});
    engine::Input::setOverrideUserAcceleration({0.05f, 0, 0});
    frame();
    EXPECT_FALSE(gyro->isActive) << "0.05 g is holding still";
    engine::Input::setOverrideTilt({0, -0.7f, -0.7f});
    engine::Input::setOverrideUserAcceleration({0.06f, 0.06f, 0});
    frame();
    EXPECT_TRUE(gyro->isActive);
    const float recorded = gyro->controlStartPosition;
    engine::Input::setOverrideTilt({0, -0.2f, -0.9f});
    frames(2);
    EXPECT_EQ(gyro->controlStartPosition, recorded) << "kept once recorded";
    // Clearing the flag is enough to ask for a new recording. The acceleration override of 0.06 on
    // two axes is still in force, so the very next frame counts as movement and records the
    // present tilt of (0, -0.2, -0.9).
    gyro->isActive = false;  // the flight panel asks for a new reference
    frame();
    EXPECT_NE(gyro->controlStartPosition, recorded);
}

}  // namespace
