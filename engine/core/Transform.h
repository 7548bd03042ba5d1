// Placement of a scene object: parent-relative position, rotation and scale, ordered children,
// and the world placement derived from the parent chain. Every Object has exactly one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
  public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return owner_; }
    const LifeToken& lifeToken() const;

    // Parent-relative placement.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        touch();
    }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = euler(e);
        touch();
    }

    // World placement (derived; setting it writes the parent-relative values).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q) {
        setPosition(p);
        setRotation(q);
    }

    // World axes of this object.
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }
    Vec3 forward() const { return rotation() * axis::forward; }

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves and turns, in world space unless said otherwise.
    void translate(const Vec3& delta) { setPosition(position() + delta); }
    void rotateLocal(const Quat& q) { setLocalRotation(localRotation_ * q); }
    void rotateWorld(const Quat& q) { setRotation(q * rotation()); }
    void lookAt(const Vec3& target, const Vec3& worldUp = axis::up);

    // Hierarchy. Children are ordered; setParent appends to the new parent's children.
    // keepWorld: true keeps the world placement (parent-relative values change), false keeps
    // the parent-relative values (the world placement changes). nullptr makes it a root.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    Transform* root();
    bool isChildOf(const Transform* other) const;  // true also for other == this
    // Finds a descendant by a name path "A/B/C" relative to this transform (active or not).
    Transform* find(std::string_view path) const;

    // Grows whenever this transform or one of its parents is changed (placed, turned, scaled,
    // re-parented): equal stamps mean the world placement has not changed in between. For
    // code that mirrors placements elsewhere (the physics world's static colliders).
    std::uint64_t hierarchyStamp() const {
        std::uint64_t s = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
        return s;
    }

  private:
    void touch() { stamp_ = ++clock_; }
    static inline std::uint64_t clock_ = 0;
    std::uint64_t stamp_ = ++clock_;
    Object& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    friend class Object;
    friend class Engine;
    friend struct SceneIO;
};

}  // namespace engine
