// A small aviator built in code for the flight tests: two joints, a pose store with the poses
// the tests name, the flight controller with a canopy, suit points and one fluttering limb.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/ProcessState.h"
#include "game/flight/AviatorController.h"
#include "game/flight/FlightTypes.h"
#include "game/flight/JointsPoseController.h"
#include "game/state/GameManager.h"

namespace flighttest {

using engine::Quat;
using engine::Vec3;

inline constexpr std::int64_t kFrame50 = 20'000;  // one 50 fps frame, one physics step

// A pose for the two test joints: joint A at position pa turned by ea (Euler), joint B at pb.
inline JointPosePtr pose(const std::string& name, Vec3 pa, Vec3 ea, Vec3 pb, Vec3 eb) {
    auto p = std::make_shared<JointPose>();
    p->name = name;
    p->positions = {pa, pb};
    p->rotations = {engine::euler(ea), engine::euler(eb)};
    return p;
}

class FlightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerFlightTypes();
        game::resetProcessState();
        engine::random::seed(7);
        engine::log::startCapture();
    }
    void TearDown() override { engine::log::stopCapture(); }

    // Builds the aviator; with `withController` also the flight controller.
    void build(bool withController) {
        aviator = e.createObject("Aviator");
        aviator->setActive(false);  // wake everything once it is put together
        jointA = e.createObject("JointA");
        jointA->transform().setParent(&aviator->transform(), false);
        jointB = e.createObject("JointB");
        jointB->transform().setParent(&jointA->transform(), false);
        jointB->transform().setLocalPosition({0, 1, 0});

        poses = aviator->addComponent<JointsPoseController>();
        poses->Joints = {&jointA->transform(), &jointB->transform()};
        poses->Poses = {
            pose("Idle", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}),
            pose("TPose", {0, 0, 0}, {90, 0, 0}, {0, 1, 0}, {0, 0, 90}),
            pose("StopNDrop", {0, 2, 0}, {80, 0, 0}, {0, 1, 0}, {0, 0, 60}),
            pose("Squeeze", {0, 0, 1}, {90, 0, 0}, {0, 0.5f, 0}, {0, 0, 10}),
            pose("OpenUp", {0, 0, 0}, {60, 0, 0}, {0, 1, 0}, {0, 0, 120}),
            pose("RightTurn", {1, 0, 0}, {90, 0, -20}, {0, 1, 0}, {0, 0, 90}),
            pose("LeftTurn", {-1, 0, 0}, {90, 0, 20}, {0, 1, 0}, {0, 0, 90}),
            pose("OpenParachute", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 150}),
        };
        if (withController) {
            canopy = e.createObject("Canopy");
            canopy->transform().setParent(&aviator->transform(), false);
            canopyRenderer = e.createObject("CanopyMesh");
            canopyRenderer->transform().setParent(&canopy->transform(), false);
            canopyRenderer->addComponent<engine::MeshRenderer>();
            hipSuit = e.createObject("HipSuit");
            hipSuit->transform().setParent(&aviator->transform(), false);
            for (int i = 0; i < 3; ++i) {
                auto* p = e.createObject("HipPoint" + std::to_string(i));
                p->transform().setParent(&hipSuit->transform(), false);
                p->transform().setLocalEulerAngles({10.0f * i, 0, 0});
            }
            armPoint = e.createObject("ArmPoint");
            armPoint->transform().setParent(&jointB->transform(), false);

            flight = aviator->addComponent<AviatorController>();
            flight->posController = poses;
            flight->root = &aviator->transform();
            flight->hipSuit = &hipSuit->transform();
            flight->armSuits = {&armPoint->transform()};
            flight->parachute = &canopy->transform();
            flight->suitFrequency = 6;
            flight->suitMagnitude = 8;
            JointsRandomAnimations limb;
            limb.joint = &jointB->transform();
            limb.minValue = {0, 0, 80};
            limb.maxValue = {0, 0, 100};
            limb.frequency = 5;
            flight->joints = {limb};
        }
        aviator->setActive(true);
    }

    // The joints' placement as a pose, for comparisons.
    JointPose snapshot() const {
        return JointPose("now", {&jointA->transform(), &jointB->transform()});
    }

    void frames(int n, std::int64_t micros = kFrame50) {
        for (int i = 0; i < n; ++i) e.runFrame(micros);
    }

    engine::Engine e;
    engine::Object* aviator = nullptr;
    engine::Object* jointA = nullptr;
    engine::Object* jointB = nullptr;
    engine::Object* canopy = nullptr;
    engine::Object* canopyRenderer = nullptr;
    engine::Object* hipSuit = nullptr;
    engine::Object* armPoint = nullptr;
    JointsPoseController* poses = nullptr;
    AviatorController* flight = nullptr;
};

// Component-wise closeness of two vectors / rotations (rotations up to sign).
inline void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
inline void expectNear(const Quat& a, const Quat& b, float tol = 1e-5f) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tol) << "rotations differ";
}

}  // namespace flighttest
