// The frame baseline: the least a frame can cost on this driver. It opens the game's own kind
// of context (the same window or offscreen surface, the same 1280x720 frame buffer) and runs
// frames that only clear the frame buffer, blit it to the window and swap — what every game
// frame does before it draws anything. bench/render/frame-ratio.sh sets the game's frames
// against it.
//
//   build/bench/render/bench_bare_loop [--frames N] [--size WxH] [--headless]
// prints one JSON line: {"frames": N, "medianMs": ..., "p99Ms": ..., "api": "..."}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

int main(int argc, char** argv) {
    int frames = 600, w = 1280, h = 720;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &w, &h);
        else if (!std::strcmp(argv[i], "--headless"))
            headless = true;
    }
    engine::RendererConfig cfg;
    cfg.width = w;
    cfg.height = h;
    cfg.headless = headless;
    cfg.vsync = false;
    std::string error;
    auto ctx = engine::GlContext::create(cfg, error);
    if (!ctx) {
        std::fprintf(stderr, "bench_bare_loop: %s\n", error.c_str());
        return 1;
    }
    int dw = w, dh = h;
    if (!ctx->offscreen()) ctx->drawableSize(dw, dh);
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, dw, dh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, dw, dh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        SDL_PumpEvents();  // as the game's input stage does
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, dw, dh);
        glClearColor(0.4f, 0.6f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (ctx->offscreen()) {
            // No window to show it in: wait for the clear, as a swap would.
            glFinish();
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            ctx->swap();
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
    std::printf("{\"frames\": %d, \"medianMs\": %.4f, \"p99Ms\": %.4f, \"api\": \"%s\"}\n", frames,
                median, p99, ctx->description().c_str());
    glDeleteFramebuffers(1, &fbo);
    GLuint rbs[] = {color, depth};
    glDeleteRenderbuffers(2, rbs);
    return 0;
}
