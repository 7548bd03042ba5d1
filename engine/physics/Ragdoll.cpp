/*
 * Builds a ragdoll onto an existing hierarchy of transforms and then controls it as a whole.
 * humanoid() yields a definition scaled to a height and a mass. build() looks up each limb, works
 * out which way its bone runs in the limb's own space, adds collider, body and joint, then binds
 * leftover joints and switches off collisions between limbs unless they are wanted. The later
 * setters go through the handles stored by build() and pass over empty ones.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A name with a slash is resolved as a path from root. A plain name is searched depth first,
// starting with root itself, and the first match wins, so a duplicate name further on is never
// reached.
Transform* findBelow(Transform& root, const std::string& name) {
    if (name.find('/') != std::string::npos) return root.find(name);
    std::function<Transform*(Transform&)> walk = [&](Transform& t) -> Transform* {
        if (t.object().name() == name) return &t;
        for (Transform* c : t.children())
            if (Transform* f = walk(*c)) return f;
        return nullptr;
    };
    return walk(root);
}

// Index of the largest component by magnitude; ties go to x, then y. (0.2, -0.9, 0.4) gives 1.
int dominantAxis(const Vec3& v) {
    const Vec3 a = glm::abs(v);
    if (a.x >= a.y && a.x >= a.z) return 0;
    return a.y >= a.z ? 1 : 2;
}

}  // namespace

RagdollDef RagdollDef::humanoid(float h, float totalMass) {
    using S = RagdollLimb::Shape;
    struct Row {
        const char* name;
        const char* parent;
        S shape;
        float radius, length, mass, swing1, swing2, twist;
    };
    // Radii and end-limb lengths as fractions of the height; masses as fractions of the total.
    static const Row rows[] = {
        {"Hips", "", S::Capsule, 0.070f, 0, 0.15f, 0, 0, 0},
        {"Spine", "Hips", S::Capsule, 0.065f, 0, 0.12f, 20, 20, 15},
        {"Chest", "Spine", S::Capsule, 0.075f, 0, 0.17f, 20, 20, 15},
        {"Neck", "Chest", S::Capsule, 0.025f, 0, 0.02f, 30, 30, 20},
        {"Head", "Neck", S::Sphere, 0.055f, 0, 0.07f, 35, 35, 30},
        {"LeftUpperArm", "Chest", S::Capsule, 0.028f, 0, 0.03f, 80, 80, 45},
        {"LeftLowerArm", "LeftUpperArm", S::Capsule, 0.024f, 0, 0.02f, 70, 10, 10},
        {"LeftHand", "LeftLowerArm", S::Capsule, 0.022f, 0.09f, 0.01f, 40, 40, 20},
        {"RightUpperArm", "Chest", S::Capsule, 0.028f, 0, 0.03f, 80, 80, 45},
        {"RightLowerArm", "RightUpperArm", S::Capsule, 0.024f, 0, 0.02f, 70, 10, 10},
        {"RightHand", "RightLowerArm", S::Capsule, 0.022f, 0.09f, 0.01f, 40, 40, 20},
        {"LeftUpperLeg", "Hips", S::Capsule, 0.045f, 0, 0.10f, 60, 30, 20},
        {"LeftLowerLeg", "LeftUpperLeg", S::Capsule, 0.035f, 0.25f, 0.06f, 70, 5, 5},
        {"RightUpperLeg", "Hips", S::Capsule, 0.045f, 0, 0.10f, 60, 30, 20},
        {"RightLowerLeg", "RightUpperLeg", S::Capsule, 0.035f, 0.25f, 0.06f, 70, 5, 5},
    };
    // The mass fractions add up to 0.97, not 1, so they are divided by their sum to make the limbs
    // weigh totalMass together. With 70 kg the hips get 0.15 / 0.97 * 70, about 10.8 kg.
    float sum = 0;
    for (const Row& r : rows) sum += r.mass;
    RagdollDef def;
    for (const Row& r : rows) {
        RagdollLimb l;
        l.name = r.name;
        l.parent = r.parent;
        l.shape = r.shape;
        l.radius = r.radius * h;
        // A zero stays zero and tells build() to measure the bone itself. Hands and lower legs
        // have no limb below them to measure to, so they carry a length: a hand at height 4.5 is
        // 0.405 long.
        l.length = r.length * h;
        l.mass = r.mass / sum * totalMass;
        l.swing1 = r.swing1;
        l.swing2 = r.swing2;
        l.twist = r.twist;
        def.limbs.push_back(l);
    }
    return def;
}

// Limb index i is shared by def.limbs, found and bodies, with null entries for limbs that are
// missing. The component's own lists have no such gaps, so their indices can differ from the
// definition's.
Ragdoll* Ragdoll::build(Transform& root, const RagdollDef& def) {
    const std::size_t n = def.limbs.size();
    std::vector<Transform*> found(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        found[i] = findBelow(root, def.limbs[i].name);
        if (!found[i])
            log::warning("physics: ragdoll below '" + root.object().name() + "' has no limb '" +
                         def.limbs[i].name + "'");
    }
    auto indexOf = [&](const std::string& name) -> int {
        for (std::size_t i = 0; i < n; ++i)
            if (def.limbs[i].name == name) return static_cast<int>(i);
        return -1;
    };
    // The nearest listed ancestor that exists.
    auto parentOf = [&](std::size_t i) -> int {
        // With Neck missing, Head climbs past it and hangs from Chest. The guard ends the climb
        // after n steps, so parent names that form a loop cannot hang the build.
        int p = indexOf(def.limbs[i].parent);
        for (int guard = 0; p >= 0 && !found[p] && guard < int(n); ++guard)
            p = indexOf(def.limbs[p].parent);
        return p >= 0 && found[p] ? p : -1;
    };

    Ragdoll* rag = root.object().addComponent<Ragdoll>();
    std::vector<Rigidbody*> bodies(n, nullptr);
    std::vector<Collider*> cols;
    for (std::size_t i = 0; i < n; ++i) {
        Transform* t = found[i];
        if (!t) continue;
        const RagdollLimb& limb = def.limbs[i];
        Object& o = t->object();
        if (def.layer >= 0) o.setLayer(def.layer);

        // The bone: towards the first limb hanging from this one, else on from the parent.
        Vec3 bone(0);
        for (std::size_t k = 0; k < n; ++k)
            if (found[k] && k != i && parentOf(k) == int(i)) {
                // Measured in the limb's local space, the same units as radius and length, so a
                // scaled figure needs no correction.
                bone = t->inverseTransformPoint(found[k]->position());
                break;
            }
        float length = limb.length;
        if (glm::length(bone) > 1e-5f) {
            // A length given in the definition wins; the child then only supplies the direction.
            if (length <= 0) length = glm::length(bone);
        } else if (const int p = parentOf(i); p >= 0) {
            // With no limb below, the bone carries on in the direction from the parent to this
            // limb. Its length stays as defined, possibly 0.
            bone = t->inverseTransformDirection(t->position() - found[p]->position());
            if (glm::length(bone) < 1e-5f) bone = Vec3(0, 1, 0);
        } else {
            bone = Vec3(0, 1, 0);
        }
        const Vec3 dir = glm::normalize(bone);
        // Colliders here are aligned to a local axis, so the bone is snapped to the nearest one. A
        // direction of (0.1, -0.98, 0.17) gives axis 1, sign -1 and along (0, -1, 0).
        const int axisIndex = dominantAxis(dir);
        const float sign = dir[axisIndex] < 0 ? -1.0f : 1.0f;
        Vec3 along(0);
        along[axisIndex] = sign;

        Collider* col = nullptr;
        // The length is still 0 only for a limb with no child and no length of its own; a capsule
        // or box would have no extent there.
        if (limb.shape == RagdollLimb::Shape::Sphere || length <= 0) {
            auto* s = o.addComponent<SphereCollider>();
            s->radius = limb.radius;
            // The sphere is pushed along the bone by at most its radius, and by no more than half
            // the bone: radius 0.2 on a bone of 0.3 moves it 0.15.
            s->center = length > 0 ? along * std::min(limb.radius, length * 0.5f) : Vec3(0);
            col = s;
        } else if (limb.shape == RagdollLimb::Shape::Box) {
            auto* b = o.addComponent<BoxCollider>();
            // All three sides start at the thickness, then the one along the bone is replaced by
            // its length.
            b->size = Vec3(2 * limb.radius);
            b->size[axisIndex] = length;
            b->center = along * (length * 0.5f);
            col = b;
        } else {
            auto* c = o.addComponent<CapsuleCollider>();
            c->radius = limb.radius;
            // The height includes both round caps, so it cannot be less than 2 * radius. A bone of
            // 0.1 with radius 0.2 gets height 0.4, still centred 0.05 along the bone.
            c->height = std::max(length, 2 * limb.radius);
            c->direction = axisIndex;
            c->center = along * (length * 0.5f);
            col = c;
        }
        auto* body = o.addComponent<Rigidbody>();
        body->mass = limb.mass;
        body->isKinematic = def.kinematic;
        body->angularDrag = 0.3f;
        body->drag = 0.02f;
        bodies[i] = body;
        col->setEnabled(def.collidersEnabled);
        cols.push_back(col);
        // These three lists grow together, which is what lets body() use one index for names and
        // bodies. joints_ is shorter, as a limb without a parent has no joint.
        rag->names_.push_back(limb.name);
        rag->bodies_.emplace_back(body);
        rag->colliders_.emplace_back(col);

        const int p = parentOf(i);
        if (p >= 0) {
            auto* j = o.addComponent<RagdollJoint>();
            j->axis = along;
            j->swing1 = limb.swing1;
            j->swing2 = limb.swing2;
            j->twist = limb.twist;
            rag->joints_.emplace_back(j);
            // Parents come before children in most definitions; bind once the parent body exists.
            if (bodies[p]) j->setConnectedBody(bodies[p]);
        }
    }
    // Joints whose parent limb was listed after them.
    for (std::size_t i = 0; i < n; ++i) {
        if (!found[i]) continue;
        const int p = parentOf(i);
        if (p < 0) continue;
        // bodies[p] is set by now: parentOf() only returns limbs that were found, and each of
        // those got a body in the loop above.
        if (auto* j = found[i]->object().getComponent<RagdollJoint>(); j && !j->connectedBody)
            j->setConnectedBody(bodies[p]);
    }
    if (!def.selfCollision && PhysicsWorld::exists()) {
        auto& w = PhysicsWorld::current();
        // Each pair is visited once; 15 limbs make 105 pairs.
        for (std::size_t a = 0; a < cols.size(); ++a)
            for (std::size_t b = a + 1; b < cols.size(); ++b) w.ignoreCollision(*cols[a], *cols[b]);
    }
    return rag;
}

void Ragdoll::setKinematic(bool kinematic) {
    for (auto& b : bodies_)
        if (b) {
            b->setIsKinematic(kinematic);
            // A sleeping body would not be simulated after the switch, so it is woken.
            b->wakeUp();
        }
}

void Ragdoll::setCollidersEnabled(bool enabled) {
    for (auto& c : colliders_)
        if (c) c->setEnabled(enabled);
}

// Matches the name exactly as the definition spells it: a limb listed by the path "Hips/Spine"
// must be asked for by that path.
Rigidbody* Ragdoll::body(std::string_view limb) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == limb) return bodies_[i].get();
    return nullptr;
}

}  // namespace engine
