// Tilt done the player's way: the steering law's dead zone, response curve and smoothing; the
// neutral of a flight (standard, calibrated, the flight's first tilt, recentred); the stored
// tilt settings read back in range; and the two-finger tap that recentres without pressing the
// button under the fingers.
#include <cmath>

#include "SteeringTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/input/TiltSteering.h"
#include "game/settings/StoredValue.h"
#include "game/settings/TiltSettings.h"

namespace {

using steeringtest::World;

// The members stand in the order of the brace initialisers below, so a reordering changes what
// each row means without a compile error.
struct AxisCase {
    const char* what;
    float offset, sensitivity, deadZone, curve;
    float want;
};

// The dead zone is tested on offset times sensitivity, and a value past it comes out whole, with
// the dead zone not subtracted: 0.06 * 2 = 0.12 clears 0.1 and stays 0.12. The curve mixes the
// straight value with its cube: at 0.5 with curve 0.5 that is 0.5 * 0.5 + 0.5 * 0.125 = 0.3125.
TEST(TiltLaw, DeadZoneThenCurveOnTheScaledOffset) {
    const AxisCase cases[] = {
        {"standard: inside the dead zone", 0.05f, 1, 0.1f, 0, 0},
        {"standard: the value itself outside it", 0.3f, 1, 0.1f, 0, 0.3f},
        {"dead zone after the sensitivity", 0.06f, 2, 0.1f, 0, 0.12f},
        {"not clamped", 1.75f, 2, 0.1f, 0, 3.5f},
        {"a wider dead zone", 0.25f, 1, 0.3f, 0, 0},
        {"no dead zone", 0.01f, 1, 0, 0, 0.01f},
        {"curve: soft at half tilt", 0.5f, 1, 0.1f, 0.5f, 0.3125f},
        {"curve: symmetric", -0.5f, 1, 0.1f, 0.5f, -0.3125f},
        {"curve: full curve is cubic", 0.5f, 1, 0, 1, 0.125f},
        {"curve: full deflection unchanged", 1, 1, 0.1f, 1, 1},
        {"curve: straight past full deflection", 1.5f, 1, 0.1f, 1, 1.5f},
        {"curve after the dead zone", 0.05f, 1, 0.1f, 1, 0},
    };
    // The last member of the brace, the smoothing, is 0 here: the axis law is checked on single
    // values, and smoothing has its own test below.
    for (const auto& c : cases)
        EXPECT_NEAR(tiltlaw::axis(c.offset, c.sensitivity, {c.deadZone, c.curve, 0}), c.want, 1e-6f)
            << c.what;
}

TEST(TiltLaw, SmoothingLagsTheSameAtAnyFrameRateAndNoneIsExact) {
    // One smoother takes both samples, so the second result would show any trace left by the
    // first.
    tiltlaw::Smoother none;
    EXPECT_EQ(none.step({0.3f, -0.2f}, 0.02f, 0), engine::Vec2(0.3f, -0.2f));
    EXPECT_EQ(none.step({0.1f, -0.9f}, 0.02f, 0), engine::Vec2(0.1f, -0.9f)) << "every sample";

    // A step from (0, -0.75) to (0.5, -0.25), followed for 0.2 s at 50 and at 200 frames a
    // second: the same lag, about 1 - e^-(0.2 / 0.125) of the way at half smoothing.
    engine::Vec2 at[2];
    const int rates[2] = {50, 200};
    // Both rates cover the same 0.2 s: 50 / 5 = 10 steps of 0.02 s and 200 / 5 = 40 steps of 0.005
    // s. A smoother that moved a fixed share per call would be much further along at 200 frames.
    for (int k = 0; k < 2; ++k) {
        tiltlaw::Smoother s;
        EXPECT_EQ(s.step({0, -0.75f}, 0.02f, 0.5f), engine::Vec2(0, -0.75f)) << "first as it is";
        for (int i = 0; i < rates[k] / 5; ++i)
            at[k] = s.step({0.5f, -0.25f}, 1.0f / static_cast<float>(rates[k]), 0.5f);
    }
    // Both axes step by 0.5, so one expected value serves for both once y is measured from its
    // start at -0.75. With the 0.125 s above, it is 0.5 * (1 - e^-1.6), about 0.399.
    const float want = 0.5f * (1 - std::exp(-0.2f / (0.5f * tiltlaw::kMaxSmoothingSeconds)));
    EXPECT_NEAR(at[0].x, want, 1e-4f);
    EXPECT_NEAR(at[1].x, want, 1e-4f);
    EXPECT_NEAR(at[0].y + 0.75f, want, 1e-4f);
}

// Tests follow one order: store the settings, call newFlight, set a hold, then run a frame. The
// results are read from InputManager's static members, which outlive a single manager.
class Tilt : public World {
  protected:
    void SetUp() override {
        World::SetUp();
        useControlType(ControlType::Gyroscope);
        // At sensitivity 1 the steering values equal the plain offsets from the neutral, so the
        // expected numbers can be worked out by subtraction.
        GameSettings::instance().setSensitivity(1);
    }
    // A new flight: a new input manager, started on the next frame.
    void newFlight() {
        // The old manager goes before the new one is made, so two of them do not both write the
        // static steering values.
        if (manager) engine->destroy(&manager->object());
        manager = engine->createObject("Input")->addComponent<InputManager>();
    }
    // x steers right and y dives, each as an offset from the neutral. z stays at -0.6 in every
    // hold, so no expectation depends on a change in it.
    void hold(float x, float y) { engine::Input::setOverrideTilt({x, y, -0.6f}); }
    InputManager* manager = nullptr;
};

TEST_F(Tilt, RecentringMakesTheHoldNowStraightForTheRestOfTheFlightOnly) {
    newFlight();
    hold(0.3f, -0.2f);
    frame();
    // The standard neutral is (0, -0.75), so y gives -0.2 + 0.75 = 0.55 and x gives 0.3 unchanged.
    EXPECT_NEAR(InputManager::vertical, 0.55f, 1e-6f) << "the standard neutral: a dive";
    EXPECT_NEAR(InputManager::horizontal, 0.3f, 1e-6f);

    InputManager::recentreTilt();
    frame();
    // Exact comparison holds because the neutral is now the very reading being held, and the
    // offset is a number minus itself.
    EXPECT_EQ(InputManager::vertical, 0);
    EXPECT_EQ(InputManager::horizontal, 0);
    hold(0.3f, 0.1f);  // tipped 0.3 g further: steers by the offset from the new neutral
    frame();
    EXPECT_NEAR(InputManager::vertical, 0.3f, 1e-6f);
    EXPECT_EQ(InputManager::horizontal, 0);
    EXPECT_EQ(InputManager::tiltRecentres, 1);

    // The recentred neutral and the count both belong to a flight: the same hold dives by 0.55
    // again and the static count is back at 0.
    newFlight();
    hold(0.3f, -0.2f);
    frame();
    EXPECT_NEAR(InputManager::vertical, 0.55f, 1e-6f) << "the next flight starts standard";
    EXPECT_EQ(InputManager::tiltRecentres, 0);
}

TEST_F(Tilt, AFlightStartsFromTheCalibratedNeutralOrWithTheOptionFromItsFirstTilt) {
    // The neutral is stored before the flight is made, because a flight takes its neutral as it
    // starts.
    tilt::setNeutral({0.3f, -0.2f});
    newFlight();
    hold(0.3f, -0.2f);
    frame();
    EXPECT_EQ(InputManager::vertical, 0) << "the calibrated hold flies straight";
    EXPECT_EQ(InputManager::horizontal, 0);

    tilt::setNeutralFromFirstTilt(true);
    newFlight();
    // A reading with x and y both zero is passed over even though z is -0.6 here, and the flight
    // waits for the next one. Were it taken, the neutral would be (0, 0) and the check below would
    // fail.
    hold(0, 0);  // a sensor that has not started: no hold to take
    frame();
    hold(-0.1f, -0.5f);
    frame();
    // The calibrated (0.3, -0.2) is still stored, so this also shows that the first-tilt option
    // goes before it.
    EXPECT_EQ(InputManager::tiltNeutral, engine::Vec2(-0.1f, -0.5f));
    hold(-0.1f, -0.3f);
    frame();
    // -0.3 + 0.5 = 0.2, while the calibrated neutral would have given -0.1.
    EXPECT_NEAR(InputManager::vertical, 0.2f, 1e-6f) << "later readings steer from the first";

    tilt::setNeutralFromFirstTilt(false);
    tilt::clearNeutral();
    newFlight();
    hold(0, -0.75f);
    frame();
    EXPECT_EQ(InputManager::tiltNeutral, tilt::kStandardNeutral);
    EXPECT_EQ(InputManager::vertical, 0);
}

TEST_F(Tilt, StoredTiltSettingsReadBackInRangeWithAWarning) {
    struct Case {
        const char* key;
        float stored;
        tilt::Setting s;
        float want;
    } cases[] = {
        {"tilt_dead_zone", 5, tilt::Setting::DeadZone, 0.5f},
        {"tilt_dead_zone", -1, tilt::Setting::DeadZone, 0},
        {"tilt_curve", 1.5f, tilt::Setting::Curve, 1},
        {"tilt_smoothing", 2, tilt::Setting::Smoothing, 1},
    };
    // The cached settings are dropped so that get reads the store again, and the record of given
    // warnings is dropped because one key comes up twice in the table. Capture has to begin before
    // get, since the reading is what logs.
    for (const auto& c : cases) {
        store::setFloat(c.key, c.stored);
        tilt::forgetForTests();
        stored::forgetWarningsForTests();
        engine::log::startCapture();
        EXPECT_EQ(tilt::get(c.s), c.want) << c.key << " = " << c.stored;
        bool warned = false;
        // The message must name the key in quotes, so an unrelated warning does not count.
        for (const auto& e : engine::log::captured())
            warned = warned || e.message.find(std::string("'") + c.key + "'") != std::string::npos;
        EXPECT_TRUE(warned) << c.key;
    }
    // A neutral is used whole or not at all, and brought into -1..1.
    store::setFloat("tilt_neutral_x", 0.4f);
    tilt::forgetForTests();
    EXPECT_EQ(tilt::neutral(), tilt::kStandardNeutral) << "half a neutral";
    store::setFloat("tilt_neutral_y", -3);
    tilt::forgetForTests();
    // y is brought from -3 up to -1 while x keeps its 0.4: range is applied per axis once both
    // halves are there.
    EXPECT_EQ(tilt::neutral(), engine::Vec2(0.4f, -1));
    EXPECT_FALSE(tilt::calibrationSeen());
    tilt::setCalibrationSeen();
    tilt::forgetForTests();
    EXPECT_TRUE(tilt::calibrationSeen()) << "stored";
}

// A button filling the screen: a two-finger tap on it recentres and does not click it.
class TwoFingers : public Tilt {
  protected:
    // The flight begins in the steep hold with vertical at 0.55, so a recentre shows as vertical
    // going to 0.
    void SetUp() override {
        Tilt::SetUp();
        engine::Object* canvas = engine->createObject("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        canvas->addComponent<engine::ui::RectTransform>()->stretch();
        engine::Object* b = engine->createObject("CANOPY");
        b->transform().setParent(&canvas->transform(), false);
        b->addComponent<engine::ui::RectTransform>()->stretch();
        button = b->addComponent<engine::ui::Button>();
        button->onClick.addListener([this] { ++clicks; });
        newFlight();
        hold(0.3f, -0.2f);
        frame();
    }
    // Finger i goes down at x = 800 + 200 * i with pointer number i, so two fingers land at 800
    // and 1000, both on the button. The downs are sent together, held for three frames, then
    // lifted together, and the ten frames after let a click or a recentre come through.
    void tapWith(int fingers) {
        std::vector<std::string> down, up;
        for (int i = 0; i < fingers; ++i) {
            down.push_back("pointer down " + std::to_string(800 + 200 * i) + " 500 " +
                           std::to_string(i));
            up.push_back("pointer up " + std::to_string(800 + 200 * i) + " 500 " +
                         std::to_string(i));
        }
        send(down);
        frames(3);
        send(up);
        frames(10);
    }
    engine::ui::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(TwoFingers, ATapRecentresWithoutPressingTheButtonUnderTheFingers) {
    tapWith(2);
    EXPECT_EQ(InputManager::tiltRecentres, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(InputManager::vertical, 0);

    // Both counts run on from the first tap: one click in total means that the two-finger tap
    // added none, and one recentre means that the single finger added none.
    tapWith(1);
    EXPECT_EQ(clicks, 1) << "one finger still presses the button";
    EXPECT_EQ(InputManager::tiltRecentres, 1);
}

TEST_F(TwoFingers, NoGestureWhilePausedOrWithoutTilt) {
    // The frame after the change lets the input side see the stopped time before any finger lands.
    engine->time().setTimeScale(0);
    frame();
    tapWith(2);
    EXPECT_EQ(InputManager::tiltRecentres, 0) << "the pause page has RECENTRE instead";
    EXPECT_EQ(clicks, 2) << "paused, the page's controls take every finger at once";
    // The second half counts from zero, and time runs again so that the control type alone holds
    // the gesture back.
    clicks = 0;
    engine->time().setTimeScale(1);

    useControlType(ControlType::UI);
    frame();
    tapWith(2);
    EXPECT_EQ(InputManager::tiltRecentres, 0);
    EXPECT_EQ(clicks, 2) << "without tilt both fingers reach the button";
}

}  // namespace
