// What the frame shows: fog on far geometry, the sky above the horizon, shared materials,
// switched-off renderers, text where it was placed, quality levels, screenshots, instancing,
// meshes rewritten every frame and the OpenGL ES path.
#include <stb_image.h>

#include <unistd.h>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/SceneAtmosphere.h"

using namespace engine;
using rendertest::kH;
using rendertest::kW;
using rendertest::near;

class Frame : public rendertest::RenderFixture {
  protected:
    // A sun straight overhead (white, no fog, an ambient of 0.2) and a camera 10 units up and
    // 10 back, looking down at 35 degrees: shadows fall straight below their casters.
    Camera* underTheNoonSun() {
        Camera* cam = addCamera({0, 10, -10}, 60, {35, 0, 0});
        auto* sun = e->createObject("Sun")->addComponent<Light>();
        sun->transform().setEulerAngles({90, 0, 0});  // straight down
        sun->color = {1, 1, 1, 1};
        auto* atm = e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
        atm->fog = false;
        atm->ambientColor = {0.2f, 0.2f, 0.2f, 1};
        noonCam_ = cam;
        return cam;
    }
    // The frame's colour where that camera sees the world point `p`.
    Color seen(const Vec3& p) {
        const Vec3 at = noonCam_->worldToScreenPoint(p);
        return pixel(int(at.x), int(at.y));
    }
    // Flat lit ground under the noon sun, its top at y 0.
    void addNoonGround(const std::shared_ptr<Material>& lit) {
        addBox({0, -0.5f, 10}, {80, 1, 80}, lit);
    }

  private:
    Camera* noonCam_ = nullptr;
};

TEST_F(Frame, FarGeometryTakesTheFogColourAndTheSkyShowsAboveTheHorizon) {
    Camera* cam = addCamera({0, 0, 0}, 60);
    cam->clear = Camera::Clear::Sky;
    auto* atm = e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
    atm->skyTopColor = {0.1f, 0.2f, 0.9f, 1};
    atm->skyHorizonColor = {0.9f, 0.9f, 0.6f, 1};
    atm->skyBottomColor = {0.2f, 0.2f, 0.2f, 1};
    atm->fogColor = {0.8f, 0.3f, 0.6f, 1};
    atm->fogStart = 20;
    atm->fogEnd = 100;
    auto lit = std::make_shared<Material>(Material::Shader::Lit);
    lit->setColor("_Color", {0.1f, 0.9f, 0.1f, 1});
    // A wall far beyond the fog's end in the lower half, and a box well inside its start.
    addBox({0, -30, 400}, {400, 60, 1}, lit);
    addBox({-3, -1, 8}, {1, 1, 1}, unlit({0.1f, 0.9f, 0.1f, 1}));
    frame();

    const Vec3 far = cam->worldToScreenPoint({0, -20, 399});
    EXPECT_TRUE(near(pixel(int(far.x), int(far.y)), atm->fogColor))
        << "far geometry is all fog colour";
    const Vec3 nearBox = cam->worldToScreenPoint({-3, -1, 7.5f});
    EXPECT_TRUE(near(pixel(int(nearBox.x), int(nearBox.y)), {0.1f, 0.9f, 0.1f, 1}))
        << "geometry before the fog starts keeps its colour";

    // The sky: near the top of the frame close to the top colour, just above the horizon
    // close to the horizon colour.
    const Color top = pixel(kW / 2, kH - 1);
    const Color horizon = pixel(kW / 2, kH / 2 + 1);
    EXPECT_LT(glm::distance(Vec3(top), Vec3(atm->skyTopColor)),
              glm::distance(Vec3(top), Vec3(atm->skyHorizonColor)));
    EXPECT_TRUE(near(horizon, atm->skyHorizonColor, 0.08f));
    EXPECT_GT(top.z, horizon.z) << "bluer towards the top";

    // Turning the fog off shows the wall's own colour (lit by ambient only, no sun).
    atm->fog = false;
    frame();
    const Color plain = pixel(int(far.x), int(far.y));
    EXPECT_FALSE(near(plain, atm->fogColor, 0.1f));
    EXPECT_GT(plain.y, plain.x) << "the green wall";
}

TEST_F(Frame, ChangingASharedMaterialChangesEveryRendererUsingIt) {
    Camera* cam = addCamera();
    auto shared = unlit({1, 0, 0, 1});
    addBox({-2, 0, 8}, {1.5f, 1.5f, 1.5f}, shared);
    addBox({2, 0, 8}, {1.5f, 1.5f, 1.5f}, shared);
    auto own = shared->clone();
    addBox({0, 2, 8}, {1, 1, 1}, own);
    frame();
    const Vec3 a = cam->worldToScreenPoint({-2, 0, 7.2f}),
               b = cam->worldToScreenPoint({2, 0, 7.2f});
    const Vec3 c = cam->worldToScreenPoint({0, 2, 7.5f});
    EXPECT_TRUE(near(pixel(int(a.x), int(a.y)), {1, 0, 0, 1}));
    shared->setColor("_Color", {0, 0, 1, 1});
    frame();
    EXPECT_TRUE(near(pixel(int(a.x), int(a.y)), {0, 0, 1, 1}));
    EXPECT_TRUE(near(pixel(int(b.x), int(b.y)), {0, 0, 1, 1}));
    EXPECT_TRUE(near(pixel(int(c.x), int(c.y)), {1, 0, 0, 1})) << "a clone is its own material";

    // The main texture too: a 2 x 1 texture, left half white, right half green.
    shared->setColor("_Color", {1, 1, 1, 1});
    auto tex = Texture::fromPixels(1, 1, {0, 255, 0, 255});
    shared->setMainTexture(tex);
    frame();
    EXPECT_TRUE(near(pixel(int(a.x), int(a.y)), {0, 1, 0, 1}));
    EXPECT_TRUE(near(pixel(int(b.x), int(b.y)), {0, 1, 0, 1}));
}

TEST_F(Frame, SwitchedOffRendererIsNotDrawn) {
    Camera* cam = addCamera();
    MeshRenderer* r = addBox({0, 0, 6}, {1, 1, 1}, unlit({1, 1, 0, 1}));
    const Vec3 s = cam->worldToScreenPoint({0, 0, 5.5f});
    frame();
    EXPECT_TRUE(near(pixel(int(s.x), int(s.y)), {1, 1, 0, 1}));
    const int callsOn = renderer->stats().drawCalls;
    r->setEnabled(false);
    frame();
    EXPECT_TRUE(near(pixel(int(s.x), int(s.y)), {0, 0, 0, 1}));
    EXPECT_EQ(renderer->stats().drawCalls, callsOn - 1);
    r->setEnabled(true);
    r->object().setActive(false);
    frame();
    EXPECT_TRUE(near(pixel(int(s.x), int(s.y)), {0, 0, 0, 1}))
        << "an inactive object draws nothing";
    r->object().setActive(true);
    frame();
    EXPECT_TRUE(near(pixel(int(s.x), int(s.y)), {1, 1, 0, 1}));
}

namespace {
// The bounding box of pixels brighter than half in the red channel.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
Box litPixels(Renderer& r) {
    const auto px = r.readPixels(0, 0, kW, kH);
    Box b;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[(static_cast<std::size_t>(y) * kW + x) * 4] > 128) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}
}  // namespace

TEST_F(Frame, TextIsDrawnWhereItWasPlaced) {
    addCamera();
    Overlay2D& o = Overlay2D::instance();
    struct Case {
        const char* what;
        Rect rect;
        HAlign h;
        VAlign v;
    };
    const Case cases[] = {
        {"left top", {10, 100, 200, 60}, HAlign::Left, VAlign::Top},
        {"right bottom", {100, 10, 200, 60}, HAlign::Right, VAlign::Bottom},
        {"centre middle", {0, 0, kW, kH}, HAlign::Center, VAlign::Middle},
    };
    const float size = 20;
    const Vec2 m = o.measureText("Wingsuit", size);
    ASSERT_GT(m.x, 40);
    ASSERT_GT(m.y, 15);
    for (const Case& c : cases) {
        o.drawText("Wingsuit", c.rect, size, {1, 1, 1, 1}, c.h, c.v);
        frame();
        const Box b = litPixels(*renderer);
        ASSERT_FALSE(b.empty()) << c.what;
        EXPECT_GE(b.x0, c.rect.x - 1) << c.what;
        EXPECT_LE(b.x1, c.rect.right() + 1) << c.what;
        EXPECT_GE(b.y0, c.rect.y - 1) << c.what;
        EXPECT_LE(b.y1, c.rect.top() + 1) << c.what;
        EXPECT_NEAR(b.x1 - b.x0 + 1, m.x, 4) << c.what << ": the measured width is the drawn one";
        if (c.h == HAlign::Left) {
            EXPECT_LE(b.x0, c.rect.x + 3) << c.what;
        }
        if (c.h == HAlign::Right) {
            EXPECT_GE(b.x1, c.rect.right() - 3) << c.what;
        }
        if (c.h == HAlign::Center) {
            EXPECT_NEAR((b.x0 + b.x1) / 2.0f, kW / 2.0f, 3) << c.what;
        }
        if (c.v == VAlign::Top) {
            EXPECT_GE(b.y1, c.rect.top() - 8) << c.what;
        }
        if (c.v == VAlign::Bottom) {
            EXPECT_LE(b.y0, c.rect.y + 8) << c.what;
        }
    }
    frame();
    EXPECT_TRUE(litPixels(*renderer).empty()) << "the overlay is cleared every frame";

    // Line breaks and wrapping: two lines are twice as tall; a clip cuts the text.
    EXPECT_NEAR(o.measureText("a\nb", size).y, 2 * o.measureText("a", size).y, 0.01f);
    EXPECT_EQ(o.measureText("one two three", size, false, o.measureText("one two", size).x + 1).y,
              2 * o.lineHeight(size));
    o.drawText("Wingsuit", Rect{10, 100, 200, 60}, size, {1, 1, 1, 1}, HAlign::Left, VAlign::Top,
               false, false, Rect{0, 0, 30, kH});
    frame();
    const Box clipped = litPixels(*renderer);
    ASSERT_FALSE(clipped.empty());
    EXPECT_LE(clipped.x1, 30);
}

TEST_F(Frame, LettersBeyondAsciiJoinASizeAlreadyInUse) {
    // A size is first rasterised for plain ASCII; the first accented letter adds the rest.
    // Each letter must come from its own texture: an "e" with an acute accent is the "e" (as
    // drawn alone) with a mark above it, and plain text beside it is unchanged.
    addCamera();
    Overlay2D& o = Overlay2D::instance();
    const float size = 37;  // a size no other test uses
    const Rect at{100, 40, 120, 80};
    auto draw = [&](const char* text) {
        o.drawText(text, at, size, {1, 1, 1, 1}, HAlign::Left, VAlign::Bottom);
        frame();
        return renderer->readPixels(0, 0, kW, kH);
    };
    const auto plain = draw("e");
    const Box e = litPixels(*renderer);
    const auto accented = draw("\xC3\xA9");  // U+00E9
    const Box ea = litPixels(*renderer);
    ASSERT_FALSE(e.empty());
    ASSERT_FALSE(ea.empty());
    EXPECT_GT(ea.y1, e.y1 + 3) << "the accent stands above the letter";
    int same = 0, lit = 0;
    for (int y = e.y0; y <= e.y1; ++y)
        for (int x = e.x0; x <= e.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
            if (plain[i] > 128) {
                ++lit;
                same += accented[i] > 128;
            }
        }
    EXPECT_GT(same, lit * 9 / 10) << "below its accent the letter is the plain one";
    const auto again = draw("e");
    EXPECT_EQ(again, plain) << "ASCII letters keep their own texture";
}

TEST_F(Frame, RectanglesAreFilledTintedAndClipped) {
    addCamera();
    Overlay2D& o = Overlay2D::instance();
    o.drawRect({20, 20, 40, 30}, {1, 0, 0, 1});
    o.drawRect({100, 20, 40, 30}, {1, 1, 1, 1}, Texture::fromPixels(1, 1, {0, 0, 255, 255}));
    o.drawRect({200, 20, 60, 60}, {0, 1, 0, 1}, nullptr, {0, 0, 1, 1}, 0, Rect{200, 20, 20, 60});
    o.drawRect({20, 100, 60, 60}, {1, 1, 1, 1}, nullptr, {0, 0, 1, 1}, 20);
    frame();
    EXPECT_TRUE(near(pixel(40, 35), {1, 0, 0, 1}));
    EXPECT_TRUE(near(pixel(60, 35), {0, 0, 0, 1})) << "right edge of the red rectangle";
    EXPECT_TRUE(near(pixel(120, 35), {0, 0, 1, 1})) << "textured and tinted";
    EXPECT_TRUE(near(pixel(210, 40), {0, 1, 0, 1}));
    EXPECT_TRUE(near(pixel(230, 40), {0, 0, 0, 1})) << "outside the clip rectangle";
    EXPECT_TRUE(near(pixel(50, 130), {1, 1, 1, 1}));
    EXPECT_TRUE(near(pixel(21, 101), {0, 0, 0, 1})) << "rounded corner";
}

TEST_F(Frame, QualityLevelsChangeScaleSamplesAndDrawDistance) {
    Camera* cam = addCamera();
    cam->farClip = 1000;
    addBox({0, 0, 10}, {2, 2, 2}, unlit({1, 0, 0, 1}));
    // A box 700 units away: inside the high level's draw distance, beyond the low one's.
    addBox({0, 150, 700}, {40, 40, 40}, unlit({0, 1, 0, 1}));
    const Vec3 farPix = cam->worldToScreenPoint({0, 150, 680});
    for (int level : {2, 0, 1}) {
        renderer->setQualityLevel(level);
        EXPECT_EQ(renderer->qualityLevel(), level);
        frame();
        EXPECT_TRUE(near(pixel(kW / 2, kH / 2), {1, 0, 0, 1})) << "level " << level;
        const Color fc = pixel(int(farPix.x), int(farPix.y));
        const bool farShown = near(fc, {0, 1, 0, 1});
        const QualitySettings q = renderer->activeQuality();
        EXPECT_EQ(farShown, glm::length(Vec3(0, 150, 700)) - 35 < cam->farClip * q.drawDistance)
            << "level " << level;
        EXPECT_EQ(renderer->msaaSamples() > 0, q.msaa > 0) << "level " << level;
        const auto px = renderer->readPixels(0, 0, kW, kH);
        EXPECT_EQ(px.size(), std::size_t(kW) * kH * 4) << "the frame keeps its size";
    }
    // Low draws the scene smaller on a GPU; a CPU rasteriser would pay more for scaling it up.
    EXPECT_LT(Renderer::qualitySettings(0).renderScale, 1.0f);
    EXPECT_EQ(Renderer::qualitySettings(0, true).renderScale, 1.0f);
    // Anti-aliasing by renderer: multisampling on a GPU, none on a CPU rasteriser.
    EXPECT_EQ(Renderer::qualitySettings(1).msaa, 2);
    EXPECT_EQ(Renderer::qualitySettings(2).msaa, 4);
    for (int level : {0, 1, 2}) EXPECT_EQ(Renderer::qualitySettings(level, true).msaa, 0);
    EXPECT_EQ(renderer->softwareRasteriser(),
              Renderer::isSoftwareRasteriser(renderer->apiDescription()));
    const struct {
        const char* glRenderer;
        bool software;
    } renderers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader)", true},
        {"Software Rasterizer", true},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}};
    for (const auto& r : renderers)
        EXPECT_EQ(Renderer::isSoftwareRasteriser(r.glRenderer), r.software) << r.glRenderer;
    // Low draws the scene smaller on a GPU only; the line says so, and names what every
    // level sets.
    EXPECT_EQ(renderer->qualityDescription(0).find("70% resolution") != std::string::npos,
              !renderer->softwareRasteriser())
        << renderer->qualityDescription(0);
    EXPECT_EQ(Renderer::describeQuality(1, false),
              "2x anti-aliasing, soft shadows, 85% view distance, 70% ground detail");
    EXPECT_EQ(Renderer::describeQuality(2, true),
              "sun shadows, full view distance, full ground detail");
    renderer->setQualityLevel(7);
    EXPECT_EQ(renderer->qualityLevel(), 2) << "levels are clamped to 0..2";
}

TEST_F(Frame, ScreenshotWritesTheFrameAsPng) {
    addCamera();
    Overlay2D::instance().drawRect({0, 0, kW / 2.0f, kH}, {1, 0, 0, 1});
    frame();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("wingsuit-shot-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(renderer->screenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(data);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(data[0], 255) << "top-left is red";
    EXPECT_EQ(data[(kW - 1) * 4], 0) << "top-right is black";
    stbi_image_free(data);
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer->screenshot("/nonexistent-folder/x.png"));
}

TEST_F(Frame, ScheduledScreenshotsFallDueByUnscaledTime) {
    addCamera();
    const auto dir = std::filesystem::temp_directory_path();
    const std::string a = (dir / ("ws-a-" + std::to_string(::getpid()) + ".png")).string();
    const std::string b = (dir / ("ws-b-" + std::to_string(::getpid()) + ".png")).string();
    renderer->scheduleScreenshot(0.05, b);
    renderer->scheduleScreenshot(0.02, a);
    bool done = false;
    renderer->onScreenshotsDone = [&] { done = true; };
    e->time().setTimeScale(0);  // unscaled time still runs
    frame();
    EXPECT_FALSE(std::filesystem::exists(a));
    frame();
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_TRUE(done);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

TEST_F(Frame, InstancedMeshDrawsThousandsInFewCalls) {
    Camera* cam = addCamera({0, 40, -10}, 60, {60, 0, 0});
    auto* o = e->createObject("Forest");
    auto* ir = o->addComponent<InstancedMeshRenderer>();
    ir->mesh = Mesh::box();
    ir->material = unlit({0, 1, 0, 1});
    std::vector<Mat4> m;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j)
            m.push_back(glm::scale(glm::translate(Mat4(1), Vec3(i - 25, 0, j)), Vec3(0.9f)));
    ir->setInstances(std::move(m));
    frame();
    const auto& s = renderer->stats();
    EXPECT_LE(s.drawCalls, 12) << "2500 instances in a handful of calls";
    EXPECT_GE(s.triangles, 2500 * 12 / 2) << "most instances are in view";
    const Vec3 p = cam->worldToScreenPoint({0, 0.45f, 10});
    EXPECT_TRUE(near(pixel(int(p.x), int(p.y)), {0, 1, 0, 1}));
    // Moving the object moves every instance.
    o->transform().setPosition({0, 0, 500});
    frame();
    EXPECT_TRUE(near(pixel(int(p.x), int(p.y)), {0, 0, 0, 1}));
}

TEST_F(Frame, MeshRewrittenEveryFrameIsUploadedAgain) {
    Camera* cam = addCamera();
    auto mesh = std::make_shared<Mesh>();
    mesh->markDynamic();
    auto* r = e->createObject("Membrane")->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = unlit({1, 1, 1, 1});
    r->material->doubleSided = true;
    auto place = [&](float x) {
        mesh->setVertices({{x - 1, -1, 10}, {x - 1, 1, 10}, {x + 1, 1, 10}, {x + 1, -1, 10}});
        mesh->setIndices({0, 1, 2, 0, 2, 3});
    };
    place(-3);
    frame();
    const Vec3 left = cam->worldToScreenPoint({-3, 0, 10}),
               right = cam->worldToScreenPoint({3, 0, 10});
    EXPECT_TRUE(near(pixel(int(left.x), int(left.y)), {1, 1, 1, 1}));
    place(3);
    frame();
    EXPECT_TRUE(near(pixel(int(left.x), int(left.y)), {0, 0, 0, 1}));
    EXPECT_TRUE(near(pixel(int(right.x), int(right.y)), {1, 1, 1, 1}));
}

TEST_F(Frame, BlobShadowDarkensTheGroundBelowAndFadesWithHeight) {
    Camera* cam = addCamera({0, 10, -10}, 60, {35, 0, 0});
    auto ground = unlit({1, 1, 1, 1});
    addBox({0, -0.5f, 10}, {60, 1, 60}, ground);
    BlobShadow::setGroundProbe([](const Vec3& from, Vec3& p, Vec3& n) {
        p = {from.x, 0, from.z};
        n = {0, 1, 0};
        return from.y >= 0;
    });
    auto* flier = e->createObject("Aviator");
    flier->transform().setPosition({0, 2, 5});
    auto* blob = flier->addComponent<BlobShadow>();
    blob->radius = 2;
    blob->opacity = 0.8f;
    blob->fadeHeight = 20;
    const Vec3 below = cam->worldToScreenPoint({0, 0, 5});
    frame();
    const float low = pixel(int(below.x), int(below.y)).x;
    EXPECT_LT(low, 0.5f) << "dark under a low flier";
    flier->transform().setPosition({0, 15, 5});
    frame();
    const float high = pixel(int(below.x), int(below.y)).x;
    EXPECT_GT(high, low) << "fainter higher up";
    flier->transform().setPosition({0, 25, 5});
    frame();
    EXPECT_TRUE(near(pixel(int(below.x), int(below.y)), {1, 1, 1, 1})) << "gone above fadeHeight";
    BlobShadow::setGroundProbe(nullptr);
}

TEST_F(Frame, DebugLinesLastOneFrame) {
    Camera* cam = addCamera();
    renderer->drawLine({-5, 0, 10}, {5, 0, 10}, {1, 1, 1, 1});
    frame();
    const Vec3 s = cam->worldToScreenPoint({0, 0, 10});
    const auto px = renderer->readPixels(int(s.x), int(s.y) - 1, 1, 3);
    EXPECT_GE(std::max({px[0], px[4], px[8]}), 100);
    frame();
    EXPECT_TRUE(near(pixel(int(s.x), int(s.y)), {0, 0, 0, 1}));
}

TEST_F(Frame, OpenGlEsContextRendersTheSameShaders) {
    makeRenderer(RendererConfig::Api::Es30, 1);
    ASSERT_TRUE(renderer->isEs()) << renderer->apiDescription();
    EXPECT_NE(renderer->apiDescription().find("OpenGL ES 3.0"), std::string::npos);
    Camera* cam = addCamera();
    cam->clear = Camera::Clear::Sky;
    e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
    addBox({0, 0, 6}, {1, 1, 1}, unlit({1, 0, 1, 1}));
    Overlay2D::instance().drawText("ES", Vec2{5, kH - 5.0f}, 16, {1, 1, 1, 1});
    frame();
    EXPECT_TRUE(near(pixel(kW / 2, kH / 2), {1, 0, 1, 1}));
    EXPECT_GT(renderer->stats().drawCalls, 2);
}

TEST_F(Frame, SkyMaterialAndTheNewestAtmosphereRule) {
    Camera* cam = addCamera();
    cam->clear = Camera::Clear::Sky;
    auto* first = e->createObject("Day")->addComponent<SceneAtmosphere>();
    first->skyTopColor = first->skyHorizonColor = first->skyBottomColor = {0, 0, 1, 1};
    frame();
    EXPECT_TRUE(near(pixel(kW / 2, kH - 2), {0, 0, 1, 1}));
    // A world's sky material: a panorama texture, or gradient colours of its own.
    auto* second = e->createObject("Dusk")->addComponent<SceneAtmosphere>();
    EXPECT_EQ(SceneAtmosphere::current(), second) << "the most recently enabled one";
    second->skyMaterial = std::make_shared<Material>(Material::Shader::Sky);
    second->skyMaterial->setMainTexture(Texture::solid({1, 0, 0, 1}));
    frame();
    EXPECT_TRUE(near(pixel(kW / 2, kH - 2), {1, 0, 0, 1}));
    second->skyMaterial->setMainTexture(nullptr);
    second->skyMaterial->setColor("_TopColor", {0, 1, 0, 1});
    second->skyMaterial->setColor("_HorizonColor", {0, 1, 0, 1});
    frame();
    EXPECT_TRUE(near(pixel(kW / 2, kH - 2), {0, 1, 0, 1}));
    second->setEnabled(false);
    frame();
    EXPECT_TRUE(near(pixel(kW / 2, kH - 2), {0, 0, 1, 1})) << "back to the one still on";
}

// The sun's disc is drawn on its own: it must show where the sun is, on the gradient sky (drawn
// before the surfaces) and on a panorama (drawn behind them), and hide behind what stands in
// front of it.
TEST_F(Frame, TheSunsDiscShowsWhereTheSunIsAndHidesBehindWhatStandsBeforeIt) {
    Camera* cam = addCamera({0, 0, 0}, 60);
    cam->clear = Camera::Clear::Sky;
    auto* atm = e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
    atm->skyTopColor = atm->skyHorizonColor = atm->skyBottomColor = {0.2f, 0.2f, 0.4f, 1};
    atm->fog = false;
    auto* sun = e->createObject("Sun")->addComponent<Light>();
    const Vec3 towardsSun = glm::normalize(Vec3(0.25f, 0.2f, 1));  // ahead, up and to one side
    sun->transform().setRotation(lookRotation(-towardsSun));
    sun->color = {1, 1, 1, 1};
    sun->intensity = 0.5f;
    atm->sun = sun;
    const Vec3 disc = cam->worldToScreenPoint(towardsSun * 100.0f);
    // 6 degrees from the sun: beyond the disc, in its glow.
    const Vec3 beside =
        cam->worldToScreenPoint(glm::angleAxis(glm::radians(6.0f), axis::up) * towardsSun * 100.0f);
    ASSERT_GT(disc.z, 0);
    auto panorama = std::make_shared<Material>(Material::Shader::Sky);
    panorama->setMainTexture(Texture::solid({0.2f, 0.2f, 0.4f, 1}));
    for (const bool textured : {false, true}) {
        atm->skyMaterial = textured ? panorama : nullptr;
        const char* sky = textured ? "panorama" : "gradient";
        frame();
        const Color c = pixel(int(disc.x), int(disc.y));
        const Color g = pixel(int(beside.x), int(beside.y));
        EXPECT_GT(c.x, 0.95f) << sky << ": the disc is white hot";
        EXPECT_GT(c.z, 0.95f) << sky;
        EXPECT_LT(g.x, 0.5f) << sky << ": beside it only the glow brightens the sky";
        EXPECT_GT(g.x, 0.21f) << sky << ": the glow";
        EXPECT_GT(g.z, g.x) << sky << ": the sky's own blue still shows in the glow";
        // A wall before the sun.
        MeshRenderer* wall = addBox(towardsSun * 50.0f, {10, 10, 1}, unlit({0, 0.6f, 0, 1}));
        frame();
        EXPECT_TRUE(near(pixel(int(disc.x), int(disc.y)), {0, 0.6f, 0, 1})) << sky;
        wall->object().setActive(false);
    }
}

TEST_F(Frame, ResizingKeepsTheScreenAndTheCameraInStep) {
    Camera* cam = addCamera();
    addBox({0, 0, 6}, {1, 1, 1}, unlit({1, 1, 1, 1}));
    renderer->setSize(200, 300);
    EXPECT_EQ(screen::width(), 200);
    EXPECT_EQ(screen::height(), 300);
    frame();
    EXPECT_EQ(renderer->readPixels(0, 0, 1000, 1000).size(), 200u * 300u * 4u);
    const Vec3 c = cam->worldToScreenPoint({0, 0, 5.5f});
    EXPECT_NEAR(c.x, 100, 0.01f);
    EXPECT_NEAR(c.y, 150, 0.01f);
    EXPECT_TRUE(near(pixel(100, 150), {1, 1, 1, 1}));
}

TEST_F(Frame, MetricsReadoutTogglesWithF3) {
    addCamera();
    auto topRightLit = [&] {
        const auto px = renderer->readPixels(kW - 120, kH - 40, 120, 40);
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i] > 200) return true;
        return false;
    };
    frame();
    EXPECT_FALSE(topRightLit());
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_F3;
    sdl::inject(ev);
    EXPECT_TRUE(renderer->metricsVisible());
    frame();
    EXPECT_TRUE(topRightLit());
    sdl::inject(ev);
    frame();
    EXPECT_FALSE(topRightLit());
}

TEST_F(Frame, HighQualityCastsSunShadowsOfSmallObjects) {
    Camera* cam = underTheNoonSun();
    auto lit = std::make_shared<Material>(Material::Shader::Lit);
    auto textured = std::make_shared<Material>(Material::Shader::Lit);
    textured->setMainTexture(Texture::solid({1, 1, 1, 1}));
    // The ground, too big to cast: plain or textured, in one piece or in tiles of which only
    // the middle one holds the shadowed square's centre.
    // Or one large patched mesh (as the terrain's chunks are): only its patches under the
    // square read the shadow map, and the shadow must still fall where it did.
    struct Ground {
        const char* name;
        std::shared_ptr<Material> material;
        float tile;
        bool patched = false;
    };
    addBox({0, 3, 5}, {2, 2, 2}, lit);  // a crate in the air
    const Vec3 under = cam->worldToScreenPoint({0, 0, 5});
    const Vec3 aside = cam->worldToScreenPoint({3, 0, 5});
    for (const Ground& ground : {Ground{"plain", lit, 80}, Ground{"textured", textured, 80},
                                 Ground{"tiled", lit, 4}, Ground{"patched", lit, 80, true}}) {
        std::vector<MeshRenderer*> tiles;
        if (ground.patched) {
            auto* r = e->createObject("Ground")->addComponent<MeshRenderer>();
            r->transform().setPosition({0, 0, 10});
            r->mesh = Mesh::fromHeights(65, 80, std::vector<float>(65 * 65, 0.0f));
            r->mesh->splitIntoPatches(16);
            r->material = ground.material;
            tiles.push_back(r);
        }
        for (float x = -40 + ground.tile / 2; !ground.patched && x < 40; x += ground.tile)
            for (float z = -30 + ground.tile / 2; z < 50; z += ground.tile)
                tiles.push_back(
                    addBox({x, -0.5f, z}, {ground.tile, 1, ground.tile}, ground.material));
        for (int level : {1, 2}) {
            renderer->setQualityLevel(level);
            frame();
            const float u = pixel(int(under.x), int(under.y)).x;
            const float a = pixel(int(aside.x), int(aside.y)).x;
            EXPECT_GT(a, 0.9f) << ground.name << ", level " << level << ": sunlit ground";
            if (level == 2) {
                EXPECT_NEAR(u, 0.2f, 0.05f)
                    << ground.name << ": in the crate's shadow only ambient light is left";
            } else {
                EXPECT_GT(u, 0.9f) << ground.name << ": no shadow map below the high level";
            }
        }
        for (MeshRenderer* t : tiles) t->object().setActive(false);
    }
}

// A shadow starts right below its caster: the ground under a crate that floats a unit above it,
// or half a unit, is as dark as under one high in the air (a landing aviator, a crate on legs).
TEST_F(Frame, AShadowFallsRightBelowItsCaster) {
    underTheNoonSun();
    auto lit = std::make_shared<Material>(Material::Shader::Lit);
    addNoonGround(lit);
    renderer->setQualityLevel(2);
    for (float gap : {1.0f, 0.5f}) {
        MeshRenderer* crate = addBox({0, gap + 1, 5}, {2, 2, 2}, lit);
        frame();
        // Seen past the crate's front edge, under it.
        EXPECT_NEAR(seen({0, 0, 4.3f}).x, 0.2f, 0.05f)
            << gap << " unit(s) below the crate only ambient light is left";
        EXPECT_GT(seen({3, 0, 4.3f}).x, 0.9f) << "sunlit beside it";
        crate->object().setActive(false);
    }
}

// The shadow is where its caster is in the frame being drawn, not where it was a frame ago
// (on a software rasteriser the surfaces read a copy of the map).
TEST_F(Frame, AShadowMovesWithItsCasterInTheSameFrame) {
    underTheNoonSun();
    auto lit = std::make_shared<Material>(Material::Shader::Lit);
    addNoonGround(lit);
    MeshRenderer* crate = addBox({-2, 3, 5}, {2, 2, 2}, lit);
    renderer->setQualityLevel(2);
    for (float x : {-2.0f, 2.0f, -2.0f}) {
        crate->transform().setPosition({x, 3, 5});
        frame();
        EXPECT_NEAR(seen({x, 0, 5}).x, 0.2f, 0.05f) << "the shadow under the crate at " << x;
        EXPECT_GT(seen({-x, 0, 5}).x, 0.9f) << "and none where it was";
    }
}

// At High the surfaces that read the shadow map are drawn apart from the rest: every one of
// them, opaque or see-through, must still be drawn, and see-through ones take the shadow too.
TEST_F(Frame, EverySurfaceUnderACasterIsDrawnAtHigh) {
    underTheNoonSun();
    auto lit = std::make_shared<Material>(Material::Shader::Lit);
    auto glass = std::make_shared<Material>(Material::Shader::Lit);
    glass->transparent = true;
    glass->setColor("_Color", {1, 0, 0, 0.6f});
    addBox({0, 3, 5}, {2, 2, 2}, lit);       // the caster, in the air
    addBox({0, 1, 5}, {2, 0.5f, 2}, glass);  // see-through, under it
    addBox({3, 1, 5}, {2, 0.5f, 2}, glass);  // and beside it, in the sun
    addNoonGround(lit);
    renderer->setQualityLevel(2);
    frame();
    // Both seen with the sunlit ground behind them.
    const Color shaded = seen({0, 1.25f, 4.3f});
    const Color sunlit = seen({3, 1.25f, 4.3f});
    EXPECT_GT(sunlit.x, sunlit.y + 0.3f) << "the glass in the sun is drawn";
    EXPECT_GT(shaded.x, shaded.y + 0.05f) << "the glass under the caster is drawn";
    EXPECT_LT(shaded.x, sunlit.x - 0.3f) << "and lies in its shadow";
}

TEST_F(Frame, TexturedAndPlainSurfacesTakeTheSameLightAndFog) {
    // Surfaces with and without a texture are drawn by different programs; a white texture
    // must look exactly like none, near (lit) and far (fogged).
    Camera* cam = addCamera({0, 0, 0}, 60);
    auto* sun = e->createObject("Sun")->addComponent<Light>();
    sun->transform().setEulerAngles({30, 20, 0});
    sun->color = {1, 0.9f, 0.8f, 1};
    auto* atm = e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
    atm->fogColor = {0.8f, 0.3f, 0.6f, 1};
    atm->fogStart = 10;
    atm->fogEnd = 60;
    atm->ambientColor = {0.3f, 0.2f, 0.2f, 1};
    auto plain = std::make_shared<Material>(Material::Shader::Lit);
    plain->setColor("_Color", {0.2f, 0.7f, 0.3f, 1});
    auto textured = plain->clone();
    textured->setMainTexture(Texture::solid({1, 1, 1, 1}));
    for (float z : {8.0f, 30.0f}) {  // before the fog, halfway into it
        addBox({-2, 0, z}, {2, 2, 1}, plain);
        addBox({2, 0, z}, {2, 2, 1}, textured);
    }
    frame();
    for (float z : {7.4f, 29.4f}) {
        const Vec3 a = cam->worldToScreenPoint({-2, 0, z});
        const Vec3 b = cam->worldToScreenPoint({2, 0, z});
        const Color pa = pixel(int(a.x), int(a.y)), pb = pixel(int(b.x), int(b.y));
        EXPECT_TRUE(near(pa, pb, 0.01f)) << "at " << z << ": " << pa.x << " " << pa.y << " " << pa.z
                                         << " against " << pb.x << " " << pb.y << " " << pb.z;
        EXPECT_FALSE(near(pa, atm->fogColor, 0.1f)) << "not yet all fog at " << z;
    }
}

TEST_F(Frame, ScreenSleepFollowsTheSetting) {
    addCamera();
    screen::setSleepAllowed(true);
    frame();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the device may dim by default";
    screen::setSleepAllowed(false);  // a flight keeps the screen on
    frame();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    screen::setSleepAllowed(true);
    frame();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(Frame, SunLightsFacesTowardsItAndAmbientTheRest) {
    Camera* cam = addCamera({0, 0, -6}, 60);
    auto* sun = e->createObject("Sun")->addComponent<Light>();
    sun->transform().setEulerAngles({0, 90, 0});  // shining along +x: lights faces looking -x
    sun->color = {1, 1, 1, 1};
    sun->intensity = 0.5f;
    sun->ambientColor = {0.25f, 0.25f, 0.25f, 1};  // no atmosphere: the sun's ambient
    auto lit = std::make_shared<Material>(Material::Shader::Lit);
    MeshRenderer* box = addBox({0, 0, 0}, {2, 2, 2}, lit);
    box->transform().setEulerAngles({0, 45, 0});
    frame();
    // Turned 45 degrees, the box shows the camera two faces: on the left the one facing
    // (-0.71, 0, -0.71), which the sun meets at 45 degrees, on the right the one facing
    // (0.71, 0, -0.71), turned away from it.
    const Vec3 left = cam->worldToScreenPoint({-0.9f, 0, -0.2f});
    const Vec3 right = cam->worldToScreenPoint({0.9f, 0, -0.2f});
    const float l = pixel(int(left.x), int(left.y)).x, r = pixel(int(right.x), int(right.y)).x;
    EXPECT_NEAR(l, 0.25f + 0.5f * 0.7071f, 0.03f) << "sunlit face";
    EXPECT_NEAR(r, 0.25f, 0.03f) << "the face turned from the sun has ambient light only";
}
