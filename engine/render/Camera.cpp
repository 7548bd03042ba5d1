/*
 * Chooses which camera counts as main or current and converts between world and screen positions.
 * Enabled cameras stand in a shared registry that main() searches, while the renderer reports the
 * one being drawn through setCurrent() and setLastDrawn(). The matrices and the screen conversions
 * share pixelRect() and aspect(), so a change to the viewport reaches them together.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {
namespace {
Camera* gCurrent = nullptr;
Handle<Camera> gLastDrawn;
}  // namespace

void Camera::onEnable() {
    detail::Enabled<Camera>::add(this);
}
void Camera::onDisable() {
    detail::Enabled<Camera>::remove(this);
    // gCurrent is a plain pointer, so it must not outlast the camera's enabled time; gLastDrawn is
    // a handle that current() checks on use.
    if (gCurrent == this) gCurrent = nullptr;
}

const std::vector<Camera*>& Camera::allEnabled() {
    return detail::Enabled<Camera>::list();
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera in the list when depths are equal.
    for (Camera* c : allEnabled())
        if (c->isMain && (!best || c->depth < best->depth)) best = c;
    if (!best)
        for (Camera* c : allEnabled())
            if (!best || c->depth < best->depth) best = c;
    return best;
}

Camera* Camera::current() {
    if (gCurrent) return gCurrent;
    Camera* last = gLastDrawn.get();
    return last && last->isActiveAndEnabled() ? last : nullptr;
}

void Camera::setCurrent(Camera* c) {
    gCurrent = c;
}
void Camera::setLastDrawn(Camera* c) {
    gLastDrawn = c;
}

Vec4 Camera::pixelRect() const {
    const auto w = static_cast<float>(screen::width()), h = static_cast<float>(screen::height());
    return {viewport.x * w, viewport.y * h, viewport.z * w, viewport.w * h};
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    // A viewport without height, as in a minimised window, gives 1 instead of a division by zero.
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    // The game's space is left-handed (z forward); OpenGL's eye space looks down -z. Mirroring
    // z after the inverse placement hands the scene over (which also mirrors triangle winding).
    const Transform& t = transform();
    Mat4 inv = glm::mat4_cast(glm::inverse(t.rotation()));
    // The inverse of "rotate, then move" is "move back, then rotate back". The object's scale is
    // left out, so it cannot distort the view.
    inv = inv * glm::translate(Mat4(1), -t.position());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * inv;
}

Mat4 Camera::projectionMatrix() const {
    return projectionMatrix(farClip);
}

Mat4 Camera::projectionMatrix(float farOverride) const {
    return glm::perspective(fieldOfView * kDegToRad, aspect(), nearClip, farOverride);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    const Transform& t = transform();
    const float dist = glm::dot(world - t.position(), t.forward());
    const Vec4 r = pixelRect();
    // The point lies in the camera's own plane, where the division has no result; the viewport's
    // centre stands in.
    if (std::abs(clip.w) < 1e-12f) return {r.x + r.z * 0.5f, r.y + r.w * 0.5f, dist};
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Maps -1..1 to the viewport: in a full 1920 by 1080 screen, ndc (0, 0) lands on (960, 540).
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, dist};
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
    const Ray ray = screenPointToRay({s.x, s.y});
    const float along = glm::dot(ray.direction, transform().forward());
    // s.z is measured along the forward axis, not along the ray, so slanted rays must run further:
    // at 60 degrees off the axis, along is 0.5 and a depth of 10 needs 20 units.
    return ray.origin + ray.direction * (along > 1e-6f ? s.z / along : 0.0f);
}

Ray Camera::screenPointToRay(const Vec2& s) const {
    const Vec4 r = pixelRect();
    const float nx = r.z > 0 ? (s.x - r.x) / r.z * 2 - 1 : 0;
    const float ny = r.w > 0 ? (s.y - r.y) / r.w * 2 - 1 : 0;
    // Half the view's height at distance 1. With 60 degrees it is about 0.577, so the ray through
    // the top edge (ny = 1) rises 30 degrees.
    const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    const Transform& t = transform();
    const Vec3 dir = t.forward() + t.right() * (nx * tanHalf * aspect()) + t.up() * (ny * tanHalf);
    return {t.position(), glm::normalize(dir)};
}

}  // namespace engine
