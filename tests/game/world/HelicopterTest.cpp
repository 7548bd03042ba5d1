// The helicopter on its helipad: steering turns it, flying moves it forward and down with the
// camera following, clearing fly brings helicopter and camera back to where they started, the
// idle cycle switches "revert", and the rotors spin.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "game/ui/GradientTool.h"
#include "game/world/ObjectRotation.h"
#include "game/world/PilotController.h"

namespace {

using engine::Vec3;

// Drives a whole engine frame by frame and judges the helicopter by its transforms, the animator's
// parameters and whether the panel is active. SetUp builds the pad with two branches: the stand,
// which carries the pivot and camera, and beside it the helicopter with its view. It adds no
// pilot, so a test that needs one calls wire first, then sets input or fields and lets steps carry
// them into the scene. Input and the random generator are shared by the whole process, so they are
// put back before each test.
struct Helipad : ::testing::Test {
    engine::Engine e;
    engine::Object* pad = nullptr;
    engine::Object* heli = nullptr;
    engine::Object* stand = nullptr;
    engine::Object* pivot = nullptr;
    engine::Object* cam = nullptr;
    engine::Object* panel = nullptr;
    PilotController* pilot = nullptr;
    HelicopterAnimator* animator = nullptr;

    // Passing false keeps the child's local pose, so it starts at the parent's origin with no turn
    // of its own, wherever the pad stands.
    engine::Object* child(const char* name, engine::Object* parent) {
        auto* o = e.createObject(name);
        o->transform().setParent(&parent->transform(), false);
        return o;
    }
    void SetUp() override {
        engine::Input::reset();
        // A fixed seed makes the random waits of the idle cycle the same on each run.
        engine::random::seed(11);
        pad = e.createObject("Helipad");
        pad->transform().setPosition({100, 500, -40});
        // The yaw makes the pad's axes differ from the world's, so mixing up local and world
        // directions shows in the results.
        pad->transform().setEulerAngles({0, 30, 0});
        stand = child("Stand", pad);
        stand->addComponent<ObjectRotation>()->speed = 20;
        pivot = child("CameraPivot", stand);
        cam = child("Camera", pivot);
        cam->transform().setLocalPosition({0, 6, -20});
        panel = e.createObject("Picker");
        heli = e.createObject("Helicopter");
        heli->transform().setParent(&pad->transform(), false);
        heli->transform().setLocalPosition({0, 1, 0});
        auto* view = child("CameraView", heli);
        view->transform().setLocalEulerAngles({10, 0, 0});
        animator = heli->addComponent<HelicopterAnimator>();
    }
    // Wires the pilot as a scene file would (fields set before it is created).
    void wire(bool fly, float speed) {
        auto* view = heli->transform().find("CameraView");
        // While the object is inactive the new pilot's creation work waits; setActive(true) below
        // runs it with the fields filled in. Adding the pilot to an active object would let it
        // start from its default values.
        heli->setActive(false);
        pilot = heli->addComponent<PilotController>();
        pilot->speed = speed;
        pilot->fly = fly;
        pilot->posDamp = 2;
        pilot->rotDamp = 2;
        pilot->cameraTransform = engine::Handle<engine::Object>(cam);
        pilot->uiPanel = engine::Handle<engine::Object>(panel);
        pilot->cameraView = engine::Handle<engine::Object>(&view->object());
        heli->setActive(true);
    }
    void steps(int n) {
        // Frame times are in microseconds: 20'000 is 0.02 s, so 50 steps make one second.
        for (int i = 0; i < n; ++i) e.runFrame(20'000);  // one physics step a frame
    }
};

TEST_F(Helipad, CreationFindsTheStandAndThePivot) {
    wire(false, 20);
    EXPECT_EQ(pilot->cameraRotator.get(), stand) << "the nearest ObjectRotation above the camera";
    EXPECT_EQ(pilot->cameraPivot.get(), pivot);
    EXPECT_EQ(pilot->cameraStartPosition, Vec3(0, 6, -20));
    EXPECT_TRUE(pilot->_fly) << "the opposite of fly, so the first step acts on it";
    steps(1);
    EXPECT_FALSE(pilot->_fly);
    EXPECT_TRUE(panel->activeSelf()) << "parked: the picker shows";
    EXPECT_EQ(pivot->transform().parent(), &stand->transform());
}

TEST_F(Helipad, SteeringTurnsTenDegreesASecondEvenAtRest) {
    wire(true, 0);
    steps(1);
    const float before = heli->transform().localEulerAngles().y;
    engine::Input::setOverrideAxis("Horizontal", 1);
    steps(50);  // one second of physics steps
    float turned = heli->transform().localEulerAngles().y - before;
    // The yaw wraps at 360: going from 355 to 5 gives -350, and adding 360 gives the 10 degrees
    // really turned.
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 10, 0.3f);
    EXPECT_NEAR(glm::distance(heli->transform().localPosition(), Vec3(0, 1, 0)), 0, 1e-4f)
        << "speed 0: it turns on the spot";
    EXPECT_FLOAT_EQ(animator->GetFloat("turn"), 1);
}

TEST_F(Helipad, FlyingMovesForwardAndDownThenReturnsExactly) {
    wire(true, 20);
    steps(1);
    EXPECT_FALSE(panel->activeSelf()) << "flying: the picker is hidden";
    EXPECT_EQ(pivot->transform().parent(), &pad->transform()) << "the camera leaves the stand";
    const Vec3 start = heli->transform().position();
    const Vec3 fwd = heli->transform().forward();
    steps(100);  // 2 s
    const Vec3 moved = heli->transform().position() - start;
    // 100 steps of 0.02 s at speed 20 cover 40 units. The pad is only yawed, so forward is level
    // and the sinking adds nothing to this product.
    EXPECT_NEAR(glm::dot(moved, fwd), 40, 0.5f);
    EXPECT_NEAR(moved.y, -10, 0.2f) << "sinking at a quarter of the speed";
    // The camera keeps up, behind and above, looking the way the view looks.
    const Vec3 offset = cam->transform().position() - heli->transform().position();
    EXPECT_LT(glm::dot(offset, fwd), 0);
    EXPECT_GT(offset.y, 0);
    // At rest the camera is sqrt(6*6 + 20*20), about 20.9, from the pivot, rounded up to 21; with
    // the lag of 20 / 2 the limit is 31.
    EXPECT_LT(glm::length(offset), 21 + 20.0f / 2) << "lagging by no more than speed / posDamp";
    // A turn, some more flight, then back to the stand.
    engine::Input::setOverrideAxis("Horizontal", -1);
    // 1.2 s at ten degrees a second turns it about 12 degrees, so the return has a heading to undo
    // as well as a position.
    steps(60);
    engine::Input::clearOverrideAxis("Horizontal");
    pilot->fly = false;
    steps(1);
    // Compared exactly and after a single step: the start pose has to be put back as stored, since
    // easing towards it would leave a remainder.
    EXPECT_EQ(heli->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(heli->transform().localRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(cam->transform().localPosition(), Vec3(0, 6, -20));
    EXPECT_EQ(cam->transform().localRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(pivot->transform().parent(), &stand->transform());
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(Helipad, TheIdleCycleSwitchesRevertOnAndOff) {
    wire(false, 0);
    // No steering: on after 5 to 7 s, off 3 to 5 s later, and round again.
    int frame = 0, onAt = -1, offAt = -1, onAgain = -1;
    // The longest cycle is 7 + 5 + 7 = 19 s, so 30 s of frames is ample; a switch that never comes
    // leaves its -1 for the asserts below.
    while (frame < 50 * 30 && onAgain < 0) {
        steps(1);
        ++frame;
        const bool on = animator->GetBool("revert");
        if (on && onAt < 0) onAt = frame;
        if (!on && onAt >= 0 && offAt < 0) offAt = frame;
        if (on && offAt >= 0) onAgain = frame;
    }
    ASSERT_GT(onAt, 0);
    ASSERT_GT(offAt, 0);
    ASSERT_GT(onAgain, 0);
    EXPECT_GE(onAt, 5 * 50);
    // The spare frames here and below allow for a timer running out between two steps.
    EXPECT_LE(onAt, 7 * 50 + 2);
    EXPECT_GE(offAt - onAt, 3 * 50 - 1);
    EXPECT_LE(offAt - onAt, 5 * 50 + 2);
    EXPECT_GE(onAgain - offAt, 5 * 50 - 1);
    // Steering while it is on switches it off at once.
    engine::Input::setOverrideAxis("Horizontal", 0.5f);
    steps(2);
    EXPECT_FALSE(animator->GetBool("revert"));
    // And steering keeps restarting the wait: it never comes on.
    steps(50 * 8);
    // Eight seconds outlast the longest wait of 7 s, so a wait left running would have switched it
    // on by now.
    EXPECT_FALSE(animator->GetBool("revert"));
}

TEST_F(Helipad, RotorsSpinAtTheirRates) {
    auto* rotor = heli->addComponent<HelicopterRotor>();
    auto* mainRotor = child("Main", heli);
    auto* tail = child("Tail", heli);
    rotor->mainRotor = engine::Handle<engine::Object>(mainRotor);
    rotor->trialRotor = engine::Handle<engine::Object>(tail);
    // A frame of no length lets the new component start without turning anything, so the next
    // frame alone accounts for the angles.
    e.runFrame(0);
    // That is 1100 and 850 degrees a second. The short frame keeps both turns under 180 degrees,
    // where angle and axis read back unambiguously.
    e.runFrame(50'000);  // 0.05 s: 55 and 42.5 degrees
    const engine::Quat m = mainRotor->transform().localRotation();
    const engine::Quat t = tail->transform().localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(m)), 55, 0.1f);
    EXPECT_NEAR(glm::dot(glm::axis(m), engine::axis::up), 1, 1e-3f);
    EXPECT_NEAR(glm::degrees(glm::angle(t)), 42.5f, 0.1f);
    EXPECT_NEAR(glm::dot(glm::axis(t), engine::axis::right), 1, 1e-3f);
}

TEST_F(Helipad, TheRideTakesOffAndLandsByItself) {
    wire(false, 10);
    auto* ride = heli->addComponent<HelicopterRide>();
    auto* flightPanel = e.createObject("Flight panel");
    ride->pilot = engine::Handle<PilotController>(pilot);
    ride->flightPanel = engine::Handle<engine::Object>(flightPanel);
    ride->flightSeconds = 1;
    steps(2);
    EXPECT_FALSE(flightPanel->activeSelf());
    ride->TakeOff();
    EXPECT_TRUE(flightPanel->activeSelf());
    steps(10);
    EXPECT_TRUE(pilot->fly);
    EXPECT_NE(heli->transform().localPosition(), Vec3(0, 1, 0));
    // With the 10 steps before, 55 have run since take-off, five more than the one-second flight
    // needs.
    steps(45);
    EXPECT_FALSE(pilot->fly) << "down again after its flight time";
    EXPECT_EQ(heli->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_FALSE(flightPanel->activeSelf());
}

}  // namespace
