// Ray and sphere casts: closest hit, layer masks, triggers skipped unless asked for.
#include "PhysicsFixture.h"

#include <algorithm>

#include "engine/core/Layers.h"

namespace physics_test {
namespace {

using engine::Vec3;
namespace ph = engine::physics;

class Casts : public PhysicsTest {
  protected:
    void SetUp() override {
        engine::layers::define(8, "Terrain");
        engine::layers::define(11, "Trigger");
        engine::layers::define(12, "WorldPart");
        ground = terrain(33, 2.0f, {-32, 0, -32}, [](float, float) { return 0.0f; });
        rock = box("Rock", {0, 5, 0}, {2, 1, 2}, 12);        // top at 5.5
        zone = box("Zone", {0, 8, 0}, {4, 1, 4}, 11, true);  // bottom at 7.5
    }
    void TearDown() override { engine::layers::reset(); }

    engine::HeightfieldCollider* ground = nullptr;
    engine::Object* rock = nullptr;
    engine::Object* zone = nullptr;
};

struct MaskCase {
    const char* name;
    std::uint32_t mask;
    ph::Triggers triggers;
    const char* expect;  // object name, or nullptr for no hit
    float distance;
};

TEST_F(Casts, DownwardRayHonoursLayerMasks) {
    const auto terrainMask = engine::layers::getMask({"Terrain"});
    const MaskCase cases[] = {
        {"everything", engine::layers::kAll, ph::Triggers::Ignore, "Rock", 14.5f},
        {"terrain only", terrainMask, ph::Triggers::Ignore, "Terrain", 20.0f},
        {"terrain and world parts", engine::layers::getMask({"Terrain", "WorldPart"}),
         ph::Triggers::Ignore, "Rock", 14.5f},
        {"triggers asked for", engine::layers::kAll, ph::Triggers::Collide, "Zone", 11.5f},
        {"trigger layer, triggers skipped", engine::layers::getMask({"Trigger"}),
         ph::Triggers::Ignore, nullptr, 0},
        {"no layers", 0u, ph::Triggers::Collide, nullptr, 0},
        {"unnamed layer", engine::layers::getMask({"NoSuchLayer"}), ph::Triggers::Ignore, nullptr,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RaycastHit hit;
        const bool got = ph::raycast({0, 20, 0}, {0, -1, 0}, 100.0f, c.mask, hit, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.object()->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        EXPECT_NEAR(hit.point.y, 20.0f - c.distance, 0.01f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    }
    // Beside the rock the ray reaches the terrain; too short a ray reaches nothing.
    engine::RaycastHit hit;
    ASSERT_TRUE(ph::raycast({10, 20, 3}, {0, -2, 0}, 100.0f, engine::layers::kAll, hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.distance, 20.0f, 0.01f);
    EXPECT_FALSE(ph::raycast({10, 20, 3}, {0, -1, 0}, 19.0f, engine::layers::kAll, hit));
    EXPECT_FALSE(ph::raycast({10, 20, 3}, {0, 0, 0}, 100.0f, engine::layers::kAll, hit));
}

TEST_F(Casts, RaycastAllAndSphereCast) {
    auto hits =
        ph::raycastAll({0, 20, 0}, {0, -1, 0}, 100.0f, engine::layers::kAll, ph::Triggers::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object(), zone);
    EXPECT_EQ(hits[1].object(), rock);
    EXPECT_EQ(hits[2].collider, ground);
    EXPECT_NEAR(hits[1].distance, 14.5f, 0.01f);

    engine::RaycastHit hit;
    ASSERT_TRUE(ph::sphereCast({0, 20, 0}, 0.5f, {0, -1, 0}, 100.0f, engine::layers::kAll, hit));
    EXPECT_EQ(hit.object(), rock);
    EXPECT_NEAR(hit.distance, 14.0f, 0.05f);  // the centre stops one radius above the top
    EXPECT_NEAR(hit.point.y, 5.5f, 0.05f);
    EXPECT_GT(hit.normal.y, 0.99f);
    EXPECT_FALSE(ph::sphereCast({0, 20, 0}, 0.5f, {0, 1, 0}, 100.0f, engine::layers::kAll, hit));

    auto near = ph::overlapSphere({0, 5.8f, 0}, 0.5f, engine::layers::kAll);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), rock);
}

// A body's colliders are hit where the body is, and a switched-off collider is not hit.
TEST_F(Casts, BodiesAndSwitchedOffColliders) {
    auto* ball = engine.createObject("Ball");
    ball->setLayer(12);
    ball->transform().setPosition({10, 10, 10});
    auto* body = ball->addComponent<engine::Rigidbody>();
    body->isKinematic = true;
    auto* sphere = ball->addComponent<engine::SphereCollider>();
    engine::RaycastHit hit;
    ASSERT_TRUE(ph::raycast({10, 20, 10}, {0, -1, 0}, 100.0f, engine::layers::kAll, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.distance, 9.5f, 0.01f);

    sphere->setEnabled(false);
    ASSERT_TRUE(ph::raycast({10, 20, 10}, {0, -1, 0}, 100.0f, engine::layers::kAll, hit));
    EXPECT_EQ(hit.collider, ground);
}

// A full-size terrain (2049 x 2049 samples, 4 km): the ground height under the aviator is found
// everywhere, also straight down through sample points and along grid lines, where Bullet's own
// terrain ray walk slips through.
TEST_F(PhysicsTest, DownwardRayFindsFullSizeTerrainEverywhere) {
    auto* hf = terrain(2049, 2.0f, {0, 0, 0}, [](float x, float z) {
        return 300.0f + 180.0f * std::sin(x / 410.0f) * std::cos(z / 330.0f) +
               40.0f * std::sin(x / 57.0f + z / 83.0f) +
               6.0f * std::cos(x / 9.0f) * std::sin(z / 11.0f);
    });
    const Vec3 points[] = {{4004, 0, 3921},          {3972, 0, 3402}, {3996, 0, 3796},
                           {3787, 0, 454},           {0.5f, 0, 0.5f}, {2048, 0, 2048},
                           {1234.567f, 0, 3210.123f}};
    for (const Vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        engine::RaycastHit hit;
        ASSERT_TRUE(ph::raycast({p.x, 1000, p.z}, {0, -1, 0}, 10000, 1u << 8, hit));
        EXPECT_EQ(hit.collider, hf);
        EXPECT_NEAR(1000 - hit.distance, hf->heightAt(p.x, p.z), 0.01f);
        EXPECT_NEAR(hit.point.y, hf->heightAt(p.x, p.z), 0.01f);
    }
    engine::RaycastHit hit;
    EXPECT_FALSE(ph::raycast({5000, 1000, 100}, {0, -1, 0}, 10000, 1u << 8, hit)) << "off the map";
}

// A terrain's chunk bounds made ahead (on the world's loading worker) are each square's lowest
// and highest sample, the square's far edge included, also where the last square is narrower;
// a collider built with them is met by rays where one that works them out is, and bounds made
// for another grid are not used.
TEST_F(PhysicsTest, HeightfieldBoundsMadeAheadAreTheOnesTheColliderWouldMake) {
    engine::layers::define(8, "Terrain");
    engine::layers::define(9, "Other");
    auto height = [](float x, float z) {
        // Gentle hills with a spike on a square's shared edge (x = 32 at spacing 2).
        return 5.0f + 4.0f * std::sin(x / 13.0f) * std::cos(z / 9.0f) +
               (std::abs(x - 32.0f) < 0.1f && std::abs(z - 50.0f) < 0.1f ? 30.0f : 0.0f);
    };
    for (const int n : {17, 65, 83}) {
        SCOPED_TRACE(n);
        std::vector<float> h(static_cast<std::size_t>(n) * n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) h[std::size_t(r) * n + c] = height(c * 2.0f, r * 2.0f);
        const auto b = engine::HeightfieldBounds::of(n, n, h);
        constexpr int k = engine::HeightfieldBounds::kChunk;
        ASSERT_EQ(b->across, (n + k - 1) / k);
        ASSERT_EQ(b->down, b->across);
        for (int cz = 0; cz < b->down; ++cz)
            for (int cx = 0; cx < b->across; ++cx) {
                float lo = 1e30f, hi = -1e30f;
                for (int z = cz * k; z <= std::min(n - 1, cz * k + k); ++z)
                    for (int x = cx * k; x <= std::min(n - 1, cx * k + k); ++x) {
                        lo = std::min(lo, h[std::size_t(z) * n + x]);
                        hi = std::max(hi, h[std::size_t(z) * n + x]);
                    }
                ASSERT_EQ(b->low[std::size_t(cz) * b->across + cx], lo) << cx << ", " << cz;
                ASSERT_EQ(b->high[std::size_t(cz) * b->across + cx], hi) << cx << ", " << cz;
            }
    }
    const int n = 83;
    auto* plain = terrain(n, 2.0f, {0, 0, 0}, height, 8);
    auto shared = std::make_shared<const std::vector<float>>(plain->values());
    auto* o = engine.createObject("Prepared");
    o->setLayer(9);
    auto* prepared = o->addComponent<engine::HeightfieldCollider>();
    const auto [lo, hi] = std::minmax_element(shared->begin(), shared->end());
    prepared->setSharedHeights(n, n, shared, 2.0f, *lo, *hi,
                               engine::HeightfieldBounds::of(n, n, *shared));
    auto* o2 = engine.createObject("Stale");
    o2->setLayer(10);
    auto* stale = o2->addComponent<engine::HeightfieldCollider>();
    stale->setSharedHeights(n, n, shared, 2.0f, *lo, *hi,
                            engine::HeightfieldBounds::of(17, 17, std::vector<float>(17 * 17, 0)));
    physics.sync();
    // Level rays across the ground at every height meet a square only where its bounds reach
    // the ray: bounds too tight, and the hill tops (and the spike) are missed.
    int hits = 0;
    for (float y = 1.5f; y < 36.0f; y += 0.7f)
        for (const float z : {3.3f, 20.7f, 50.0f, 77.1f, 131.9f}) {
            SCOPED_TRACE(testing::Message() << y << ", " << z);
            engine::RaycastHit a, b, c;
            const bool hitA = ph::raycast({-5, y, z}, {1, 0, 0}, 200, 1u << 8, a);
            ASSERT_EQ(ph::raycast({-5, y, z}, {1, 0, 0}, 200, 1u << 9, b), hitA);
            ASSERT_EQ(ph::raycast({-5, y, z}, {1, 0, 0}, 200, 1u << 10, c), hitA);
            if (!hitA) continue;
            ++hits;
            EXPECT_EQ(b.collider, prepared);
            EXPECT_EQ(c.collider, stale);
            EXPECT_NEAR(a.distance, b.distance, 1e-3f);
            EXPECT_NEAR(a.distance, c.distance, 1e-3f);
        }
    EXPECT_GT(hits, 50);
    engine::layers::reset();
}

}  // namespace
}  // namespace physics_test
