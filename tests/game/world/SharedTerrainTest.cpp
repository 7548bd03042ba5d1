// A world's ground is made once and shared: the same copy for every scene of the world, made
// on a worker when asked early, made anew when the world's recipe changes; older worlds go
// while held copies stay valid; the collider reads the shape's heights in place and collides
// exactly as it does with a copy of them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "game/world/SharedTerrain.h"

namespace {

std::shared_ptr<world::WorldDefinition> smallDefinition(std::uint32_t seed = 5) {
    auto d = std::make_shared<world::WorldDefinition>();
    d->terrain.size = 6000;
    d->terrain.samples = 129;
    d->terrain.maxHeight = 2000;
    d->terrain.seed = seed;
    return d;
}

// The store is static and outlives a single test, so it is emptied on both sides: a world left by
// an earlier test would otherwise answer a get here or count towards eviction.
class SharedTerrainTest : public ::testing::Test {
  protected:
    void SetUp() override { world::SharedTerrain::clear(); }
    void TearDown() override { world::SharedTerrain::clear(); }
};

TEST_F(SharedTerrainTest, EveryAskGetsTheOneCopyAndAChangedRecipeANewOne) {
    auto def = smallDefinition();
    const auto a = world::SharedTerrain::get("Worlds/Small", *def);
    const auto b = world::SharedTerrain::get("Worlds/Small", *def);
    ASSERT_TRUE(a && a->shape);
    // Compares pointers, so equal ground made twice would fail; the next check compares the
    // heights themselves.
    EXPECT_EQ(a, b) << "the second scene of the world shares the first one's ground";
    EXPECT_EQ(a->shape->heights(), world::SharedTerrain::make(*def).shape->heights())
        << "the same ground a fresh make gives, ledge and all";
    EXPECT_EQ(a->plan.jumpOff, world::SharedTerrain::make(*def).plan.jumpOff);

    // The key and the definition object stay the same and only a value inside changes, so the
    // store has to notice the recipe itself. Holding a keeps its address from being reused, which
    // makes the pointer comparison below meaningful.
    def->plan.ledgeDistance += 40;  // an edited world
    const auto c = world::SharedTerrain::get("Worlds/Small", *def);
    EXPECT_NE(c, a);
    EXPECT_NE(c->plan.jumpOff, a->plan.jumpOff);
}

TEST_F(SharedTerrainTest, AWorkerMakesItAheadAndTheTwoLatestWorldsStay) {
    auto first = smallDefinition(1), second = smallDefinition(2), third = smallDefinition(3);
    world::SharedTerrain::prefetch("Worlds/First", first);
    // Asking ready straight after prefetch would depend on the worker's timing; after get has
    // returned, the ground must be there.
    const auto held = world::SharedTerrain::get("Worlds/First", *first);  // waits for the worker
    EXPECT_TRUE(world::SharedTerrain::ready("Worlds/First"));
    EXPECT_FALSE(world::SharedTerrain::ready("Worlds/Never"));

    world::SharedTerrain::get("Worlds/Second", *second);
    // Without this use First would be the oldest when Third arrives. With it the order is Second,
    // First, and Second is dropped.
    world::SharedTerrain::get("Worlds/First", *first);  // used again: the most recent
    world::SharedTerrain::get("Worlds/Third", *third);
    EXPECT_TRUE(world::SharedTerrain::ready("Worlds/First"));
    EXPECT_FALSE(world::SharedTerrain::ready("Worlds/Second")) << "the least recently used goes";
    EXPECT_TRUE(world::SharedTerrain::ready("Worlds/Third"));
    EXPECT_EQ(world::SharedTerrain::get("Worlds/First", *first), held);

    world::SharedTerrain::clear();
    EXPECT_GT(held->shape->maxHeight(), 0.0f) << "a scene's copy outlives the store's";
}

TEST_F(SharedTerrainTest, ACopiedShapeHasHeightsOfItsOwn) {
    // The definition is a temporary that dies at the end of this statement, so the ground must not
    // refer back to it.
    const auto ground = world::SharedTerrain::get("Worlds/Small", *smallDefinition());
    world::TerrainShape copy = *ground->shape;
    const float before = ground->shape->height(0, 0);
    copy.flatten(0, 0, 500, 100, -100);
    EXPECT_EQ(ground->shape->height(0, 0), before);
    // Checked after the write, so it holds whether the heights are copied at once or only when
    // first changed.
    EXPECT_NE(copy.sharedHeights(), ground->shape->sharedHeights());
}

TEST_F(SharedTerrainTest, TheColliderReadsTheHeightsInPlaceAndHitsWhereACopyHits) {
    const auto ground = world::SharedTerrain::get("Worlds/Small", *smallDefinition());
    const world::TerrainShape& s = *ground->shape;
    engine::Engine e;
    engine::PhysicsWorld physics(e);
    // The shape is centred on the origin while the collider's grid starts at its object's
    // position, so the object moves back by half the size: -3000 on x and z.
    auto place = [&](engine::Object* o) {
        o->transform().setPosition({-s.size() * 0.5f, 0, -s.size() * 0.5f});
    };
    engine::Object* sharedObj = e.createObject("Shared");
    place(sharedObj);
    auto* shared = sharedObj->addComponent<engine::HeightfieldCollider>();
    shared->setSharedHeights(s.samples(), s.samples(), s.sharedHeights(), s.spacing(),
                             s.minHeight(), s.maxHeight());
    EXPECT_EQ(shared->values().data(), s.heights().data()) << "no copy";
    EXPECT_TRUE(shared->heights.empty());

    engine::Object* copiedObj = e.createObject("Copied");
    copiedObj->setLayer(1);
    place(copiedObj);
    copiedObj->addComponent<engine::HeightfieldCollider>()->setHeights(s.samples(), s.samples(),
                                                                       s.heights(), s.spacing());
    sharedObj->setLayer(2);
    const engine::Vec2 ledge{ground->plan.jumpOff.x, ground->plan.jumpOff.z};
    // With x and z counted from -3000, the origin falls exactly on sample 64, 1234 falls inside
    // cell 90, and -2900 lies in the third cell from the edge.
    for (const engine::Vec2 xz :
         {engine::Vec2{0, 0}, engine::Vec2{1234, -987}, engine::Vec2{-2900, 2900}, ledge}) {
        engine::RaycastHit a, b;
        // Both colliders fill the same space, so the layer mask picks which one a ray can hit.
        // Starting at 5000, above the 2000 maximum, the ray reaches down to -5000.
        ASSERT_TRUE(engine::physics::raycast({xz.x, 5000, xz.y}, {0, -1, 0}, 10000, 1u << 2, a));
        ASSERT_TRUE(engine::physics::raycast({xz.x, 5000, xz.y}, {0, -1, 0}, 10000, 1u << 1, b));
        EXPECT_NEAR(a.point.y, b.point.y, 1e-2f) << xz.x << ", " << xz.y;
        EXPECT_NEAR(a.point.y, s.height(xz.x, xz.y), 2.0f) << "on the shape's surface";
    }
}

}  // namespace
