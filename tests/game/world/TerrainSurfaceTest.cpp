// The drawn ground: far blocks of chunks merge into one mesh each (on the shape's surface),
// blocks near the eye split back into chunks at the right levels, and nothing is re-meshed
// while the eye stays put.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/world/TerrainSurface.h"

namespace {

class TerrainSurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        world::TerrainParams p;
        p.size = 12000;
        p.samples = 257;
        p.maxHeight = 2500;
        p.seed = 11;
        shape = std::make_shared<const world::TerrainShape>(world::TerrainShape::generate(p));
        camObj = e.createObject("Camera");
        camObj->addComponent<engine::Camera>();
        ground = e.createObject("Ground")->addComponent<TerrainSurface>();
    }
    // Enabled chunk and block renderers.
    struct Drawn {
        int chunks = 0, blocks = 0;
    };
    Drawn drawn() const {
        Drawn d;
        for (const engine::MeshRenderer* r : engine::MeshRenderer::allEnabled()) {
            if (r->object().name().rfind("Chunk", 0) == 0) ++d.chunks;
            if (r->object().name().rfind("Block", 0) == 0) ++d.blocks;
        }
        return d;
    }
    void lookFrom(const engine::Vec3& eye, int frames = 40) {
        camObj->transform().setPosition(eye);
        for (int i = 0; i < frames; ++i) e.runFrame(16'667);
    }

    engine::Engine e;
    std::shared_ptr<const world::TerrainShape> shape;
    engine::Object* camObj = nullptr;
    TerrainSurface* ground = nullptr;
};

TEST_F(TerrainSurfaceTest, FarBlocksMergeNearOnesSplitAndTheSurfaceStaysOnTheShape) {
    world::SurfaceColors colors;
    ground->fineDistance = 300;
    const engine::Vec3 corner{-5800, 2600, -5800}, opposite{5800, 2600, 5800};
    camObj->transform().setPosition(corner);
    ground->build(shape, colors, 32);  // 8 x 8 chunks in 2 x 2 blocks
    ASSERT_EQ(ground->blockCount(), 4u);
    lookFrom(corner);
    const std::size_t mergedAtCorner = ground->mergedBlockCount();
    EXPECT_GE(mergedAtCorner, 1u) << "the far blocks are one mesh each";
    EXPECT_LE(mergedAtCorner, 3u) << "the block under the eye is drawn as chunks";
    Drawn d = drawn();
    EXPECT_EQ(d.blocks, static_cast<int>(mergedAtCorner));
    EXPECT_EQ(d.chunks, static_cast<int>(64 - 16 * mergedAtCorner))
        << "a merged block's chunks are not drawn";
    // A merged block's surface lies on the shape.
    for (const engine::MeshRenderer* r : engine::MeshRenderer::allEnabled()) {
        if (r->object().name().rfind("Block", 0) != 0) continue;
        const auto& v = r->mesh->vertices();
        ASSERT_FALSE(v.empty());
        for (std::size_t i = 0; i < v.size() / 2; i += 17)
            EXPECT_NEAR(v[i].y, shape->height(v[i].x, v[i].z), 0.01f);
    }
    const std::size_t trianglesFar = ground->trianglesDrawnEstimate();

    // Across the map: the block there splits, the one left behind merges.
    lookFrom(opposite);
    d = drawn();
    EXPECT_EQ(ground->mergedBlockCount(), mergedAtCorner);
    EXPECT_EQ(d.chunks + 16 * d.blocks, 64) << "every part of the ground is drawn once";
    EXPECT_NEAR(static_cast<double>(ground->trianglesDrawnEstimate()),
                static_cast<double>(trianglesFar), trianglesFar * 0.5);
}

// Every drawn chunk and block is made against what meets it now, after every frame of a flight
// across the map with a few re-meshes a frame: a chunk that changes level brings the edges
// beside it up to date in the same frame.
TEST_F(TerrainSurfaceTest, EveryChunkIsMadeAgainstWhatMeetsItAfterEveryFrame) {
    world::SurfaceColors colors;
    ground->fineDistance = 300;
    ground->rebuildsPerFrame = 2;
    camObj->transform().setPosition({-5000, 2600, -5000});
    ground->build(shape, colors, 32);
    EXPECT_EQ(ground->staleMeetings(), 0);
    for (int f = 0; f <= 200; ++f) {
        const float t = static_cast<float>(f) / 200.0f;
        camObj->transform().setPosition({-5000 + 10000 * t, 2600 - 2000 * t, -5000 + 7000 * t});
        e.runFrame(16'667);
        ASSERT_EQ(ground->staleMeetings(), 0) << "frame " << f;
    }
    // A chunk meeting neighbours of its own level has no skirts; one meeting nothing known
    // (the world's edge) has one along each such side.
    const world::TerrainShape flat(129, 4096.0f, std::vector<float>(129 * 129, 50.0f));
    world::TerrainChunks chunks(flat, colors, 32);
    world::TerrainChunks::Sides same;
    same.fill(world::TerrainChunks::sideOf(2));
    const auto plain = chunks.buildParts(1, 1, world::TerrainChunks::sameLevels(1), same);
    const auto skirted = chunks.buildParts(1, 1, world::TerrainChunks::sameLevels(1));
    EXPECT_EQ(plain.indices.size(), 16u * 16 * 6);
    EXPECT_EQ(skirted.indices.size() - plain.indices.size(), 4u * 16 * 6);
}

TEST_F(TerrainSurfaceTest, NothingIsRemeshedWhileTheEyeStaysNearWhereItWas) {
    world::SurfaceColors colors;
    camObj->transform().setPosition({0, 2600, 0});
    ground->build(shape, colors, 32);
    lookFrom({0, 2600, 0});
    auto versions = [&] {
        std::vector<std::uint64_t> v;
        for (const engine::MeshRenderer* r : engine::MeshRenderer::allEnabled())
            v.push_back(r->mesh->version());
        return v;
    };
    const auto before = versions();
    lookFrom({ground->eyeStep * 0.5f, 2600, 0}, 5);
    EXPECT_EQ(versions(), before) << "a small move looks at nothing again";
    lookFrom({2500, 2600, 0}, 40);
    EXPECT_NE(versions(), before) << "a long one re-meshes what changed level";
}

}  // namespace
