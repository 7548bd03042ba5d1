/*
 * Builds the aviator's ragdoll once, in awake, from a table of limbs sized for a 4.5-unit, 70 kg
 * body and scaled by height and totalMass. Both fields are read only there, so a later change to
 * them leaves the built ragdoll as it was. The result is kept in a handle that ragdoll() hands
 * out, null until awake has run.
 */
#include "game/world/AviatorRagdoll.h"

#include "engine/core/Layers.h"
#include "engine/physics/Ragdoll.h"

void AviatorRagdoll::awake() {
    using Limb = engine::RagdollLimb;
    const float k = height / 4.5f;  // the limb sizes below are for a 4.5-unit aviator
    auto limb = [&](const char* name, const char* parent, Limb::Shape shape, float radius,
                    float mass, float swing, float twist) {
        Limb l;
        l.name = name;
        l.parent = parent;
        l.shape = shape;
        l.radius = radius * k;
        // At the default 70 the table's masses pass through unchanged; a totalMass of 35 would
        // make the hips' 12 a 6.
        l.mass = mass * totalMass / 70.0f;
        l.swing1 = l.swing2 = swing;
        l.twist = twist;
        return l;
    };
    engine::RagdollDef def;
    def.layer = engine::layers::nameToLayer("Ragdoll");
    def.kinematic = true;
    def.collidersEnabled = false;
    // Each parent is listed before the limbs that hang on it; keep that order when adding one.
    def.limbs = {
        limb("Hips", "", Limb::Shape::Box, 0.3f, 12, 0, 0),
        limb("Spine", "Hips", Limb::Shape::Capsule, 0.28f, 8, 20, 10),
        limb("Chest", "Spine", Limb::Shape::Capsule, 0.32f, 12, 20, 10),
        limb("Head", "Chest", Limb::Shape::Sphere, 0.3f, 5, 35, 30),
        limb("UpperArmL", "Chest", Limb::Shape::Capsule, 0.14f, 3, 70, 40),
        limb("LowerArmL", "UpperArmL", Limb::Shape::Capsule, 0.12f, 2, 60, 20),
        limb("HandL", "LowerArmL", Limb::Shape::Sphere, 0.12f, 1, 30, 20),
        limb("UpperArmR", "Chest", Limb::Shape::Capsule, 0.14f, 3, 70, 40),
        limb("LowerArmR", "UpperArmR", Limb::Shape::Capsule, 0.12f, 2, 60, 20),
        limb("HandR", "LowerArmR", Limb::Shape::Sphere, 0.12f, 1, 30, 20),
        limb("UpperLegL", "Hips", Limb::Shape::Capsule, 0.18f, 7, 45, 20),
        limb("LowerLegL", "UpperLegL", Limb::Shape::Capsule, 0.15f, 4, 60, 10),
        limb("UpperLegR", "Hips", Limb::Shape::Capsule, 0.18f, 7, 45, 20),
        limb("LowerLegR", "UpperLegR", Limb::Shape::Capsule, 0.15f, 4, 60, 10),
    };
    ragdoll_ = engine::Ragdoll::build(transform(), def);
}
