// The aviator's stand-ins (the ghost and the replay figure) made from the real prefab: the
// whole look and none of the body (no collider, so zones, coins and the ground never see a
// ghost), the ghost see-through and shadowless, and a track sample putting the figure, its
// joints and its canopy where the flight had them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/ProcessState.h"
#include "game/flight/AviatorController.h"
#include "game/flight/AviatorFigure.h"
#include "game/flight/FlightTypes.h"
#include "game/flight/JointsPoseController.h"
#include "tests/support/Registered.h"

namespace {

// Each test gets its own engine, a physics world on it and an aviator made from the prefab.
// Physics is declared after the engine it is built on, so it is also destroyed before it.
struct Figures : ::testing::Test {
    engine::Engine e;
    engine::PhysicsWorld physics{e};
    engine::Object* aviator = nullptr;

    void SetUp() override {
        game::resetProcessState();
        // All three registrations come before the prefab is filtered and instantiated, because a
        // component type unknown by then would be missing from the aviator the figures are built
        // from.
        registerFlightTypes();
        engine::PhysicsWorld::registerTypes();
        engine::registerRenderTypes();
        engine::layers::define(9, "Player");
        auto prefab = e.resources().require<engine::JsonAsset>("Prefabs/Aviator");
        // The filter edits JSON in place, so it works on a copy and the prefab held by the
        // resources keeps its full component list.
        engine::JsonAsset copy;
        copy.json = prefab->json;
        copy.file = prefab->file;
        testsupport::keepRegistered(copy.json["object"]);
        aviator = e.instantiate(copy);
        ASSERT_TRUE(aviator);
        aviator->transform().setPosition({0, 300, 0});
        // Without this check the tests for a figure with no collider would also pass on an aviator
        // that never had one.
        ASSERT_TRUE(aviator->getComponent<engine::Collider>()) << "the aviator has its body";
    }
    void TearDown() override { game::resetProcessState(); }

    // Depth-first search that tries the given transform before its children and returns the first
    // match, or null when no name fits. With duplicate names the earliest in child order wins.
    static const engine::Transform* named(const engine::Transform& t, const std::string& name) {
        if (t.object().name() == name) return &t;
        for (const engine::Transform* c : t.children())
            if (const engine::Transform* f = named(*c, name)) return f;
        return nullptr;
    }
    static std::vector<engine::MeshRenderer*> renderers(const engine::Object& o) {
        return o.getComponentsInChildren<engine::MeshRenderer>(true);
    }
};

TEST_F(Figures, AGhostHasTheWholeLookSeeThroughAndNoBody) {
    AviatorFigure* ghost = AviatorFigure::build(*aviator, AviatorFigure::Look::Ghost, "Ghost");
    AviatorFigure* solid = AviatorFigure::build(*aviator, AviatorFigure::Look::Solid, "Figure");
    // Both figures are switched on and given one frame, so the checks see them after their
    // components have run.
    ghost->object().setActive(true);
    solid->object().setActive(true);
    e.runFrame(20'000);
    for (AviatorFigure* f : {ghost, solid}) {
        const engine::Object& o = f->object();
        EXPECT_TRUE(o.getComponentsInChildren<engine::Collider>(true).empty());
        EXPECT_TRUE(o.getComponentsInChildren<engine::Rigidbody>(true).empty());
        EXPECT_TRUE(o.getComponentsInChildren<AviatorController>(true).empty());
        EXPECT_TRUE(o.getComponentsInChildren<JointsPoseController>(true).empty());
        EXPECT_EQ(renderers(o).size(), renderers(*aviator).size()) << o.name();
    }
    for (const engine::MeshRenderer* r : renderers(ghost->object())) {
        ASSERT_TRUE(r->material) << r->object().name();
        EXPECT_TRUE(r->material->transparent) << r->object().name();
        EXPECT_LT(r->material->color().w, 1.0f) << r->object().name();
        EXPECT_FALSE(r->castShadows) << r->object().name();
    }
    // The aviator's own materials are untouched; the replay's figure wears them.
    for (const engine::MeshRenderer* r : renderers(*aviator))
        EXPECT_FALSE(r->material && r->material->transparent) << r->object().name();
    // Renderers are paired by index, which relies on both hierarchies listing them in the same
    // order. The size check above does not stop the test, so the loop is bounded by both lists.
    const auto mine = renderers(*aviator), its = renderers(solid->object());
    for (std::size_t i = 0; i < mine.size() && i < its.size(); ++i)
        EXPECT_EQ(its[i]->material, mine[i]->material);
    // The suit's membranes are stretched over the figure's own points, not the aviator's.
    for (const engine::MeshRenderer* r : renderers(ghost->object()))
        if (r->object().name() == "ArmWingL") {
            ASSERT_TRUE(r->mesh);
            EXPECT_GT(r->mesh->vertexCount(), 0u);
            // The conversion to Vec3 drops the fourth component and leaves the sphere's centre,
            // which must lie within 10 units of the ghost's root.
            const engine::Vec4 s = r->worldBoundingSphere();
            EXPECT_LT(glm::distance(engine::Vec3(s), ghost->transform().position()), 10.0f);
        }
}

TEST_F(Figures, ASamplePutsTheFigureItsJointsAndItsCanopyWhereTheFlightHadThem) {
    AviatorFigure* f = AviatorFigure::build(*aviator, AviatorFigure::Look::Ghost, "Ghost");
    f->object().setActive(true);
    const auto* pc = aviator->getComponent<JointsPoseController>();
    // The sample's rotations are matched to this list by index, so the count must be 16 before the
    // loops below rely on it.
    ASSERT_EQ(pc->Joints.size(), 16u);
    TrackSample s;
    s.position = {10, 250, 40};
    s.rotation = glm::angleAxis(0.5f, engine::Vec3(0, 1, 0));
    // Every joint gets a different turn, from 0 for joint 0 to 0.75 radians for joint 15, so
    // rotations handed to the wrong joints show up.
    for (std::size_t i = 0; i < 16; ++i)
        s.joints.push_back(glm::angleAxis(0.05f * static_cast<float>(i), engine::Vec3(1, 0, 0)));
    s.parachute = true;
    s.canopyScale = engine::Vec3(0.5f);
    f->pose(s);
    EXPECT_LT(glm::distance(f->transform().position(), s.position), 1e-4f);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::string name = pc->Joints[i]->object().name();
        const engine::Transform* j = named(f->transform(), name);
        ASSERT_TRUE(j) << name;
        // A quaternion and its negative are the same rotation, so the inner abs ignores the sign
        // and equal rotations give 1. A neighbour's rotation, 0.05 radians off, gives cos(0.025),
        // about 0.0003 short of 1 and well outside the tolerance.
        EXPECT_LT(std::abs(std::abs(glm::dot(j->localRotation(), s.joints[i])) - 1.0f), 1e-5f)
            << name;
    }
    // Counts canopy renderers that are enabled, so 1 means shown and 0 hidden.
    auto canopyShown = [&] {
        int on = 0;
        for (const engine::MeshRenderer* r : renderers(f->object()))
            if (r->object().name() == "CanopyMesh" && r->enabled()) ++on;
        return on;
    };
    EXPECT_EQ(canopyShown(), 1);
    s.parachute = false;
    f->pose(s);
    EXPECT_EQ(canopyShown(), 0) << "the canopy only while it is out";
    f->setVisible(false);
    for (const engine::MeshRenderer* r : renderers(f->object())) EXPECT_FALSE(r->enabled());
    // The sample asks for the canopy again while the figure is hidden. Posing must not switch a
    // renderer back on, as visibility outranks what the sample says.
    s.parachute = true;
    f->pose(s);
    EXPECT_EQ(canopyShown(), 0) << "a hidden figure stays hidden";
}

}  // namespace
