// The virtual camera rig: the most recently enabled view drives the main camera, with a short
// blend when the view changes; follow targets carry a view along.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;

namespace {
constexpr std::int64_t kFrame = 20'000;  // 0.02 s

struct Rig {
    Engine e;
    Camera* cam;
    CameraBrain* brain;
    VirtualCamera* a;
    VirtualCamera* b;
    Rig() {
        Object* c = e.createObject("Main Camera");
        cam = c->addComponent<Camera>();
        brain = c->addComponent<CameraBrain>();
        Object* oa = e.createObject("ViewA");
        oa->transform().setPosition({0, 10, -20});
        a = oa->addComponent<VirtualCamera>();
        a->fieldOfView = 50;
        Object* ob = e.createObject("ViewB");
        ob->transform().setPosition({30, 5, 0});
        ob->transform().setEulerAngles({0, 90, 0});
        b = ob->addComponent<VirtualCamera>();
        b->fieldOfView = 90;
        ob->setActive(false);
    }
};
}  // namespace

TEST(CameraRig, FirstViewIsACutAndTheNextOneBlendsIn) {
    Rig r;
    r.e.runFrame(kFrame);
    EXPECT_EQ(VirtualCamera::active(), r.a);
    EXPECT_EQ(r.cam->transform().position(), Vec3(0, 10, -20)) << "the first view is a cut";
    EXPECT_FLOAT_EQ(r.cam->fieldOfView, 50);

    r.b->object().setActive(true);
    EXPECT_EQ(VirtualCamera::active(), r.b) << "the most recently enabled view is active";
    r.e.runFrame(kFrame);  // the change is seen; the blend starts from where the camera is
    for (int i = 0; i < 7; ++i) r.e.runFrame(kFrame);
    const Vec3 mid = r.cam->transform().position();
    EXPECT_TRUE(r.brain->blending());
    EXPECT_GT(mid.x, 0.5f);
    EXPECT_LT(mid.x, 29.5f);
    EXPECT_GT(r.cam->fieldOfView, 50.5f);
    EXPECT_LT(r.cam->fieldOfView, 89.5f);
    for (int i = 0; i < 10; ++i) r.e.runFrame(kFrame);
    EXPECT_FALSE(r.brain->blending()) << "the blend lasts about 0.3 s";
    EXPECT_NEAR(glm::length(r.cam->transform().position() - Vec3(30, 5, 0)), 0, 1e-4f);
    EXPECT_NEAR(angleBetween(r.cam->transform().rotation(), euler(0, 90, 0)), 0, 0.01f);
    EXPECT_FLOAT_EQ(r.cam->fieldOfView, 90);

    // The view's field of view keeps driving the camera (the speed widening of the flight).
    r.b->fieldOfView = 120;
    r.e.runFrame(kFrame);
    EXPECT_FLOAT_EQ(r.cam->fieldOfView, 120);

    // Switching the active view off hands back to the one still on.
    r.b->object().setActive(false);
    for (int i = 0; i < 20; ++i) r.e.runFrame(kFrame);
    EXPECT_NEAR(glm::length(r.cam->transform().position() - Vec3(0, 10, -20)), 0, 1e-4f);
}

TEST(CameraRig, FollowTargetCarriesTheViewAndClearingItStopsIt) {
    Rig r;
    Object* aviator = r.e.createObject("Aviator");
    aviator->transform().setPosition({100, 50, 0});
    r.a->follow = &aviator->transform();
    r.a->followOffset = {0, 2, -8};
    r.a->lookAt = &aviator->transform();
    r.e.runFrame(kFrame);
    EXPECT_EQ(r.cam->transform().position(), Vec3(100, 52, -8));
    EXPECT_GT(glm::dot(r.cam->transform().forward(), glm::normalize(Vec3(0, -2, 8))), 0.999f);
    aviator->transform().setPosition({200, 50, 0});
    r.e.runFrame(kFrame);
    EXPECT_EQ(r.cam->transform().position(), Vec3(200, 52, -8));
    r.a->follow.reset();  // the death camera stops moving with the aviator
    aviator->transform().setPosition({300, 50, 0});
    r.e.runFrame(kFrame);
    EXPECT_EQ(r.cam->transform().position(), Vec3(200, 52, -8));
}

TEST(CameraRig, AViewThatAsksForACutIsCutToAndCutAwayFrom) {
    Rig r;
    r.e.runFrame(kFrame);
    r.b->cut = true;
    r.b->object().setActive(true);
    r.e.runFrame(kFrame);
    EXPECT_FALSE(r.brain->blending());
    EXPECT_EQ(r.cam->transform().position(), Vec3(30, 5, 0)) << "at the new view at once";
    EXPECT_FLOAT_EQ(r.cam->fieldOfView, 90);

    // Back to the view before it, at once, whether it is switched off or removed.
    r.b->object().setActive(false);
    r.e.runFrame(kFrame);
    EXPECT_EQ(r.cam->transform().position(), Vec3(0, 10, -20));
    r.b->object().setActive(true);
    r.e.runFrame(kFrame);
    r.e.destroy(&r.b->object());
    r.e.runFrame(kFrame);
    r.e.runFrame(kFrame);
    EXPECT_FALSE(r.brain->blending());
    EXPECT_EQ(r.cam->transform().position(), Vec3(0, 10, -20));
}
