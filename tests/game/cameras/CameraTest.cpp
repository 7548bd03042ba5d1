// The flight's views: cycling on request, the field of view following the speed, and the
// follow camera's offset turning with the aviator only in turning poses.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/VirtualCamera.h"
#include "game/cameras/AviatorCamera.h"
#include "game/cameras/CameraManager.h"
#include "game/flight/JointsPoseController.h"
#include "game/state/GameManager.h"
#include "game/world/VectorOperator.h"

namespace {

// Runs cameras in a real Engine and checks which view is on, its field of view and where it
// stands. Views builds a CameraManager over plain objects and switches views directly or through
// GameManager, whose static state is reset for each test. Follow puts one AviatorCamera behind an
// aviator and sets the pose by hand. The last test joins the two: a CameraManager switches between
// three AviatorCameras while the aviator moves far between choices.
struct Views : ::testing::Test {
    Views() { GameManager::reset(); }
    // The views are filled in after the component is added, so these tests need a manager that
    // looks at them in its first frame or when asked, not at creation. View 0 carries the main
    // camera, whose field of view is tested.
    CameraManager* manager(int views) {
        auto* m = e.createObject("cameras")->addComponent<CameraManager>();
        for (int i = 0; i < views; ++i) {
            auto* v = e.createObject("view " + std::to_string(i));
            auto* vc = v->addComponent<engine::VirtualCamera>();
            if (i == 0) m->mainVirtualCamera = vc;
            m->virtualCameras.emplace_back(v);
        }
        return m;
    }
    // Gives the index when exactly one view is on. Otherwise it gives -100 minus the count, such
    // as -100 for none or -102 for two, which can't match an index and shows in the failure
    // message.
    int shown(const CameraManager& m) const {
        int on = -1, count = 0;
        for (std::size_t i = 0; i < m.virtualCameras.size(); ++i)
            if (m.virtualCameras[i]->activeSelf()) {
                on = static_cast<int>(i);
                ++count;
            }
        return count == 1 ? on : -100 - count;
    }
    engine::Engine e;
};

TEST_F(Views, ThreeViewsCycleFromTheFirst) {
    CameraManager* m = manager(3);
    EXPECT_EQ(GameManager::cameraManager.get(), m);
    e.runFrame(20'000);
    EXPECT_EQ(shown(*m), 0);
    for (int expected : {1, 2, 0}) {
        GameManager::instance().changeCamera();
        EXPECT_EQ(shown(*m), expected);
    }
}

TEST_F(Views, ASingleViewStaysOnAndNoViewsIsHarmless) {
    CameraManager* one = manager(1);
    e.runFrame(20'000);
    // With a single view the next index is the same one, so switching the old view off must not
    // leave it dark.
    one->ChangeCamera();
    one->ChangeCamera();
    EXPECT_EQ(shown(*one), 0);
    auto* none = e.createObject("empty")->addComponent<CameraManager>();
    none->ChangeCamera();
    EXPECT_EQ(none->cameraIndex, 0);
}

struct FovCase {
    float speed;
    float expected;
};

class FieldOfView : public Views, public ::testing::WithParamInterface<FovCase> {};

TEST_P(FieldOfView, ConvergesToSpeedOverThreePlusSeventyClamped) {
    CameraManager* m = manager(1);
    GameManager::currentSpeed = GetParam().speed;
    // A frame covers a share of the remaining way equal to its length in seconds, here 0.02. After
    // 600 frames 0.98^600 is left, about 0.000005 of the way.
    for (int i = 0; i < 600; ++i) e.runFrame(20'000);
    EXPECT_NEAR(m->mainVirtualCamera->fieldOfView, GetParam().expected, 0.05f);
}

// Before clamping the targets are 150 / 3 + 70 = 120, 300 / 3 + 70 = 170 (held to 150), 70, and
// -600 / 3 + 70 = -130 (raised to 40).
INSTANTIATE_TEST_SUITE_P(Speeds, FieldOfView,
                         ::testing::Values(FovCase{150, 120}, FovCase{300, 150}, FovCase{0, 70},
                                           FovCase{-600, 40}));

TEST_F(Views, OneFrameMovesTheFieldOfViewByItsShareOfTheWay) {
    CameraManager* m = manager(1);
    m->mainVirtualCamera->fieldOfView = 60;
    GameManager::currentSpeed = 90;  // target 100
    // The engine clamps a long frame to a third of a second, so a stall moves a third of the way.
    e.runFrame(1'500'000);
    EXPECT_NEAR(m->mainVirtualCamera->fieldOfView, 60 + 40 / 3.0f, 1e-3f);
}

struct Follow : ::testing::Test {
    Follow() {
        aviator = e.createObject("aviator");
        pose = aviator->addComponent<JointsPoseController>();
        // Switched off so that it can't change the pose values the tests set by hand.
        pose->setEnabled(false);
        auto* camObj = e.createObject("camera");
        // The camera takes its offset from where it stands when its component is added, so its
        // position and its aviator are set first.
        camObj->transform().setPosition({0, 3, -10});
        auto c = std::make_unique<AviatorCamera>();
        c->aviator = &aviator->transform();
        c->controller = pose;
        c->damp = 2;
        cam = static_cast<AviatorCamera*>(camObj->addComponent(std::move(c)));
    }
    void settle() {
        for (int i = 0; i < 500; ++i) e.runFrame(20'000);
    }
    engine::Vec3 camPos() const { return cam->transform().position(); }
    engine::Engine e;
    engine::Object* aviator = nullptr;
    JointsPoseController* pose = nullptr;
    AviatorCamera* cam = nullptr;
};

TEST_F(Follow, OffsetsAreTakenWhereTheSceneStandsTheCamera) {
    EXPECT_EQ(cam->deltaPosition, engine::Vec3(0, 3, -10));
    EXPECT_EQ(cam->localPosition, engine::Vec3(0, 3, -10));
}

TEST_F(Follow, TurnPosesSwingTheOffsetOtherPosesKeepItsWorldDirection) {
    aviator->transform().setRotation(engine::euler(0, 90, 0));  // heading +x
    pose->NewPoseName = HandleOnAnimation::TPose;
    settle();
    EXPECT_NEAR(glm::distance(camPos(), engine::Vec3(0, 3, -10)), 0, 0.01f);
    pose->NewPoseName = HandleOnAnimation::RightTurn;
    settle();
    // Behind the aviator along its own axes: -10 along +x is x = -10.
    EXPECT_NEAR(glm::distance(camPos(), engine::Vec3(-10, 3, 0)), 0, 0.01f);
    const engine::Vec3 look = cam->transform().forward();
    EXPECT_GT(look.x, 0.9f) << "looking at the aviator";
    // The way back from (-10, 3, 0) to (0, 3, -10) is about 14.1 long, so a single step under 1
    // shows a glide and not a jump.
    pose->NewPoseName = HandleOnAnimation::Squeeze;
    e.runFrame(20'000);
    const float step = glm::distance(camPos(), engine::Vec3(-10, 3, 0));
    EXPECT_GT(step, 0.0f) << "leaving the turn pose returns to the world offset at the damped rate";
    EXPECT_LT(step, 1.0f);
}

TEST_F(Follow, BlendingPosesHalveTheFollowRate) {
    e.runFrame(20'000);
    aviator->transform().setPosition({0, 0, 100});
    e.runFrame(20'000);
    const float normal = camPos().z - (-10.0f);
    aviator->transform().setPosition({0, 0, 0});
    // Returns the camera to rest at z = -10, so that both measurements start with the aviator 100
    // ahead and differ only in inAnimate.
    settle();
    pose->inAnimate = true;
    aviator->transform().setPosition({0, 0, 100});
    e.runFrame(20'000);
    const float blending = camPos().z - (-10.0f);
    EXPECT_NEAR(blending, normal * 0.5f, 1e-3f);
}

}  // namespace

namespace {

// The flight's views as the world scene holds them: three follow views placed around the
// aviator, only the first one switched on at load.
TEST(ViewButton, EveryViewShowsTheAviatorWhenChosenMidFlight) {
    GameManager::reset();
    engine::Engine e;
    engine::Object* aviator = e.createObject("aviator");
    aviator->transform().setPosition({0, 1000, 0});
    const engine::Vec3 offsets[] = {{0, 3, -9}, {0, 1.6f, -5}, {-12, 3, -4}};
    std::vector<engine::Handle<engine::Object>> views;
    for (int i = 0; i < 3; ++i) {
        engine::Object* v = e.createObject("view " + std::to_string(i));
        v->setActive(i == 0);
        // Placed before the AviatorCamera is added, since that is when the offset is taken, for
        // the views that start switched off as well.
        v->transform().setPosition(aviator->transform().position() + offsets[i]);
        v->addComponent<engine::VirtualCamera>();
        auto c = std::make_unique<AviatorCamera>();
        c->aviator = &aviator->transform();
        c->damp = 10;
        v->addComponent(std::move(c));
        views.emplace_back(v);
    }
    // Made as the scene loader makes it: its fields set before it is created.
    auto made = std::make_unique<CameraManager>();
    made->virtualCameras = views;
    auto* m = static_cast<CameraManager*>(e.createObject("cameras")->addComponent(std::move(made)));
    e.runFrame(20'000);
    ASSERT_TRUE(views[0]->activeSelf());
    ASSERT_FALSE(views[1]->activeSelf());
    // Far down the valley, each view in turn, and the first one again.
    float z = 0;
    for (int chosen : {1, 2, 0, 1}) {
        z += 3000;
        // The aviator moves about 3092 units between choices. Damped following could not close
        // such a gap in the one frame after ChangeCamera, so a view has to go straight to its
        // place when it is switched on. View 1 is chosen twice to show that its offset survives
        // being hidden.
        aviator->transform().setPosition({0, 1000 - z / 4, z});
        e.runFrame(20'000);
        m->ChangeCamera();
        e.runFrame(20'000);
        ASSERT_TRUE(views[static_cast<std::size_t>(chosen)]->activeSelf()) << chosen;
        const engine::Transform& view = views[static_cast<std::size_t>(chosen)]->transform();
        EXPECT_NEAR(
            glm::distance(view.position(), aviator->transform().position() + offsets[chosen]), 0,
            0.01f)
            << "view " << chosen << " sits at its place by the aviator";
        const engine::Vec3 toAviator =
            glm::normalize(aviator->transform().position() - view.position());
        EXPECT_GT(glm::dot(view.forward(), toAviator), 0.99f) << "and looks at it";
    }
}

}  // namespace
