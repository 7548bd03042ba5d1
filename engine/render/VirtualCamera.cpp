/*
 * Views and brains sit in lists of enabled objects, and the last view in its list is the one
 * shown. A brain compares that view with live_, the one it followed last: a change captures the
 * camera's present pose, and later steps move from that fixed start toward the view's current
 * placement. Steps come from stepAll, or from lateUpdate while there is no current renderer.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"

namespace engine {

void VirtualCamera::onEnable() {
    // Re-enabling moves a view to the back: the back of the list is the active one.
    detail::Enabled<VirtualCamera>::remove(this);
    detail::Enabled<VirtualCamera>::add(this);
}
void VirtualCamera::onDisable() {
    detail::Enabled<VirtualCamera>::remove(this);
}
VirtualCamera* VirtualCamera::active() {
    const auto& l = detail::Enabled<VirtualCamera>::list();
    return l.empty() ? nullptr : l.back();
}
const std::vector<VirtualCamera*>& VirtualCamera::allEnabled() {
    return detail::Enabled<VirtualCamera>::list();
}

void VirtualCamera::place() {
    if (Transform* f = follow.get()) transform().setPosition(f->position() + followOffset);
    if (Transform* l = lookAt.get()) {
        const Vec3 d = l->position() - transform().position();
        // A target at the view's own position gives no direction, so the old rotation stays. The
        // limit is on the squared distance: 1e-12 means 1e-6 units.
        if (glm::dot(d, d) > 1e-12f) transform().setRotation(lookRotation(d, axis::up));
    }
}

void CameraBrain::onEnable() {
    detail::Enabled<CameraBrain>::add(this);
}
void CameraBrain::onDisable() {
    detail::Enabled<CameraBrain>::remove(this);
}
void CameraBrain::lateUpdate() {
    if (!Renderer::current()) step();
}

void CameraBrain::stepAll() {
    for (VirtualCamera* v : VirtualCamera::allEnabled()) v->place();
    // Copied, so a brain that is enabled or disabled during the loop cannot invalidate the
    // iteration.
    const auto brains = detail::Enabled<CameraBrain>::list();
    for (CameraBrain* b : brains) b->step();
}

void CameraBrain::step() {
    VirtualCamera* v = VirtualCamera::active();
    Camera* cam = getComponent<Camera>();
    if (!v) {
        // With live_ empty, the next view counts as the first and is cut to.
        live_.reset();
        return;
    }
    const std::int64_t frame = engine().time().frameCount();
    // A second step in the same frame must not advance the blend again.
    const bool newFrame = frame != lastFrame_;
    lastFrame_ = frame;
    Transform& t = transform();
    if (v != live_.get()) {
        // A cut for the first view and for a view that asks for one, to it or away from it; a
        // blend from where the camera is now otherwise.
        const VirtualCamera* was = live_.get();
        blendFrom_ = was && blendTime > 0 && !v->cut && !was->cut;
        blendT_ = blendFrom_ ? 0.0f : 1.0f;
        // If a blend is interrupted, this is the half-blended pose, so the new one starts without
        // a jump.
        fromPos_ = t.position();
        fromRot_ = t.rotation();
        fromFov_ = cam ? cam->fieldOfView : v->fieldOfView;
        live_ = v;
    } else if (blendFrom_ && newFrame) {
        blendT_ = std::min(1.0f, blendT_ + engine().time().unscaledDeltaTime() / blendTime);
    }
    v->place();
    const Vec3 p = v->transform().position();
    const Quat r = v->transform().rotation();
    if (blendFrom_ && blendT_ < 1.0f) {
        // Smoothstep eases both ends: a blendT_ of 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives
        // 0.5.
        const float s = blendT_ * blendT_ * (3 - 2 * blendT_);
        t.setPosition(lerp(fromPos_, p, s));
        t.setRotation(slerp(fromRot_, r, s));
        if (cam) cam->fieldOfView = lerp(fromFov_, v->fieldOfView, s);
    } else {
        t.setPosition(p);
        t.setRotation(r);
        if (cam) cam->fieldOfView = v->fieldOfView;
    }
}

}  // namespace engine
