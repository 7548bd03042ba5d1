// The camera's frame conversions: inverse to each other, scale ignored.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/world/VectorOperator.h"

TEST(VectorOperator, LocalAndWorldPositionsAreInverseForAnyTurn) {
    engine::Engine e;
    auto* parent = e.createObject("aviator");
    parent->transform().setPosition({10, 20, 30});
    parent->transform().setLocalScale({3, 3, 3});
    for (const engine::Vec3 angles :
         {engine::Vec3(0, 0, 0), engine::Vec3(0, 90, 0), engine::Vec3(30, -60, 45)}) {
        parent->transform().setRotation(engine::euler(angles));
        const engine::Vec3 world{1, -2, 7};
        const engine::Vec3 local = VectorOperator::getLocalPosition(parent->transform(), world);
        const engine::Vec3 back = VectorOperator::getWordPosition(parent->transform(), local);
        EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f);
        EXPECT_NEAR(glm::length(local), glm::distance(world, engine::Vec3(10, 20, 30)), 1e-3f)
            << "scale is ignored";
    }
    parent->transform().setRotation(engine::euler(0, 90, 0));
    // Turned right: a point 5 units along world +x lies 5 units straight ahead.
    const engine::Vec3 l = VectorOperator::getLocalPosition(parent->transform(), {15, 20, 30});
    EXPECT_NEAR(l.z, 5, 1e-4f);
    EXPECT_NEAR(l.x, 0, 1e-4f);
}

// ---- the rest of the geometry library ---------------------------------------------------

#include <cmath>

#include "engine/core/DebugLines.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/Vector3Extension.h"

namespace {

using engine::Vec3;

// A box placed in a fresh engine: position, Euler angles, scale.
struct Scene {
    engine::Engine e;
    engine::Transform& box(Vec3 pos, Vec3 scale = Vec3(1), Vec3 angles = Vec3(0)) {
        auto* o = e.createObject("box");
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(angles);
        o->transform().setLocalScale(scale);
        return o->transform();
    }
};

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Geometry, SphereAgainstCubeCases) {
    struct Case {
        const char* name;
        Vec3 scale, angles, point;
        float radius;
        bool in, check;  // sphereInCube, sphereCheckCube
    };
    const Case cases[] = {
        {"centre, touching every face", Vec3(1), Vec3(0), {0, 0, 0}, 0.5f, true, true},
        {"centre, a hair too big", Vec3(1), Vec3(0), {0, 0, 0}, 0.51f, false, true},
        {"reaching in from outside", Vec3(1), Vec3(0), {0.9f, 0, 0}, 0.5f, false, true},
        {"too far to reach in", Vec3(1), Vec3(0), {1.1f, 0, 0}, 0.5f, false, false},
        {"long box holds it along its length", {1, 1, 10}, Vec3(0), {0, 0, 4}, 0.5f, true, true},
        {"long box turned to x", {1, 1, 10}, {0, 90, 0}, {4, 0, 0}, 0.4f, true, true},
        {"long box turned away", {1, 1, 10}, {0, 90, 0}, {0, 0, 4}, 0.5f, false, false},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& cube = s.box({0, 0, 0}, c.scale, c.angles);
        EXPECT_EQ(VectorOperator::sphereInCube(c.point, c.radius, cube), c.in) << c.name;
        EXPECT_EQ(Vector3Extension::SphereInCube(c.point, c.radius, cube), c.in) << c.name;
        EXPECT_EQ(VectorOperator::sphereCheckCube(c.point, c.radius, cube), c.check) << c.name;
    }
}

TEST(Geometry, CubeAgainstCubeCases) {
    struct Case {
        const char* name;
        Vec3 pos2, scale2, angles2;
        bool check, in;  // cubeCheckCube, cubeInCube (either order)
    };
    const Case cases[] = {
        {"half a unit apart", {0.5f, 0, 0}, Vec3(1), Vec3(0), true, false},
        {"the same box", {0, 0, 0}, Vec3(1), Vec3(0), true, true},
        {"far apart", {5, 0, 0}, Vec3(1), Vec3(0), false, false},
        {"a small box inside", {0.1f, 0, 0}, Vec3(0.3f), Vec3(0), true, true},
        {"a big box around", {0, 0, 0}, Vec3(4), Vec3(0), true, true},
        {"turned, corner poking in", {0.95f, 0, 0}, Vec3(1), {0, 45, 0}, true, false},
        {"turned, within the diagonals but apart", {1.3f, 0, 0}, Vec3(1), {0, 45, 0}, false, false},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& a = s.box({0, 0, 0});
        auto& b = s.box(c.pos2, c.scale2, c.angles2);
        EXPECT_EQ(VectorOperator::cubeCheckCube(a, b), c.check) << c.name;
        EXPECT_EQ(VectorOperator::cubeCheckCube(b, a), c.check) << c.name << " (swapped)";
        EXPECT_EQ(VectorOperator::cubeInCube(a, b), c.in) << c.name;
        EXPECT_EQ(VectorOperator::cubeInCube(b, a), c.in) << c.name << " (swapped)";
    }
}

TEST(Geometry, ProjectionsAndRays) {
    using V = VectorOperator;
    // Flattening onto the ground, with and without the length kept.
    expectNear(V::getProjectXZ({3, 4, 0}, true), {5, 0, 0});
    expectNear(V::getProjectXZ({3, 4, 0}, false), {3, 0, 0});
    expectNear(V::getProjectXZ({0, 5, 0}, true), {0, 0, 0});
    expectNear(V::getProjectXZ({0, 5, 0}, false), {0, 0, 0});

    const engine::Ray ray{{1, 0, 0}, {0, 0, 2}};  // direction need not be unit
    expectNear(V::getRayNormal(ray, {4, 0, 7}), {3, 0, 0});
    EXPECT_NEAR(V::getRayDistance(ray, {1, -2, -3}), 2, 1e-5f);
    expectNear(V::getRayPoint(ray, {4, 5, 7}), {1, 0, 7});
    // A ray with no direction: the whole offset is "perpendicular", the foot is the origin.
    const engine::Ray none{{1, 0, 0}, {0, 0, 0}};
    expectNear(V::getRayNormal(none, {4, 0, 7}), {3, 0, 7});
    expectNear(V::getRayPoint(none, {4, 0, 7}), {1, 0, 0});

    expectNear(V::getProjectPointOnAxis({3, 4, 5}, {0, 1, 0}, {0, 0, 3}), {0, 1, 5});
    expectNear(V::getProjectPointOnAxis({3, 4, 5}, {0, 1, 0}, {0, 0, 0}), {0, 1, 0});
    expectNear(V::getProjectPointOnPlane({3, 4, 5}, {0, 1, 0}, {0, 2, 0}), {3, 1, 5});
    expectNear(V::getProjectPointOnPlane({3, 4, 5}, {0, 1, 0}, {0, 0, 0}), {3, 4, 5});
    expectNear(V::getPerpendicularVectorVector({3, 4, 5}, {0, 3, 0}), {3, 0, 5});
    expectNear(V::getPerpendicularVectorVector({3, 4, 5}, {0, 0, 0}), {3, 4, 5});
    expectNear(V::getPerpendicularXZ({1, 7, 2}), {-2, 0, 1});
    expectNear(V::getVectorSqale({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}

TEST(Geometry, FramesMeasuredFromAnotherPoint) {
    Scene s;
    auto& heli = s.box({10, 0, 0}, Vec3(2), {0, 90, 0});  // facing world +x
    // From (20, 0, 0), the point (25, 1, 0) lies 5 ahead and 1 up; scale is ignored.
    expectNear(Vector3Extension::ToLocalPosition({25, 1, 0}, {20, 0, 0}, heli), {0, 1, 5});
    expectNear(Vector3Extension::ToLocalPosition({25, 1, 0}, heli), {0, 1, 15});
    expectNear(Vector3Extension::ToWordPosition({0, 1, 15}, heli), {25, 1, 0});
}

TEST(Geometry, CameraViewportCentreAndMouse) {
    engine::screen::set(1000, 500);
    Scene s;
    auto* cam = s.e.createObject("cam")->addComponent<engine::Camera>();
    cam->viewport = {0.5f, 0, 0.5f, 1};  // the right half
    expectNear(VectorOperator::getCameraCentrPoint(*cam), {750, 250, 0});
    struct Case {
        engine::Vec2 mouse;
        bool inside;
    };
    for (const Case& c : {Case{{750, 250}, true}, Case{{500, 0}, true}, Case{{499, 250}, false},
                          Case{{1000, 500}, true}, Case{{900, 501}, false}}) {
        engine::detail::inputState().mouse = c.mouse;
        EXPECT_EQ(VectorOperator::checkCameraSreen(*cam), c.inside)
            << c.mouse.x << "," << c.mouse.y;
    }
    engine::detail::inputState().mouse = {0, 0};
}

TEST(Geometry, CylindricalCoordinatesAndCylinderTests) {
    Scene s;
    auto& cyl = s.box({0, 0, 0}, {4, 3, 4});  // radius 2, half height 3
    struct Case {
        const char* name;
        Vec3 point;
        float angle;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight ahead", {0, 0, 5}, 0},
        {"45 above forward", {0, r, r}, 45},
        {"45 below forward", {0, -r, r}, -45},
        {"to the right", {3, 0, 0}, 90},
        {"behind", {0, 0, -2}, 180},
        {"straight ahead, long way off", {0, 0, 12345.678f}, 0},
    };
    for (const Case& c : cases) {
        const float a = VectorOperator::localCylindricalAngle(cyl, c.point);
        EXPECT_FALSE(std::isnan(a)) << c.name;
        EXPECT_NEAR(a, c.angle, 1e-2f) << c.name;
    }
    expectNear(VectorOperator::localCylindricalPosition(cyl, {3, 4, 4}), {5, 51.3402f, 4}, 1e-3f);
    EXPECT_TRUE(VectorOperator::pointInAngle({0, 1, 1}, cyl, 40, 50));
    EXPECT_FALSE(VectorOperator::pointInAngle({0, -1, 1}, cyl, 40, 50));
    // radial − r ≤ 2 and |height| − r ≤ 3.
    EXPECT_TRUE(VectorOperator::sphereInCylindr({2.5f, 0, 0}, 0.5f, cyl));
    EXPECT_FALSE(VectorOperator::sphereInCylindr({2.6f, 0, 0}, 0.5f, cyl));
    EXPECT_TRUE(VectorOperator::sphereInCylindr({0, 3.5f, 0.1f}, 0.5f, cyl));
    EXPECT_FALSE(VectorOperator::sphereInCylindr({0, 3.6f, 0.1f}, 0.5f, cyl));
    EXPECT_TRUE(VectorOperator::sphereInCylindr({0, 0.1f, 1}, 0.1f, cyl, -10, 10));
    EXPECT_FALSE(VectorOperator::sphereInCylindr({1, 0.1f, 0}, 0.1f, cyl, -10, 10));
}

TEST(Geometry, SphereAgainstConeCases) {
    const float angle = 3.14159265f / 2;  // 90 degrees across
    struct Case {
        const char* name;
        Vec3 centre;
        float radius;
        Vec3 forward;
        bool hit;
    };
    const Case cases[] = {
        {"on the axis, inside", {0, 0, 5}, 0.5f, {0, 0, 1}, true},
        {"beyond the end by less than the radius", {0, 0, 10.4f}, 0.5f, {0, 0, 1}, true},
        {"beyond the end by more than the radius", {0, 0, 10.6f}, 0.5f, {0, 0, 1}, false},
        {"behind the apex", {0, 0, -3}, 0.5f, {0, 0, 1}, false},
        {"behind the apex but overlapping it", {0, 0, -0.3f}, 0.5f, {0, 0, 1}, true},
        {"beside the cone's wall", {5, 0, 3}, 0.5f, {0, 0, 1}, false},
        {"touching the cone's wall", {3.5f, 0, 3}, 0.5f, {0, 0, 1}, true},
        {"no axis: a ball around the apex", {0.5f, 0, 0}, 0.5f, {0, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Vector3Extension::SphereHitCone(c.centre, c.radius, {0, 0, 0}, c.forward, angle, 10),
            c.hit)
            << c.name;
}

TEST(Geometry, KeepInCubePushesBackAcrossRightAndForwardOnly) {
    struct Case {
        const char* name;
        Vec3 start, end;
        bool warned;
    };
    const Case cases[] = {
        {"inside: untouched", {1, 0, 1}, {1, 0, 1}, false},
        {"past the right face", {4.8f, 0, 0}, {4.5f, 0, 0}, true},
        {"past the left face", {-6, 0, 0}, {-4.5f, 0, 0}, true},
        {"past a corner", {6, 0, -7}, {4.5f, 0, -4.5f}, true},
        {"above: up is not corrected", {0, 9, 0}, {0, 9, 0}, true},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& cube = s.box({0, 0, 0}, {10, 2, 10});
        auto& ball = s.box(c.start, Vec3(1));
        engine::log::startCapture();
        VectorOperator::KeepInCube(cube, 0.5f, ball);
        bool warned = false;
        for (const auto& l : engine::log::captured())
            warned |= l.message.rfind("_ballLocalPosition (", 0) == 0;
        engine::log::stopCapture();
        expectNear(ball.position(), c.end);
        EXPECT_EQ(warned, c.warned) << c.name;
    }
}

TEST(Geometry, MoveBallInQuadCases) {
    struct Case {
        const char* name;
        Vec3 hit, start, end;
    };
    const Case cases[] = {
        {"hit inside: go there", {1, 0, 2}, {0, 7, 0}, {1, 0, 2}},
        {"beyond the far edge", {2, 0, 9}, {0, 7, 0}, {2, 7, 4.5f}},
        {"beyond the near edge", {2, 0, -9}, {0, 7, 0}, {2, 7, -4.5f}},
        {"beyond the right edge", {9, 0, 1}, {0, 7, 0}, {4.5f, 7, 1}},
        {"beyond a corner: stays", {9, 0, 9}, {0, 7, 0}, {0, 7, 0}},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& cube = s.box({0, 0, 0}, {10, 2, 10});
        Vec3 p = c.start;
        VectorOperator::MoveBallInQuad(cube, 0.5f, c.hit, p);
        expectNear(p, c.end);
        if (::testing::Test::HasFailure()) ADD_FAILURE() << c.name;
    }
}

TEST(Geometry, KeepToFaceCarriesAnObjectFromTheFloorOntoAWall) {
    Scene s;
    auto& keeper = s.box({0, 0, 0});
    auto& parent = s.box({0, 0, 0});
    auto& thing = s.box({0, 0, 0});
    thing.setParent(&parent);
    thing.setPosition({1, 0.5f, 0});  // sitting on the floor, half a unit up
    Vec3 normal{0, 1, 0}, point{0, 0, 0};
    // A wall at x = 10, its normal given pointing into it (as a hit along +x reports it): the
    // object stands off the wall on the room's side and the kept normal faces the room.
    VectorOperator::keepToFace(thing, keeper, normal, point, {1, 0, 0}, {10, 2, 0}, {0, 0, 1});
    EXPECT_EQ(thing.parent(), &parent) << "its own parent again";
    expectNear(point, {10, 2, 0});
    expectNear(normal, {-1, 0, 0});
    // Half a unit off the wall, on the room's side.
    EXPECT_NEAR(thing.position().x, 9.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(thing.position(), Vec3(10, 2, 0)), std::sqrt(1.25f), 1e-4f);
}

TEST(Geometry, CornersAndGizmoEdges) {
    Scene s;
    auto& cube = s.box({1, 2, 3}, {2, 4, 6}, {0, 90, 0});  // right = world -z, forward = +x
    const auto p = VectorOperator::getCubePoints(cube);
    // Corner 0 (+hx, +hy, +hz): 1 along right, 2 up, 3 forward.
    expectNear(p[0], Vec3(1, 2, 3) + Vec3(0, 0, -1) + Vec3(0, 2, 0) + Vec3(3, 0, 0));
    expectNear(p[6], Vec3(1, 2, 3) + Vec3(0, 0, 1) + Vec3(0, -2, 0) + Vec3(-3, 0, 0));
    for (std::size_t i = 0; i < 4; ++i)  // the back four mirror the front four through z
        expectNear(p[i] - p[i + 4], 2.0f * 3.0f * cube.forward());

    engine::PhysicsWorld physics(s.e);
    VectorOperator::DrawGizmosCube(cube);
    EXPECT_EQ(physics.extraLineCount(), 0u) << "nothing is kept while the debug draw is off";
    physics.setDebugDrawEnabled(true);
    VectorOperator::DrawGizmosCube(cube);
    std::vector<std::pair<Vec3, Vec3>> lines;
    physics.debugDraw([&](Vec3 a, Vec3 b, engine::Color) { lines.emplace_back(a, b); });
    ASSERT_EQ(lines.size(), 12u);
    float total = 0;
    for (const auto& [a, b] : lines) total += glm::distance(a, b);
    EXPECT_NEAR(total, 4 * (2 + 4 + 6), 1e-3f) << "every edge once";
    s.e.runFrame(20'000);
    EXPECT_EQ(physics.extraLineCount(), 0u) << "a frame's lines go with the frame";
    // The debug view (F4) shows them too.
    physics.setDebugDrawEnabled(false);
    engine::debuglines::setEnabled(true);
    VectorOperator::DrawGizmosCube(cube);
    EXPECT_EQ(physics.extraLineCount(), 12u);
    engine::debuglines::setEnabled(false);
}

// A wall to bounce balls off: a static box whose face at x = 10 looks toward -x.
struct BallRange : Scene {
    engine::PhysicsWorld physics{e};
    engine::Object* wall = nullptr;
    BallRange() {
        wall = e.createObject("wall");
        wall->transform().setPosition({11, 0, 0});
        wall->addComponent<engine::BoxCollider>()->size = {2, 100, 100};
    }
};

TEST(Geometry, BallBouncesOffAWall) {
    BallRange r;
    const std::uint32_t all = engine::layers::kAll;
    // Straight at the wall, a little upward: back the way it came, flat, at full speed.
    Vec3 v =
        VectorOperator::getBallWallVelocity(0.5f, {6, 8, 0}, {0, 0, 0}, all, 50, nullptr, Vec3(0));
    expectNear(v, {-10, 0, 0}, 1e-3f);
    // At an angle: the part along the wall is kept.
    v = VectorOperator::getBallWallVelocity(0.5f, {3, 0, 4}, {0, 0, 0}, all, 50, nullptr, Vec3(0));
    expectNear(v, {-3, 0, 4}, 1e-3f);
    // Out of reach, or heading away: no bounce.
    expectNear(
        VectorOperator::getBallWallVelocity(0.5f, {1, 0, 0}, {0, 0, 0}, all, 5, nullptr, Vec3(0)),
        Vec3(0));
    expectNear(
        VectorOperator::getBallWallVelocity(0.5f, {-1, 0, 0}, {0, 0, 0}, all, 50, nullptr, Vec3(0)),
        Vec3(0));
    // With a spin about the vertical, the bounce curves sideways at the same speed and a
    // marker is left above the hit.
    auto* arrow = r.e.createObject("arrow");
    v = VectorOperator::getBallWallVelocity(0.5f, {10, 0, 0}, {0, 0, 0}, all, 50, arrow, {0, 1, 0});
    EXPECT_NEAR(glm::length(v), 10, 1e-3f);
    EXPECT_GT(std::abs(v.z), 1.0f) << "the spin turns it";
    int arrows = 0;
    for (auto* o : r.e.scenes().activeScene()->rootObjects())
        if (o->name() == "arrow" && o != arrow) {
            ++arrows;
            EXPECT_NEAR(o->transform().position().y, 2.5f, 1e-3f);  // 5 radii above the hit
        }
    EXPECT_EQ(arrows, 1);
}

TEST(Geometry, BallVelocityAfterObstaclesAndOtherBalls) {
    BallRange r;
    const std::uint32_t all = engine::layers::kAll;
    Vec3 given{7, 7, 7};
    engine::Collider* hitCollider = nullptr;
    // Fixed obstacle: reflected, the other velocity zero, the wall's collider reported.
    Vec3 v = VectorOperator::getBallVelocity(0.5f, {3, 1, 4}, {0, 0, 0}, all, 50, given,
                                             hitCollider, 0, 0);
    expectNear(v, {-3, 1, 4}, 1e-3f);
    expectNear(given, Vec3(0));
    EXPECT_EQ(hitCollider, r.wall->getComponent<engine::BoxCollider>());
    // Nothing in the way: zero, no collider, the given velocity untouched.
    given = {7, 7, 7};
    v = VectorOperator::getBallVelocity(0.5f, {-3, 0, 0}, {0, 0, 0}, all, 50, given, hitCollider, 0,
                                        0);
    expectNear(v, Vec3(0));
    EXPECT_EQ(hitCollider, nullptr);
    expectNear(given, {7, 7, 7});
    // A wall on the layer "Wall": the bounce is flattened, keeping its speed.
    engine::layers::define(20, "Wall");
    r.wall->setLayer(20);
    v = VectorOperator::getBallVelocity(0.5f, {3, 4, 0}, {0, 0, 0}, all, 50, given, hitCollider, 0,
                                        0);
    expectNear(v, {-5, 0, 0}, 1e-3f);
    // Side spin turns the bounce about the vertical, keeping its speed.
    v = VectorOperator::getBallVelocity(0.5f, {5, 0, 0}, {0, 0, 0}, all, 50, given, hitCollider, 0,
                                        90);
    expectNear(v, engine::angleAxis(90, engine::axis::up) * Vec3(-5, 0, 0), 1e-3f);
    engine::layers::reset();
}

TEST(Geometry, BallHittingAnotherBallPassesOnWhatItLoses) {
    Scene s;
    engine::PhysicsWorld physics(s.e);
    auto* other = s.e.createObject("ball");
    other->transform().setPosition({5, 0, 0.5f});  // a little to the side of the path
    other->addComponent<engine::Rigidbody>()->isKinematic = true;
    other->addComponent<engine::SphereCollider>()->radius = 0.5f;
    Vec3 given{0};
    engine::Collider* hitCollider = nullptr;
    const Vec3 v0{10, 0, 0};
    const Vec3 v = VectorOperator::getBallVelocity(0.5f, v0, {0, 0, 0}, engine::layers::kAll, 50,
                                                   given, hitCollider, 0, 0);
    ASSERT_EQ(hitCollider, other->getComponent<engine::SphereCollider>());
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_LT(glm::length(v), 10.0f) << "slides off along the tangent, slower";
    EXPECT_GT(v.x, 0) << "still forward, glancing";
    EXPECT_NEAR(glm::length(given), glm::distance(v, v0), 1e-3f)
        << "the hit ball gets the speed the moving one lost";
    EXPECT_GT(given.x, 0) << "pushed away from the moving ball";
    EXPECT_NEAR(given.y, 0, 1e-4f);
}

}  // namespace

// ---- the world's own meshes -------------------------------------------------------------

#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "game/world/WorldMeshes.h"

namespace {

// A coin is drawn with its back faces culled: every triangle of each of its meshes must face
// away from the coin's middle, with vertex normals on the same side, or a face goes missing
// (or is lit as if it looked the other way) as the coin spins.
TEST(WorldMeshes, EveryCoinFaceLooksOutwardsAndIsLitThatWay) {
    engine::ResourceStore store(WINGSUIT_CONTENT_DIR);
    world::addWorldMeshes(store);
    for (const char* name : {"Meshes/Coin", "Meshes/CoinMid", "Meshes/CoinFar"}) {
        SCOPED_TRACE(name);
        const auto mesh = store.load<engine::Mesh>(name);
        ASSERT_TRUE(mesh);
        const auto& p = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& idx = mesh->indices();
        ASSERT_FALSE(idx.empty());
        int inwards = 0, litWrong = 0;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vec3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
            const Vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-6f) continue;
            if (glm::dot(face, (a + b + c) / 3.0f) <= 0) ++inwards;
            for (int k = 0; k < 3; ++k)
                if (glm::dot(n[idx[i + k]], face) <= 0) ++litWrong;
        }
        EXPECT_EQ(inwards, 0);
        EXPECT_EQ(litWrong, 0);
    }
}

}  // namespace
