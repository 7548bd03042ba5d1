// A headless renderer over a small offscreen frame, an engine, and helpers to place unlit
// coloured shapes and read back the frame's pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace rendertest {

inline constexpr int kW = 320, kH = 180;

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override { makeRenderer(engine::RendererConfig::Api::Auto, 1); }
    void TearDown() override;
    void makeRenderer(engine::RendererConfig::Api api, int quality);

    // A camera at `pos` looking along +z (or turned by euler), clearing to black.
    engine::Camera* addCamera(const engine::Vec3& pos = {0, 0, 0}, float fov = 60,
                              const engine::Vec3& euler = {0, 0, 0});
    static std::shared_ptr<engine::Material> unlit(const engine::Color& c);
    engine::MeshRenderer* addBox(const engine::Vec3& pos, const engine::Vec3& size,
                                 std::shared_ptr<engine::Material> m);
    void frame();
    engine::Color pixel(int x, int y) { return renderer->readPixel(x, y); }

    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::Renderer> renderer;
};

// Colours equal within about two steps of 8-bit rounding.
::testing::AssertionResult near(const engine::Color& a, const engine::Color& b, float tol = 0.02f);

}  // namespace rendertest
