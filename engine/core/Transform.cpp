/*
 * Derives world placement by walking the parent chain on each call, caching nothing, and stores
 * world values given by callers as parent-relative ones. Parent pointers and child lists are
 * changed together in setParent, which also takes the subtree into the new parent's scene and
 * switches it on or off when its active state changes.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

const LifeToken& Transform::lifeToken() const {
    return owner_.lifeToken();
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::mat4_cast(localRotation_);
    // Scaling the columns of the rotation matrix applies the scale before the rotation; the fourth
    // column then adds the position.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.0f);
    return m;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = localMatrix();
    // Each parent multiplies from the left, so the point passes through the nearest parent first
    // and the root last.
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f));
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Multiplies the scales axis by axis and ignores rotations, so it is exact only while turned
// children have evenly scaled parents. Scales (2,1,1) and (3,1,1) give (6,1,1).
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    touch();
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    // Takes the world point into the parent's space: under an unturned, unscaled parent at
    // (10,0,0), the point (12,0,0) is stored as (2,0,0).
    localPosition_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(p, 1.0f));
}

void Transform::setRotation(const Quat& q) {
    touch();
    if (!parent_) {
        localRotation_ = glm::normalize(q);
        return;
    }
    // World rotation is parent times local, so the local part is the parent's inverse times q.
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    setRotation(lookRotation(target - position(), worldUp));
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) {
        // Roots have no parent list, so their order comes from the scene; without a scene the
        // index is 0.
        if (Scene* s = owner_.scene()) {
            const auto roots = s->rootObjects();
            for (std::size_t i = 0; i < roots.size(); ++i)
                if (roots[i] == &owner_) return i;
        }
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<std::size_t>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& ch = parent_->children_;
    std::erase(ch, this);
    // The index counts the list after removal: moving A to 1 in A, B, C gives B, A, C. An index
    // past the end appends.
    ch.insert(ch.begin() + static_cast<std::ptrdiff_t>(std::min(index, ch.size())), this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Takes the first child with a matching name at each level and never goes back to try a later one
// of the same name. An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // Must stop here: npos + 1 wraps to 0, so the path would not get shorter and the same name
        // would be sought again one level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    assert(!(parent && parent->isChildOf(this)) &&
           "setParent: an object cannot become a child of itself or of its own child");
    // Also refuses a cycle when asserts are compiled out, as the walks up the parent chain would
    // never end. Setting the same parent again keeps the sibling order.
    if (parent == parent_ || (parent && parent->isChildOf(this))) return;
    // The active state and world placement must be read before parent_ changes, because all of
    // them depend on the old chain.
    const bool wasActive = owner_.activeInHierarchy();
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    touch();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. An
        // axis where the parent is 0 keeps the world value, which avoids a division by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // A subtree follows its root into the root's scene.
    Scene* target = parent_ ? parent_->owner_.scene() : owner_.scene();
    if (target && target != owner_.scene()) owner_.engine().scenes().moveTree(owner_, *target);
    // Compared only after parent, placement and scene are settled, so activation works on the
    // finished hierarchy.
    const bool nowActive = owner_.activeInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive)
            owner_.engine().activateTree(owner_);
        else
            owner_.engine().deactivateTree(owner_);
    }
}

}  // namespace engine
