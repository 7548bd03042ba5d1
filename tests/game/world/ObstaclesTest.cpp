// What a world puts in the aviator's way ends the flight like the ground: the trees, boulders,
// arches, islands, pillars and stalactites its streamed parts carry, and a cave's roof; and
// the open way through an arch does not.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/common/GameTypes.h"
#include "game/flight/AviatorController.h"
#include "game/flight/JointsPoseController.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/scenes/WorldPartScript.h"
#include "game/state/GameManager.h"
#include "game/world/GroundScatter.h"
#include "game/world/HitChecker.h"
#include "game/world/TerrainSurface.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldMeshes.h"
#include "game/world/WorldTypes.h"

namespace {

template <class T>
T* addDisabled(engine::Object& o) {
    auto c = std::make_unique<T>();
    c->setEnabled(false);
    return static_cast<T*>(o.addComponent(std::move(c)));
}

// A flat floor at y 0 with a roof at y 300 over it, and an aviator body flown in a straight
// line at a steady speed.
class Obstacles : public ::testing::Test {
  protected:
    Obstacles() : e(WINGSUIT_CONTENT_DIR), physics(e) {
        GameManager::reset();
        engine::layers::define(8, "Terrain");
        engine::layers::define(9, "Player");
        engine::layers::define(12, "WorldPart");
        engine::registerRenderTypes();
        registerStreamingTypes();
        registerGameTypes();
        registerWorldTypes();
        world::addWorldMeshes(e.resources());
        floor = surface("Terrain", 0, false);
        roof = surface("Roof", 300, true);
    }
    TerrainSurface* surface(const char* name, float h, bool isRoof) {
        auto* o = e.createObject(name);
        auto* s = o->addComponent<TerrainSurface>();
        s->build(std::make_shared<world::TerrainShape>(65, 4096.0f, std::vector<float>(65 * 65, h)),
                 {}, 64, isRoof);
        if (engine::Object* g = s->groundObject())
            g->addComponent<TriggerInput>()->triggerType = TriggerType::GroundChecker;
        return s;
    }
    // Streams in a part at `at` with uniform scale `scale`.
    engine::Transform* part(const std::string& name, engine::Vec3 at, float scale = 1) {
        auto* p = e.createObject("placeholder");
        p->transform().setPosition(at);
        p->transform().setLocalScale(engine::Vec3(scale));
        auto* w = p->addComponent<WorldPartScript>();
        w->name = name;
        w->load();
        return w->currentPart.get();
    }
    // Flies an aviator from `from` towards `to` at 100 units a second for `seconds`.
    bool flyInto(engine::Vec3 from, engine::Vec3 to, float seconds = 4) {
        auto* root = e.createObject("Aviator");
        root->transform().setPosition(from);
        auto* body = root->addComponent<engine::Rigidbody>();
        auto* col = root->addComponent<engine::CapsuleCollider>();
        col->radius = 1.2f;
        col->height = 4.5f;
        auto* pose = addDisabled<JointsPoseController>(*root);
        auto* flight = addDisabled<AviatorController>(*root);
        auto* hand = e.createObject("Hand");
        hand->transform().setParent(&root->transform(), false);
        auto* limb = hand->addComponent<engine::Rigidbody>();
        hand->addComponent<engine::SphereCollider>();
        auto* h = root->addComponent<HitChecker>();
        h->controller = flight;
        h->posController = pose;
        h->rootBody = h->leftHand = h->rightHand = limb;
        const engine::Vec3 v = glm::normalize(to - from) * 100.0f;
        for (int i = 0; i < static_cast<int>(seconds * 50) && !h->crashed(); ++i) {
            body->setVelocity(v);
            e.runFrame(20'000);
        }
        return h->crashed();
    }
    template <class T>
    static T* firstUnder(engine::Transform* t) {
        std::vector<engine::Transform*> todo{t};
        while (!todo.empty()) {
            engine::Transform* x = todo.back();
            todo.pop_back();
            if (auto* c = x->object().getComponent<T>()) return c;
            for (auto* ch : x->children()) todo.push_back(ch);
        }
        return nullptr;
    }
    // Centre of the first collider under `t` (the obstacle to aim at); of a compound's first
    // part (a grove's first trunk).
    static engine::Vec3 firstObstacle(engine::Transform* t) {
        std::vector<engine::Transform*> todo{t};
        while (!todo.empty()) {
            engine::Transform* x = todo.back();
            todo.pop_back();
            if (auto* c = x->object().getComponent<engine::CompoundCollider>();
                c && !c->parts.empty())
                return x->transformPoint(c->parts.front().center);
            if (auto* c = x->object().getComponent<engine::Collider>()) {
                engine::Vec3 lo, hi;
                c->bounds(lo, hi);
                return (lo + hi) * 0.5f;
            }
            for (auto* ch : x->children()) todo.push_back(ch);
        }
        ADD_FAILURE() << "no collider under " << t->object().name();
        return {};
    }

    engine::Engine e;
    engine::PhysicsWorld physics;
    TerrainSurface* floor = nullptr;
    TerrainSurface* roof = nullptr;
};

TEST_F(Obstacles, EachKindOfObstacleEndsAFlightThatMeetsIt) {
    const struct {
        const char* part;
        engine::Vec3 at;
        float scale;
    } cases[] = {
        {"1", {0, 0, 0}, 1},              // pines
        {"2", {0, 0, 0}, 1},              // boulders
        {"SnowPine", {0, 0, 0}, 1},       // snow-laden pines
        {"Forest", {0, 0, 0}, 1},         // tall spruces
        {"Sandstone", {0, 0, 0}, 1},      // desert boulders
        {"Arch", {0, 0, 0}, 1},           // a rock arch (the first collider is a leg)
        {"Pillar", {0, 0, 0}, 1},         // a cave pillar, floor to roof
        {"Stalactites", {0, 300, 0}, 1},  // hanging from the roof
        {"Island", {0, 150, 0}, 120},     // a floating island
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        engine::Transform* t = part(c.part, c.at, c.scale);
        ASSERT_NE(t, nullptr) << "no content for the part";
        e.runFrame(20'000);  // the colliders join the physics world
        const engine::Vec3 target = firstObstacle(t);
        EXPECT_TRUE(flyInto(target + engine::Vec3(-250, 0, 0), target)) << "flew through it";
        GameManager::reset();
        e.destroy(&t->object());
        e.runFrame(20'000);
    }
}

TEST_F(Obstacles, TheRoofOfACaveEndsAFlightAndTheWayThroughAnArchIsOpen) {
    EXPECT_FALSE(flyInto({-200, 150, 0}, {200, 150, 0}, 3)) << "the open cave stopped it";
    GameManager::reset();
    EXPECT_TRUE(flyInto({0, 200, 0}, {0, 400, 60})) << "the roof stopped nothing";
    GameManager::reset();
    engine::Transform* arch = part("Arch", {500, 0, 0});
    e.runFrame(20'000);
    // Under the span, between the legs, along the arch's depth.
    EXPECT_FALSE(flyInto({500, 30, -200}, {500, 30, 200}, 3)) << "the opening is blocked";
    (void)arch;
}

// Under an opening of the roof there is sky, not rock: a flight straight up through it goes
// on, where the same climb beside it ends on the roof; nothing hangs or is found there.
TEST_F(Obstacles, AnOpeningInTheRoofIsOpenToTheSky) {
    e.destroy(&roof->object());
    e.runFrame(20'000);
    std::vector<std::uint8_t> open(65 * 65, 0);
    for (int z = 30; z <= 34; ++z)
        for (int x = 30; x <= 34; ++x) open[z * 65 + x] = 1;  // about 250 units across at 0, 0
    auto shape =
        std::make_shared<world::TerrainShape>(65, 4096.0f, std::vector<float>(65 * 65, 300));
    shape->setOpenings(open);
    roof = e.createObject("Roof")->addComponent<TerrainSurface>();
    roof->build(shape, {}, 64, true);
    float h = 0;
    EXPECT_FALSE(roof->heightAt(0, 0, h));
    EXPECT_TRUE(roof->heightAt(600, 600, h));
    EXPECT_FALSE(flyInto({0, 200, 0}, {0, 600, 0}, 3)) << "the opening is rock";
    GameManager::reset();
    EXPECT_TRUE(flyInto({600, 200, 600}, {600, 600, 600}, 3)) << "the roof beside it is not";
}

// Trees and stalactites seen from afar are drawn with fewer sides but the same outline, and
// turn back into the full shape as the camera comes near; their colliders never change.
TEST_F(Obstacles, DistantTreesAreDrawnPlainerAndComeBackWhole) {
    const struct {
        const char* part;
        const char* nearMesh;
        const char* farMesh;
        engine::Vec3 at;
    } cases[] = {
        {"Forest", "Meshes/TallTree", "Meshes/TallTreeFar", {0, 0, 0}},
        {"SnowPine", "Meshes/SnowPine", "Meshes/SnowPineFar", {0, 0, 0}},
        {"Stalactites", "Meshes/Stalactite", "Meshes/StalactiteFar", {0, 300, 0}},
    };
    auto* camObject = e.createObject("Camera");
    camObject->addComponent<engine::Camera>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        auto nearMesh = e.resources().load<engine::Mesh>(c.nearMesh);
        auto farMesh = e.resources().load<engine::Mesh>(c.farMesh);
        ASSERT_TRUE(nearMesh && farMesh);
        EXPECT_LT(farMesh->triangleCount() * 10, nearMesh->triangleCount() * 8);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(farMesh->bounds().extents[k], nearMesh->bounds().extents[k],
                        0.12f * nearMesh->bounds().extents[k])
                << "axis " << k;
        engine::Transform* t = part(c.part, c.at);
        ASSERT_NE(t, nullptr);
        auto* inst = firstUnder<engine::InstancedMeshRenderer>(t);
        ASSERT_NE(inst, nullptr);
        const auto* scatter = firstUnder<GroundScatter>(t);
        ASSERT_NE(scatter, nullptr);
        // Every instance's obstacle, all of them in one collider.
        std::size_t colliders = 0, obstacles = 0;
        std::vector<engine::Transform*> todo{t};
        while (!todo.empty()) {
            engine::Transform* x = todo.back();
            todo.pop_back();
            for (auto* col : x->object().getComponents<engine::Collider>()) {
                ++colliders;
                auto* compound = dynamic_cast<engine::CompoundCollider*>(col);
                obstacles += compound ? compound->parts.size() : 1;
            }
            for (auto* ch : x->children()) todo.push_back(ch);
        }
        // Camera positions along x from the part's centre, and the mesh then drawn: inside
        // the switch distance, far beyond it, just inside it again (still far: the switch
        // does not flicker), then close.
        const float edge = scatter->farDistance + scatter->radius;
        const struct {
            float x;
            bool far;
        } path[] = {{30, false}, {edge + 300, true}, {edge - 10, true}, {0, false}};
        for (const auto& step : path) {
            camObject->transform().setPosition(c.at + engine::Vec3(step.x, 20, 0));
            e.runFrame(20'000);
            EXPECT_EQ(inst->mesh, step.far ? farMesh : nearMesh) << "camera at " << step.x;
        }
        EXPECT_EQ(inst->instanceCount(), static_cast<std::size_t>(scatter->count));
        EXPECT_EQ(obstacles, static_cast<std::size_t>(scatter->count));
        EXPECT_EQ(colliders, 1u) << "one collider for the part";
        e.destroy(&t->object());
        e.runFrame(20'000);
    }
}

TEST_F(Obstacles, TheGroundAndTheRoofAreFoundByHeight) {
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::physics::raycast({10, 150, 10}, {0, -1, 0}, 500, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 0, 0.5f);
    float h = 0;
    ASSERT_TRUE(roof->heightAt(10, 10, h));
    EXPECT_FLOAT_EQ(h, 300);
    EXPECT_EQ(TerrainSurface::current(), floor) << "the roof is not the ground";
    EXPECT_EQ(TerrainSurface::roof(), roof);
}

}  // namespace
