/*
 * Hooks rendering into the application's run through three callbacks that share one State. Setup
 * registers the component types, creates the renderer and adds it to the engine as a module.
 * Shutdown copies the figures worth reporting, then takes everything down. The report section
 * reads only those copies, so shutdown has to run before it.
 */
#include "engine/render/RenderSetup.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
struct State {
    std::unique_ptr<sdl::EventPump> pump;
    std::unique_ptr<Renderer> renderer;
    int listener = 0;
    // Kept at shutdown for the report, which is written after the renderer is gone.
    RenderStats last;
    std::string api;
    int quality = 1;
    Rect metricsBox{};
    // Set at shutdown if there was a renderer; otherwise the report gets no render section.
    bool ran = false;
};
State& state() {
    static State s;
    return s;
}

// Any other name, including "low" in lower case, gives the middle level, 1.
int qualityFromName(const std::string& q) {
    if (q == "Low") return 0;
    if (q == "High") return 2;
    return 1;
}
}  // namespace

void addRendering(Application& app) {
    app.addSetup([](Application& a) {
        // Comes before the noRender exit, so the component types are known by name in runs without
        // a renderer too.
        registerRenderTypes();
        const AppOptions& o = a.options();
        if (o.noRender) return;
        State& s = state();
        Engine& e = a.engine();
        // If the engine already has a pump, s.pump stays empty and shutdown leaves that pump
        // alone.
        if (!e.findModule<sdl::EventPump>()) {
            s.pump = std::make_unique<sdl::EventPump>();
            e.addModule(s.pump.get());
        }
        RendererConfig cfg;
        cfg.width = o.width;
        cfg.height = o.height;
        cfg.headless = o.headless;
        cfg.quality = qualityFromName(o.quality);
        // Waiting for the display would set the pace, so vsync is left off when there is no window
        // or the frame time is fixed.
        cfg.vsync = !o.headless && o.fixedFrameMs <= 0;
        std::string error;
        s.renderer = Renderer::create(cfg, error);
        if (!s.renderer) throw std::runtime_error(error);
        for (const Screenshot& shot : o.screenshots)
            s.renderer->scheduleScreenshot(shot.time, shot.path);
        // A headless run with screenshots and no other end stops after the last one.
        if (s.renderer->offscreen() && !o.screenshots.empty() && o.frames == 0 && o.seconds == 0)
            s.renderer->onScreenshotsDone = [] {
                if (auto* running = Application::current()) running->requestQuit();
            };
        e.addModule(s.renderer.get());
        s.listener = sdl::addListener([](const SDL_Event& ev) {
            const bool close = ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT &&
                                                       ev.window.event == SDL_WINDOWEVENT_CLOSE);
            if (close)
                if (auto* running = Application::current()) running->requestQuit();
        });
    });
    app.addReportSection([](nlohmann::json& r) {
        const State& s = state();
        if (s.ran)
            r["render"] = {
                {"drawCalls", s.last.drawCalls},
                {"triangles", s.last.triangles},
                {"api", s.api},
                {"quality", s.quality},
                {"metricsBox",
                 {s.metricsBox.x, s.metricsBox.y, s.metricsBox.width, s.metricsBox.height}}};
    });
    app.addShutdown([](Application& a) {
        State& s = state();
        if (s.renderer) {
            s.ran = true;
            s.last = s.renderer->stats();
            s.api = s.renderer->apiDescription();
            s.quality = s.renderer->qualityLevel();
            s.metricsBox = s.renderer->metricsBox();
            if (s.renderer->pendingScreenshots() > 0)
                log::warning("the run ended before " +
                             std::to_string(s.renderer->pendingScreenshots()) +
                             " screenshot(s) fell due; none written for them");
        }
        if (s.listener) sdl::removeListener(s.listener);
        s.listener = 0;
        // The engine was given raw pointers, so both modules leave it before the resets below
        // destroy them.
        if (s.renderer) a.engine().removeModule(s.renderer.get());
        if (s.pump) a.engine().removeModule(s.pump.get());
        s.renderer.reset();
        s.pump.reset();
    });
}

}  // namespace engine
