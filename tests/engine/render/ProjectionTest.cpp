// World-to-screen projection: known points land on known pixels, and the drawn frame agrees.
#include "RenderFixture.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

using namespace engine;
using rendertest::kH;
using rendertest::kW;

namespace {
// One row of the table below. `camEuler` is in degrees, and `viewport` is given as x, y, width and
// height in fractions of the screen. `expected.z` is signed, so a negative value marks a point
// behind the camera.
struct Case {
    const char* what;
    Vec3 camPos, camEuler;
    Vec4 viewport;
    Vec3 world;
    Vec3 expected;  // pixels (origin bottom-left) and distance along the view
};
}  // namespace

TEST(Projection, KnownPointsLandOnKnownPixels) {
    Engine e;
    screen::set(200, 100);
    // Vertical field of view 90: tan(45) = 1, so at distance 10 the frame spans y -10..10 and,
    // with aspect 2, x -20..20.
    const Case cases[] = {
        {"centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {0, 0, 10}, {100, 50, 10}},
        {"right half-way", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {10, 0, 10}, {150, 50, 10}},
        {"up is up", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {0, 5, 10}, {100, 75, 10}},
        {"bottom-left corner", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {-20, -10, 10}, {0, 0, 10}},
        {"moved camera", {5, 2, -10}, {0, 0, 0}, {0, 0, 1, 1}, {5, 2, 0}, {100, 50, 10}},
        {"turned right (y 90) sees +x",
         {0, 0, 0},
         {0, 90, 0},
         {0, 0, 1, 1},
         {10, 0, 0},
         {100, 50, 10}},
        {"turned right: +z is on the left",
         {0, 0, 0},
         {0, 90, 0},
         {0, 0, 1, 1},
         {10, 0, 10},
         {50, 50, 10}},
        {"nose down (x 90) sees below",
         {0, 0, 0},
         {90, 0, 0},
         {0, 0, 1, 1},
         {0, -10, 0},
         {100, 50, 10}},
        {"right half viewport",
         {0, 0, 0},
         {0, 0, 0},
         {0.5f, 0, 0.5f, 1},
         {0, 0, 10},
         {150, 50, 10}},
        {"behind the camera", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {0, 0, -4}, {100, 50, -4}},
    };
    // Every row gets a camera of its own, destroyed at the end of the pass, so no row inherits a
    // pose or a viewport. For "right half-way", x 10 is half of the 20 the frame reaches at
    // distance 10, which gives 100 + 0.5 * 100 = 150. With the right half viewport the frame
    // covers pixels 100 to 200, so its centre is 150.
    for (const Case& c : cases) {
        Object* o = e.createObject("cam");
        o->transform().setPosition(c.camPos);
        o->transform().setEulerAngles(c.camEuler);
        auto* cam = o->addComponent<Camera>();
        cam->fieldOfView = 90;
        cam->viewport = c.viewport;
        const Vec3 s = cam->worldToScreenPoint(c.world);
        // A point behind the camera has no meaningful pixel, so the x and y in that row are not
        // compared; the signed distance is checked for every row.
        if (c.expected.z > 0) {
            EXPECT_NEAR(s.x, c.expected.x, 0.01f) << c.what;
            EXPECT_NEAR(s.y, c.expected.y, 0.01f) << c.what;
        }
        EXPECT_NEAR(s.z, c.expected.z, 1e-4f) << c.what;
        // The ray through that pixel comes back to the point.
        if (c.expected.z > 0) {
            // Feeds the returned point straight back, so z has to be a distance that both calls
            // read the same way.
            const Vec3 back = cam->screenToWorldPoint(s);
            EXPECT_NEAR(glm::length(back - c.world), 0, 1e-3f) << c.what;
        }
        e.destroy(o);
    }
}

TEST(Projection, MainAndCurrentCamera) {
    Engine e;
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::current(), nullptr) << "no camera has drawn: no current camera";
    auto* side = e.createObject("side")->addComponent<Camera>();
    // Takes this camera out of the running for main; the two created later keep the default flag
    // and win over it.
    side->isMain = false;
    EXPECT_EQ(Camera::main(), side) << "with no main camera any enabled one serves";
    auto* a = e.createObject("a")->addComponent<Camera>();
    a->depth = 1;
    auto* b = e.createObject("b")->addComponent<Camera>();
    b->depth = 0;
    EXPECT_EQ(Camera::main(), b) << "the main camera with the lowest depth";
    // A disabled camera is passed over, so the choice falls to `a` in spite of its higher depth,
    // and not back to `side`.
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
}

class ProjectionOnFrame : public rendertest::RenderFixture {};

TEST_F(ProjectionOnFrame, DrawnPointsSitWhereTheCameraSays) {
    Camera* cam = addCamera({1, 2, -3}, 50, {10, 20, 0});
    auto red = unlit({1, 0, 0, 1});
    const Vec3 points[] = {{4, 1, 12}, {-2, 4, 8}, {6, -1, 10}};
    // The centre of a box projects inside its outline from any angle, so the pixel there must be
    // red. All boxes share one colour, so one hiding another would not matter.
    for (const Vec3& p : points) addBox(p, {0.4f, 0.4f, 0.4f}, red);
    frame();
    EXPECT_EQ(Camera::current(), cam) << "between frames the camera that drew stays current";
    for (const Vec3& p : points) {
        const Vec3 s = cam->worldToScreenPoint(p);
        // Asserts first that the point is at least two pixels inside the frame, so the read below
        // stays within the image.
        ASSERT_GT(s.x, 2);
        ASSERT_LT(s.x, kW - 2);
        ASSERT_GT(s.y, 2);
        ASSERT_LT(s.y, kH - 2);
        EXPECT_TRUE(rendertest::near(pixel(int(s.x), int(s.y)), {1, 0, 0, 1}))
            << "box at " << p.x << "," << p.y << "," << p.z << " not at pixel " << s.x << ","
            << s.y;
    }
    // A corner away from the boxes must still show the background; otherwise a frame filled with
    // red would pass the loop above.
    EXPECT_TRUE(rendertest::near(pixel(2, 2), {0, 0, 0, 1}));
}
