// What the pages cost per frame without the GPU: laying out and painting the gallery scene
// (every control) into a painter that only counts, finding the control under a pointer, and a
// full press-and-release through the event system, and the keys' focus: finding the controls it
// can reach and one arrow press. Run: build/bench/ui/bench_ui
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Registration.h"

namespace {

struct CountingPainter : engine::ui::Painter {
    long calls = 0;
    void rect(const engine::ui::Rect&, const engine::Color&, float, const std::string&,
              const engine::ui::Rect&) override {
        ++calls;
    }
    void text(const std::string&, const engine::ui::Rect&, float, const engine::Color&,
              engine::ui::TextAlign, bool, bool, const engine::ui::Rect&) override {
        ++calls;
    }
    engine::Vec2 measure(const std::string& t, float s, bool) override {
        return {static_cast<float>(t.size()) * s * 0.5f, s};
    }
};

struct Gallery {
    Gallery() {
        engine::screen::set(2400, 1080);
        engine::ui::registerTypes();
        e.addModule(&events);
        e.scenes().loadScene("UiGallery");
    }
    ~Gallery() { e.removeModule(&events); }
    engine::Engine e;  // the game's content folder
    engine::ui::EventSystem events{false};
};

void PaintGallery(benchmark::State& state) {
    Gallery g;
    CountingPainter p;
    for (auto _ : state) engine::ui::Canvas::paintAll(p);
    state.counters["drawCallsPerFrame"] =
        static_cast<double>(p.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(PaintGallery);

void RaycastGallery(benchmark::State& state) {
    Gallery g;
    float x = 0;
    for (auto _ : state) {
        x = x > 2400 ? 0 : x + 37;
        benchmark::DoNotOptimize(engine::ui::EventSystem::raycast({x, 540}));
    }
}
BENCHMARK(RaycastGallery);

void PressAndRelease(benchmark::State& state) {
    Gallery g;
    for (auto _ : state) {
        g.events.pointerDown(0, {1200, 600});
        g.events.pointerUp(0, {1200, 600});
    }
}
BENCHMARK(PressAndRelease);

// The controls keys and a controller can reach on the gallery (each one's centre is looked up
// to see that nothing covers it): what a frame pays while the focus ring shows.
void FocusCandidatesGallery(benchmark::State& state) {
    Gallery g;
    std::size_t n = 0;
    for (auto _ : state) n = engine::ui::EventSystem::focusCandidates().size();
    state.counters["controls"] = static_cast<double>(n);
}
BENCHMARK(FocusCandidatesGallery);

// One arrow press: the candidates, then the move among them.
void FocusMoveGallery(benchmark::State& state) {
    Gallery g;
    g.events.setNavigation(engine::ui::EventSystem::Navigation::Full);
    g.events.moveFocus(engine::ui::FocusMove::Down);  // shows the ring
    int i = 0;
    for (auto _ : state) {
        g.events.moveFocus(static_cast<engine::ui::FocusMove>(i++ % 4));
        benchmark::DoNotOptimize(g.events.focusedObject());
    }
}
BENCHMARK(FocusMoveGallery);

// A frame of the event system while the ring shows and nothing is pressed: the focus is
// checked to be still on screen.
void FrameWithTheRingShown(benchmark::State& state) {
    Gallery g;
    g.events.setNavigation(engine::ui::EventSystem::Navigation::Full);
    g.events.moveFocus(engine::ui::FocusMove::Down);
    for (auto _ : state) g.events.beginFrame();
    state.counters["ringShown"] = g.events.focusVisible() ? 1 : 0;
}
BENCHMARK(FrameWithTheRingShown);

}  // namespace

BENCHMARK_MAIN();
