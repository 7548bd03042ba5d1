// Renderers that share a mesh and a material are drawn in one instanced call, each where its
// own object stands; a run too short to batch, or renderers with materials of their own, are
// drawn one by one; near surfaces are drawn before far ones of the same material.
#include "RenderFixture.h"

using namespace engine;
using rendertest::kH;
using rendertest::kW;
using rendertest::near;

namespace {

class Batching : public rendertest::RenderFixture {};

TEST_F(Batching, SharedMeshAndMaterialDrawTogetherEachInItsPlace) {
    Camera* cam = addCamera();
    const auto mesh = Mesh::box();
    struct Case {
        const char* what;
        bool sharedMaterial;
        int count;
        int maxSceneDraws;  // the frame has nothing else to draw
    } cases[] = {
        {"twelve coins alike: one call", true, 12, 1},
        {"two alike: drawn one by one", true, 2, 2},
        {"twelve with materials of their own", false, 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Object*> made;
        const auto shared = unlit({0, 1, 0, 1});
        std::vector<Vec3> spots;
        for (int i = 0; i < c.count; ++i) {
            const Vec3 at{-5.5f + static_cast<float>(i), (i % 2) ? 1.0f : -1.0f, 12};
            MeshRenderer* r =
                addBox(at, {0.6f, 0.6f, 0.6f}, c.sharedMaterial ? shared : unlit({0, 1, 0, 1}));
            r->mesh = mesh;
            made.push_back(&r->object());
            spots.push_back(at);
        }
        frame();
        EXPECT_LE(renderer->stats().drawCalls, c.maxSceneDraws);
        for (const Vec3& at : spots) {
            const Vec3 px = cam->worldToScreenPoint(at);
            EXPECT_TRUE(near(pixel(int(px.x), int(px.y)), {0, 1, 0, 1})) << at.x << ", " << at.y;
            // Between two boxes the background shows: each instance has its own placement.
            const Vec3 gap = cam->worldToScreenPoint(at + Vec3(0.5f, 0, 0));
            EXPECT_TRUE(near(pixel(int(gap.x), int(gap.y)), {0, 0, 0, 1}));
        }
        for (Object* o : made) e->destroy(o);
        frame();
    }
}

TEST_F(Batching, AfterABatchASingleRendererStillStandsAtItsOwnPlace) {
    Camera* cam = addCamera();
    const auto mesh = Mesh::box();
    const auto green = unlit({0, 1, 0, 1});
    for (int i = 0; i < 5; ++i)
        addBox({-3.0f + i * 1.5f, 2, 12}, {0.6f, 0.6f, 0.6f}, green)->mesh = mesh;
    // Same material, a mesh of its own: drawn after the batch with its own matrix.
    addBox({0, -2, 12}, {1, 1, 1}, green);
    frame();
    const Vec3 single = cam->worldToScreenPoint({0, -2, 12});
    EXPECT_TRUE(near(pixel(int(single.x), int(single.y)), {0, 1, 0, 1}));
    const Vec3 empty = cam->worldToScreenPoint({0, 0, 12});
    EXPECT_TRUE(near(pixel(int(empty.x), int(empty.y)), {0, 0, 0, 1}));
}

}  // namespace
