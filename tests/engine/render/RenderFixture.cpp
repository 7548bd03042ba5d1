/*
 * Builds an engine with a headless renderer for each test, fills the scene with cameras and plain
 * boxes, and runs it one frame at a time. The renderer is registered as a module of the engine, so
 * drawing happens when `frame` runs the engine and not through a call of its own. A test therefore
 * adds its objects, calls `frame`, and only then reads pixels.
 */
#include "RenderFixture.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Overlay2D.h"

namespace rendertest {

using namespace engine;

void RenderFixture::makeRenderer(RendererConfig::Api api, int quality) {
    renderer.reset();
    e.reset();
    e = std::make_unique<Engine>(WINGSUIT_CONTENT);
    RendererConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.headless = true;
    cfg.api = api;
    cfg.quality = quality;
    std::string error;
    renderer = Renderer::create(cfg, error);
    // On failure this leaves the function before the module is added, which is why `TearDown`
    // checks the pointers before using them.
    ASSERT_TRUE(renderer) << error;
    e->addModule(renderer.get());
}

void RenderFixture::TearDown() {
    if (renderer && e) e->removeModule(renderer.get());
    e.reset();  // the scene goes while its GPU data can still be released
    renderer.reset();
}

Camera* RenderFixture::addCamera(const Vec3& pos, float fov, const Vec3& eul) {
    Object* o = e->createObject("Camera");
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(eul);
    auto* c = o->addComponent<Camera>();
    c->fieldOfView = fov;
    c->clear = Camera::Clear::Color;
    c->backgroundColor = Color(0, 0, 0, 1);
    c->nearClip = 0.1f;
    c->farClip = 1000;
    return c;
}

std::shared_ptr<Material> RenderFixture::unlit(const Color& c) {
    auto m = std::make_shared<Material>(Material::Shader::Unlit);
    m->setColor("_Color", c);
    return m;
}

MeshRenderer* RenderFixture::addBox(const Vec3& pos, const Vec3& size,
                                    std::shared_ptr<Material> m) {
    Object* o = e->createObject("Box");
    o->transform().setPosition(pos);
    o->transform().setLocalScale(size);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = Mesh::box();
    r->material = std::move(m);
    return r;
}

void RenderFixture::frame() {
    // The step is in microseconds, about one sixtieth of a second.
    e->runFrame(16'667);
}

::testing::AssertionResult near(const Color& a, const Color& b, float tol) {
    // Compares red, green and blue only; alpha is ignored, and the failure text leaves it out as
    // well.
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol)
            return ::testing::AssertionFailure()
                   << "got (" << a.x << ", " << a.y << ", " << a.z << "), expected (" << b.x << ", "
                   << b.y << ", " << b.z << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest
