// The renderer: the engine module that draws every frame. It owns the window (or the hidden
// offscreen surface) and the OpenGL context, draws each enabled camera's view (sky, meshes,
// instanced meshes, blob shadows, debug lines), then the 2D overlay, and writes screenshots.
// One exists at a time (Renderer::current()); with --no-render there is none.
//
// After render() the frame's framebuffer stays bound with a full-frame viewport, so an
// immediate-mode GUI drawn in guiEnd lands in the frame (and in screenshots); present() shows
// it in the window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Overlay2D.h"

namespace engine {

class GlContext;
class Camera;
struct Lighting;

struct RendererConfig {
    enum class Api { Auto, Core33, Es30 };
    int width = 1280, height = 720;  // pixels (the window's size in points when windowed)
    bool headless = false;           // hidden offscreen surface (EGL); no display needed
    // Auto tries OpenGL 3.3 core, then OpenGL ES 3.0. The environment variable WINGSUIT_GL
    // ("core" or "es") forces one when this is Auto.
    Api api = Api::Auto;
    int quality = 1;  // 0, 1 or 2
    bool vsync = true;
    std::string title = "Wingsuit";
};

// What a quality level changes. Anti-aliasing depends on the renderer: multisampling is
// nearly free on a GPU (phones included) and costs most of the frame on a software rasteriser
// (Mesa's llvmpipe, SwiftShader), so there the levels draw without it.
//
//   level   scene resolution   anti-aliasing (GPU / software)   draw distance   shadows
//   Low     70 %               none / none                      60 %            hard blobs
//   Medium  100 %              2x multisampling / none          85 %            soft blobs
//   High    100 %              4x multisampling / none          100 %           soft blobs and
//                                                                               sun shadows
struct QualitySettings {
    float renderScale;   // the 3D scene is drawn at this fraction of the frame size
    int msaa;            // samples (0: none)
    float drawDistance;  // fraction of each camera's far clip within which objects are drawn
    int shadowDetail;    // 0 hard-edged blobs, 1 soft blobs, 2 soft blobs stretched by the sun
    float groundDetail;  // share of a ground's fine distance within which it keeps every sample
};

struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
};

class Renderer : public EngineModule {
  public:
    // Opens the window or offscreen surface and the context; nullptr with `error` set (one line
    // naming each context tried) when none can be made.
    static std::unique_ptr<Renderer> create(const RendererConfig& config, std::string& error);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The live renderer, or nullptr.
    static Renderer* current();

    // "OpenGL 3.3 core (llvmpipe ...)" or "OpenGL ES 3.0 (...)".
    const std::string& apiDescription() const;
    bool isEs() const;
    bool offscreen() const;

    // Quality level 0 (low), 1 (medium) or 2 (high), switchable at any time (clamped).
    void setQualityLevel(int level);
    int qualityLevel() const { return quality_; }
    // A level's settings on a GPU, or on a software rasteriser.
    static QualitySettings qualitySettings(int level, bool softwareRasteriser = false);
    // The current level's settings on this renderer.
    QualitySettings activeQuality() const { return qualitySettings(quality_, software_); }
    int msaaSamples() const;  // what the driver gave for the current level
    // Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
    static bool isSoftwareRasteriser(const std::string& glRenderer);
    bool softwareRasteriser() const { return software_; }
    // One line for the settings page: what a level does on this renderer.
    std::string qualityDescription(int level) const;
    // The same for a renderer that is (or is not) a software rasteriser.
    static std::string describeQuality(int level, bool softwareRasteriser);

    // Frame size in pixels. Headless: sets the offscreen frame size; windowed: resizes the
    // window. engine::screen follows.
    void setSize(int width, int height);
    void setFullscreen(bool on);
    bool fullscreen() const;

    // Counts of the last rendered frame (3D and overlay).
    const RenderStats& stats() const { return stats_; }

    // Writes the last rendered frame (what present() shows) as a PNG; false with an error
    // logged when the file cannot be written.
    bool screenshot(const std::string& path);
    // The frame's pixels, RGBA, bottom row first, clamped to the frame. With a window they are
    // the frame being drawn, up to its swap (screenshots are taken just before it).
    std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);
    Color readPixel(int x, int y);

    // Saves the frame rendered when unscaled game time reaches `seconds` (the first frame at or
    // after it). `done` runs after the last scheduled screenshot was written.
    void scheduleScreenshot(double seconds, std::string path);
    std::size_t pendingScreenshots() const { return shots_.size(); }
    std::function<void()> onScreenshotsDone;

    // The metrics readout in the top-right corner (F3 toggles it): the frame interval, the time
    // of each stage of the frame (engine::FrameProfiler), physics steps, live components and
    // objects, draw calls, triangles, the GL in use. F4 toggles the debug view
    // (engine::debuglines: colliders, triggers, rays).
    void setMetricsVisible(bool on) { metrics_ = on; }
    bool metricsVisible() const { return metrics_; }
    // Where the readout was last drawn (pixels, bottom-left origin; empty while it is off).
    Rect metricsBox() const { return metrics_ ? metricsBox_ : Rect{}; }

    // The sun's shadow map covers a square of 2 x `units` around a point ahead of the main
    // camera, and only casters no larger than `units` draw into it (bigger meshes only receive).
    // The game sizes it to what it wants shadowed; small values keep the shadows sharp.
    void setShadowReach(float units) { shadowReach_ = units > 0 ? units : shadowReach_; }
    float shadowReach() const { return shadowReach_; }

    // A world-space line drawn in this frame only (colliders, zones, camera targets).
    void drawLine(const Vec3& a, const Vec3& b, const Color& color);
    static void line(const Vec3& a, const Vec3& b, const Color& color);

    // Engine hooks.
    void beginFrame() override;
    void render() override;
    void present() override;
    // After a load, still behind the loading page: every renderer's mesh and texture go up
    // and every program meets every state it will be drawn with (each material with and
    // without the sun's shadow map), drawn into one pixel, so that the first frames of a
    // flight build nothing.
    void onSceneLoaded(Scene& scene) override;
    void warmUp();

  private:
    Renderer();
    struct Gpu;
    void resizeTargets();
    void drawCamera(Camera& cam);
    void drawSky(const Lighting& light, const Mat4& view, const Mat4& proj, bool behind);
    bool drawShadowMap();
    void copyShadowMap();
    void takeDueScreenshots();
    // Shows the frame: swaps it into the window, or waits for it offscreen.
    void show();
    // Shows the frame present() left to finish, if any (before anything is drawn into it).
    void showPendingFrame();
    void reserveMetricsSpace(float boxW, float boxH);
    void handleWindowEvent(const void* sdlEvent);

    std::unique_ptr<GlContext> ctx_;
    std::unique_ptr<Gpu> gpu_;
    int quality_ = 1;
    float shadowReach_ = 40.0f;  // units (setShadowReach)
    bool software_ = false;
    int width_ = 0, height_ = 0;
    bool headless_ = false;
    RenderStats stats_;
    struct Shot {
        double seconds;
        std::string path;
    };
    std::vector<Shot> shots_;
    struct LineVertex {
        Vec3 p;
        Color c;
    };
    std::vector<LineVertex> lines_;
    int listener_ = 0;
    bool sleepAllowed_ = true;
    bool rendered_ = false;
    bool framePending_ = false;  // handed to the rasteriser by present(), not shown yet
    bool warming_ = false;       // warmUp: nothing culled, one triangle per draw, one pixel
    bool metrics_ = false;
    Rect metricsBox_{};
    RenderStats lastStats_;  // for the readout: the frame before
    void drawMetrics();
};

}  // namespace engine
