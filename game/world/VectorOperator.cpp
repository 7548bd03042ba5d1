/*
 * Does the game's geometry by projecting offsets onto axes. getLocalPosition turns a world point
 * into distances along a transform's axes, and the box and cylinder tests compare those distances
 * with the shape's extents; box against box comes down to corners and centres put through the same
 * sphereInCube. The ray, axis and plane functions share project(), which accepts axes of other
 * than unit length. No state is kept here between calls: the placing functions work on the
 * transforms and vectors handed to them.
 */
#include "game/world/VectorOperator.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

using engine::Transform;
using engine::Vec3;

namespace {

Vec3 normalised(const Vec3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}

// v projected onto `axis`; an axis of zero length is absent and gives zero.
Vec3 project(const Vec3& v, const Vec3& axis) {
    const float sq = glm::dot(axis, axis);
    if (sq < FLT_MIN) return Vec3(0);
    // Dividing by the squared length removes the axis's own length: (3, 4, 0) on (2, 0, 0) gives 6
    // / 4 × (2, 0, 0) = (3, 0, 0).
    return axis * (glm::dot(v, axis) / sq);
}

Vec3 halfScale(const Transform& cube) {
    return cube.lossyScale() * 0.5f;
}

bool pointInCube(const Vec3& p, const Transform& cube) {
    return VectorOperator::sphereInCube(p, 0.0f, cube);
}

}  // namespace

Vec3 VectorOperator::getLocalPosition(const Transform& parent, const Vec3& wordPosition) {
    const Vec3 d = wordPosition - parent.position();
    // The axes are perpendicular unit vectors, so three dot products undo the rotation and
    // getWordPosition restores the same point.
    return {glm::dot(d, parent.right()), glm::dot(d, parent.up()), glm::dot(d, parent.forward())};
}

Vec3 VectorOperator::getWordPosition(const Transform& parent, const Vec3& localPosition) {
    return parent.position() + localPosition.x * parent.right() + localPosition.y * parent.up() +
           localPosition.z * parent.forward();
}

Vec3 VectorOperator::getCameraCentrPoint(const engine::Camera& cam) {
    const auto w = static_cast<float>(engine::screen::width());
    const auto h = static_cast<float>(engine::screen::height());
    const engine::Vec4& v = cam.viewport;
    // The viewport holds fractions of the screen, corner in x, y and size in z, w: (0.5, 0, 0.5,
    // 1) on 1920 × 1080 has its centre at (1440, 540).
    return {(v.x + v.z / 2) * w, (v.y + v.w / 2) * h, 0};
}

bool VectorOperator::checkCameraSreen(const engine::Camera& cam) {
    const Vec3 c = getCameraCentrPoint(cam);
    const engine::Vec2 m = engine::Input::mousePosition();
    const engine::Vec4& v = cam.viewport;
    return std::abs(c.x - m.x) <= v.z / 2 * static_cast<float>(engine::screen::width()) &&
           std::abs(c.y - m.y) <= v.w / 2 * static_cast<float>(engine::screen::height());
}

Vec3 VectorOperator::getRayNormal(const engine::Ray& ray, const Vec3& point) {
    const Vec3 d = point - ray.origin;
    return d - project(d, ray.direction);
}

float VectorOperator::getRayDistance(const engine::Ray& ray, const Vec3& point) {
    return glm::length(getRayNormal(ray, point));
}

Vec3 VectorOperator::getRayPoint(const engine::Ray& ray, const Vec3& point) {
    // The projection is not clamped, so a point behind the origin gets a foot behind it too.
    return ray.origin + project(point - ray.origin, ray.direction);
}

Vec3 VectorOperator::getProjectPointOnAxis(const Vec3& point, const Vec3& pointOnAxis,
                                           const Vec3& axis) {
    return pointOnAxis + project(point - pointOnAxis, axis);
}

Vec3 VectorOperator::getProjectPointOnPlane(const Vec3& point, const Vec3& pointOnPlane,
                                            const Vec3& planeNormal) {
    return point - project(point - pointOnPlane, planeNormal);
}

Vec3 VectorOperator::getPerpendicularVectorVector(const Vec3& current, const Vec3& normal) {
    return current - project(current, normal);
}

Vec3 VectorOperator::getPerpendicularXZ(const Vec3& normal) {
    // Its dot product with the normal is zero whatever normal.y is; a vertical normal gives the
    // zero vector.
    return {-normal.z, 0, normal.x};
}

Vec3 VectorOperator::getProjectXZ(const Vec3& currentVector, bool saveLength) {
    const Vec3 flat{currentVector.x, 0, currentVector.z};
    if (!saveLength) return flat;
    // The lost height is returned as horizontal length: (3, 4, 0) becomes (5, 0, 0), not (3, 0,
    // 0).
    return normalised(flat) * glm::length(currentVector);
}

Vec3 VectorOperator::getVectorSqale(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}

bool VectorOperator::sphereInCube(const Vec3& point, float radius, const Transform& cube) {
    const Vec3 l = getLocalPosition(cube, point);
    const Vec3 h = halfScale(cube);
    // Adding the radius demands that the whole sphere fits, faces included; a radius above any
    // half extent can never pass.
    return std::abs(l.x) + radius <= h.x && std::abs(l.y) + radius <= h.y &&
           std::abs(l.z) + radius <= h.z;
}

bool VectorOperator::sphereCheckCube(const Vec3& point, float radius, const Transform& cube) {
    // A negative radius turns the fit test into a reach test: with a half extent of 2 and radius
    // 1, the centre may be up to 3 away along that axis.
    return sphereInCube(point, -radius, cube);
}

namespace {

// First test of both box operations: the centres are further apart than the half diagonals
// can bridge.
bool tooFarApart(const Transform& a, const Transform& b) {
    const float reach = glm::length(halfScale(a)) + glm::length(halfScale(b));
    // Compares the spheres around the two boxes, so turning a box cannot invalidate the rejection.
    // Two unit cubes reach 0.87 + 0.87 = 1.73 at most.
    return glm::distance(a.position(), b.position()) > reach;
}

bool anyCornerInside(const Transform& of, const Transform& in) {
    const auto p = VectorOperator::getCubePoints(of);
    // Each pair is two diagonally opposite corners in getCubePoints' order; the pairing affects
    // only how soon a hit is found.
    for (const auto& [i, j] : {std::pair{0, 6}, {1, 7}, {3, 5}, {2, 4}})
        if (pointInCube(p[static_cast<std::size_t>(i)], in) ||
            pointInCube(p[static_cast<std::size_t>(j)], in))
            return true;
    return false;
}

bool allCornersInside(const Transform& of, const Transform& in) {
    // A box is convex, so eight corners inside mean that the whole of it is inside.
    for (const Vec3& p : VectorOperator::getCubePoints(of))
        if (!pointInCube(p, in)) return false;
    return true;
}

}  // namespace

bool VectorOperator::cubeCheckCube(const Transform& cube1, const Transform& cube2) {
    if (tooFarApart(cube1, cube2)) return false;
    // The centre tests catch boxes crossing like a plus sign, such as 10 × 1 × 1 and 1 × 10 × 1 at
    // one position, where neither has a corner in the other.
    return anyCornerInside(cube1, cube2) || anyCornerInside(cube2, cube1) ||
           pointInCube(cube1.position(), cube2) || pointInCube(cube2.position(), cube1);
}

bool VectorOperator::cubeInCube(const Transform& cube1, const Transform& cube2) {
    if (tooFarApart(cube1, cube2)) return false;
    // Either box may be the inner one, so the order of the arguments does not matter.
    return allCornersInside(cube1, cube2) || allCornersInside(cube2, cube1);
}

float VectorOperator::localCylindricalAngle(const Transform& Parent, const Vec3& Child) {
    // A point at the parent's position gives a zero direction, whose cosine of 0 comes out as 90
    // degrees.
    const Vec3 u = normalised(Child - Parent.position());
    // Clamped: a point straight ahead can give a dot product a hair above 1 in floating point,
    // and its angle is 0, not a NaN.
    const float cosine = std::clamp(glm::dot(u, Parent.forward()), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 57.29578f;
    // The sign tells above from below, not left from right: points straight to either side both
    // give 90, while one straight down gives -90.
    return glm::dot(u, Parent.up()) < 0 ? -angle : angle;
}

Vec3 VectorOperator::localCylindricalPosition(const Transform& Parent, const Vec3& Child) {
    const Vec3 l = getLocalPosition(Parent, Child);
    // The height goes in z and the angle in y, which is the order sphereInCylindr reads them in.
    return {std::sqrt(l.x * l.x + l.z * l.z), localCylindricalAngle(Parent, Child), l.y};
}

bool VectorOperator::pointInAngle(const Vec3& point, const Transform& cylindr, float min_angle,
                                  float max_angle) {
    const float a = localCylindricalAngle(cylindr, point);
    return min_angle <= a && a <= max_angle;
}

bool VectorOperator::sphereInCylindr(const Vec3& point, float radius, const Transform& cylindr,
                                     float min_angle, float max_angle) {
    // The angle is tested for the centre alone; the radius does not widen the range.
    return pointInAngle(point, cylindr, min_angle, max_angle) &&
           sphereInCylindr(point, radius, cylindr);
}

bool VectorOperator::sphereInCylindr(const Vec3& point, float radius, const Transform& cylindr) {
    const Vec3 c = localCylindricalPosition(cylindr, point);
    const Vec3 s = cylindr.lossyScale();
    // Subtracting the radius accepts a sphere that merely touches. With scale.x 4, scale.y 3 and
    // radius 1, the centre may be 3 from the axis and 4 up or down.
    return c.x - radius <= s.x / 2 && std::abs(c.z) - radius <= s.y;
}

void VectorOperator::KeepInCube(const Transform& cube, float radius, Transform& sphere) {
    if (sphereInCube(sphere.position(), radius, cube)) return;
    // Measured once, before any move: the x and z corrections act along perpendicular axes, so the
    // first leaves the second's distance valid.
    const Vec3 l = getLocalPosition(cube, sphere.position());
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(l.x),
                  static_cast<double>(l.y), static_cast<double>(l.z));
    engine::log::warning(std::string("_ballLocalPosition ") + text);
    const Vec3 own = cube.localScale();
    // Along one axis: the overlap past the far face, else past the near face.
    const auto correct = [&](float x, float size, const Vec3& axis) {
        // For size 10, radius 1 and x = 4.5 the overlap is 4.5 + 1 - 5 = 0.5, so the shift is -0.5
        // times the axis.
        float c = x + radius - size / 2;
        if (c > 0) {
            sphere.translate(-c * axis);
            return;
        }
        c = x - radius + size / 2;
        if (c < 0) sphere.translate(-c * axis);
    };
    correct(l.x, own.x, cube.right());
    correct(l.z, own.z, cube.forward());
}

void VectorOperator::MoveBallInQuad(const Transform& cube, float radius, const Vec3& hitPoint,
                                    Vec3& position) {
    if (sphereInCube(hitPoint, radius, cube)) {
        position = hitPoint;
        return;
    }
    const Vec3 l = getLocalPosition(cube, hitPoint);
    const Vec3 own = cube.localScale();
    // The hit is beyond a z edge but within the x range, so the ball slides along that edge. For
    // an unturned cube of size 10 at the origin and radius 1, a hit at x = 2, z = 9 gives x = 2, z
    // = 4; y keeps its value.
    if (std::abs(l.x) <= own.x / 2 - radius) {
        const float z = own.z / 2 - radius;
        position.x = hitPoint.x;
        position.z = getWordPosition(cube, {0, 0, l.z > 0 ? z : -z}).z;
    } else if (std::abs(l.z) <= own.z / 2 - radius) {
        // Past a corner neither branch runs and position stays as it was.
        const float x = own.x / 2 - radius;
        position.x = getWordPosition(cube, {l.x > 0 ? x : -x, 0, 0}).x;
        position.z = hitPoint.z;
    }
}

void VectorOperator::keepToFace(Transform& objectTokeep, Transform& keeper, Vec3& normal,
                                Vec3& point, const Vec3& wallNormal, const Vec3& wallPoint,
                                const Vec3& wordUp) {
    // The keeper must take the surface pose before the object is attached, since the offset held
    // at that moment is what gets carried to the wall.
    keeper.setPosition(point);
    keeper.lookAt(point + normal, wordUp);
    // Remembered because attaching to the keeper replaces it; it is put back once the move is
    // done.
    Transform* parent = objectTokeep.parent();
    objectTokeep.setParent(&keeper, true);
    keeper.setPosition(wallPoint);
    keeper.lookAt(wallPoint - wallNormal, wordUp);
    objectTokeep.setParent(parent, true);
    point = wallPoint;
    // These now match the keeper's last pose, so a following call can start from them.
    normal = -wallNormal;
}

std::array<Vec3, 8> VectorOperator::getCubePoints(const Transform& cube) {
    const Vec3 h = halfScale(cube);
    const Vec3 c = cube.position(), r = cube.right(), u = cube.up(), f = cube.forward();
    // Corners 0 to 3 go round the +forward face and i + 4 lies behind i; anyCornerInside and the
    // edge table depend on this numbering.
    const auto at = [&](float a, float b, float d) { return c + a * r + b * u + d * f; };
    return {at(h.x, h.y, h.z),  at(-h.x, h.y, h.z),  at(-h.x, -h.y, h.z),  at(h.x, -h.y, h.z),
            at(h.x, h.y, -h.z), at(-h.x, h.y, -h.z), at(-h.x, -h.y, -h.z), at(h.x, -h.y, -h.z)};
}

void VectorOperator::DrawGizmosCube(const Transform& cube) {
    if (!engine::PhysicsWorld::exists()) return;
    auto& physics = engine::PhysicsWorld::current();  // it keeps the lines only while shown
    // Four edges of the +forward face, four of the opposite face, then the four joining i to i +
    // 4.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const auto p = getCubePoints(cube);
    for (const auto& e : kEdges)
        physics.drawLine(p[static_cast<std::size_t>(e[0])], p[static_cast<std::size_t>(e[1])],
                         {1.0f, 1.0f, 1.0f, 1.0f});
}
