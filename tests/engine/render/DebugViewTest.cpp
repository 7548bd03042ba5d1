// The debug view: line sources are drawn only while the view is on, F4 switches it, the lines
// show over the surfaces they stand in, and a source that is removed draws no more.
#include <SDL.h>

#include "RenderFixture.h"
#include "engine/core/DebugLines.h"
#include "engine/platform/SdlEvents.h"

using namespace engine;
using rendertest::kH;
using rendertest::kW;
using rendertest::near;

namespace {

class DebugView : public rendertest::RenderFixture {
  protected:
    void TearDown() override {
        if (source) debuglines::removeSource(source);
        debuglines::setEnabled(false);
        RenderFixture::TearDown();
    }
    // Whether a bright line crosses the middle row of the frame.
    bool lineShows() {
        const auto px = renderer->readPixels(kW / 2, kH / 2 - 2, 1, 5);
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i + 1] > 100) return true;  // the box is pure red: green is the line
        return false;
    }
    int source = 0;
};

TEST_F(DebugView, SourcesDrawOnlyWhileTheViewIsOnAndF4Toggles) {
    addCamera();
    // A red box in front; the green line lies inside it, as a collider lies in its mesh.
    addBox({0, 0, 10}, {12, 4, 2}, unlit({1, 0, 0, 1}));
    Vec3 seenFrom{-1};
    source = debuglines::addSource([&](const Vec3& eye, const debuglines::LineFn& line) {
        seenFrom = eye;
        line({-5, 0, 10}, {5, 0, 10}, {0, 1, 0, 1});
    });
    frame();
    EXPECT_FALSE(lineShows()) << "off by default";
    EXPECT_EQ(seenFrom, Vec3(-1)) << "sources are not asked while the view is off";

    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_F4;
    sdl::inject(ev);
    EXPECT_TRUE(debuglines::enabled());
    frame();
    EXPECT_TRUE(lineShows()) << "drawn over the box it sits in";
    EXPECT_EQ(seenFrom, Vec3(0)) << "the source is told where the camera is";
    frame();
    EXPECT_TRUE(lineShows()) << "asked again every frame";

    debuglines::removeSource(source);
    source = 0;
    frame();
    EXPECT_FALSE(lineShows());
    sdl::inject(ev);
    EXPECT_FALSE(debuglines::enabled());
}

}  // namespace
