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

namespace {

// A renderer with plainer meshes for the distance draws the plainest one whose distance it has
// passed, further out the more pixels the camera gives an object (a taller frame, a narrower
// view), at its own place; shadows and the renderer's own mesh are left as they were.
class DistantMeshes : public rendertest::RenderFixture {};

TEST_F(DistantMeshes, ThePlainerMeshComesInWithDistanceScaledToThePixelsItCovers) {
    const auto fine = Mesh::cylinder(24), plain = Mesh::cylinder(6);
    const long long fineTris = static_cast<long long>(fine->triangleCount());
    const long long plainTris = static_cast<long long>(plain->triangleCount());
    ASSERT_NE(fineTris, plainTris);
    struct Case {
        const char* what;
        float z, fov;
        bool plainer;
    } cases[] = {
        // The frame is 180 pixels tall: a quarter of the reference 720, so the 40 units of
        // the step come to 10 with a 60-degree view.
        {"near", 6, 60, false},
        {"past the step", 20, 60, true},
        {"as far, through a narrow view (more pixels each)", 20, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = addCamera({0, 0, 0}, c.fov);
        MeshRenderer* r = addBox({0, 0, c.z}, {1, 1, 1}, unlit({0, 1, 0, 1}));
        r->mesh = fine;
        r->lodMeshes = {plain};
        r->lodDistances = {40};
        frame();
        EXPECT_EQ(renderer->stats().triangles, c.plainer ? plainTris : fineTris);
        const Vec3 px = cam->worldToScreenPoint({0, 0, c.z});
        EXPECT_TRUE(near(pixel(int(px.x), int(px.y)), {0, 1, 0, 1}));
        EXPECT_EQ(r->mesh, fine);
        e->destroy(&r->object());
        e->destroy(&cam->object());
        frame();
    }
}

TEST_F(DistantMeshes, FarOnesOfOneMeshStillDrawTogetherAndAnEmptyStepIsPassedOver) {
    addCamera();
    const auto fine = Mesh::cylinder(24), plain = Mesh::cylinder(6);
    const auto green = unlit({0, 1, 0, 1});
    for (int i = 0; i < 6; ++i) {
        MeshRenderer* r = addBox({-5.0f + 2 * i, 0, 30}, {1, 1, 1}, green);
        r->mesh = fine;
        // A step without a mesh (or with an empty one) keeps the mesh before it.
        r->lodMeshes = {plain, std::make_shared<Mesh>()};
        r->lodDistances = {40, 60};
    }
    frame();
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().triangles, 6 * static_cast<long long>(plain->triangleCount()));
}

// A large patched ground seen from above its middle, looking down at a slant: its patches beyond
// the view are left out, and what the view sees is still ground everywhere (no patch wrongly
// dropped), in a few calls.
class PatchedGround : public rendertest::RenderFixture {};

TEST_F(PatchedGround, PatchesOutsideTheViewAreLeftOutAndTheViewStaysWhole) {
    Camera* cam = addCamera({0, 30, 0}, 60, {50, 0, 0});
    cam->farClip = 5000;
    auto* r = e->createObject("Ground")->addComponent<MeshRenderer>();
    r->mesh = Mesh::fromHeights(129, 800, std::vector<float>(129 * 129, 0.0f));
    r->material = unlit({0.8f, 0.5f, 0.1f, 1});
    frame();
    const long long whole = renderer->stats().triangles;
    EXPECT_EQ(whole, static_cast<long long>(r->mesh->triangleCount()));
    r->mesh->splitIntoPatches(16);
    frame();
    EXPECT_LT(renderer->stats().triangles, whole / 2) << "most of the ground is out of view";
    EXPECT_LE(renderer->stats().drawCalls, 3);
    for (int y = 0; y < kH; y += kH / 8)
        for (int x = 0; x < kW; x += kW / 8)
            EXPECT_TRUE(near(pixel(x, y), {0.8f, 0.5f, 0.1f, 1})) << x << ", " << y;
}

}  // namespace
