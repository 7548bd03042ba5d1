/*
 * Opens the window and makes an OpenGL context current in it, trying each allowed API in turn
 * until the driver delivers one that is good enough. Success publishes the API and a fresh
 * generation number through GlApi, and the shader, texture and mesh code reads both from there.
 * The remaining methods act on the window that creation stored. The video subsystem must be
 * running before any window is made, and teardown marks the context dead before it destroys
 * anything.
 */
#include "engine/render/GlContext.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Counts the contexts made so far, while GpuResources.cpp keeps the number of the live one. It is
// raised before use, so the first context gets 1 and 0 stays free to mean "none".
unsigned gGeneration = 0;

struct Attempt {
    gl::Api api;
    const char* name;
};

// Only the non-headless path has a second try: when no display opens, it asks for the offscreen
// driver and initialises again.
bool startVideo(bool headless) {
    if (headless) {
        // Offscreen: Mesa's llvmpipe through EGL, no display needed.
        const char* current = std::getenv("SDL_VIDEODRIVER");
        if (!current || std::strcmp(current, "offscreen") != 0)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        return sdl::initSubsystem(SDL_INIT_VIDEO);
    }
    if (sdl::initSubsystem(SDL_INIT_VIDEO)) return true;
    log::warning("no display could be opened; rendering offscreen instead");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    return sdl::initSubsystem(SDL_INIT_VIDEO);
}

}  // namespace

// Each attempt sets attributes, creates a window and a context, then checks the version that
// really arrived. A failed attempt destroys its own window and context and adds its reason to the
// error text.
std::unique_ptr<GlContext> GlContext::create(const RendererConfig& config, std::string& error) {
    if (!startVideo(config.headless)) {
        error = std::string("the video system could not start (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Asks SDL which driver is running instead of trusting config.headless, because startVideo may
    // have fallen back to offscreen by itself.
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;

    std::vector<Attempt> attempts;
#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2, which is OpenGL ES 3.0.
    attempts.push_back({gl::Api::Es30, "OpenGL ES 3.0"});
#else
    // A config that names neither API passes both tests, so desktop 3.3 is tried first and ES 3.0
    // second. Naming one leaves only that one in the list.
    if (config.api != RendererConfig::Api::Es30)
        attempts.push_back({gl::Api::Core33, "OpenGL 3.3 core"});
    if (config.api != RendererConfig::Api::Core33)
        attempts.push_back({gl::Api::Es30, "OpenGL ES 3.0"});
#endif

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->offscreen_ = offscreen;
    std::string failures;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& a = attempts[i];
        // Clears what the previous attempt asked for. The attributes must be set before
        // SDL_CreateWindow, which is why each attempt also makes a new window.
        SDL_GL_ResetAttributes();
        if (a.api == gl::Api::Core33) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        }
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (offscreen)
            flags |= SDL_WINDOW_HIDDEN;
        else
            flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
        SDL_Window* w =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
        SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
        if (c && SDL_GL_MakeCurrent(w, c) == 0) {
#ifdef __EMSCRIPTEN__
            // The browser gives WebGL 2 or fails to create the context at all.
            const int version = 30;
            const bool desktop = false;
#else
            // epoxy must agree: a context that reports an older version is no good either.
            const int version = epoxy_gl_version();
            const bool desktop = epoxy_is_desktop_gl();
#endif
            // A 4.6 desktop context (46) passes for Core33 and ES 3.2 (32) passes for Es30, but a
            // desktop context is refused for Es30 whatever its version.
            const bool ok =
                a.api == gl::Api::Core33 ? (desktop && version >= 33) : (!desktop && version >= 30);
            if (ok) {
                ctx->window_ = w;
                ctx->context_ = c;
                gl::setApi(a.api);
                gl::setContextGeneration(++gGeneration);
                const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                ctx->description_ =
                    std::string(a.name) + " (" + (renderer ? renderer : "unknown renderer") + ")";
                log::info("rendering with " + ctx->description_ +
                          (offscreen ? ", offscreen" : ", in a window"));
                SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
                return ctx;
            }
            // Creation itself succeeded, so SDL holds no fitting message. This supplies one for
            // the SDL_GetError below: version 31 becomes "3.1".
            SDL_SetError("the driver gave version %d.%d%s", version / 10, version % 10,
                         desktop ? "" : " ES");
        }
        // Copied before the clean-up, since the calls below may replace SDL's error text.
        const std::string why = SDL_GetError();
        if (c) SDL_GL_DeleteContext(c);
        if (w) SDL_DestroyWindow(w);
        failures += std::string(failures.empty() ? "" : "; ") + a.name + ": " + why;
        if (i + 1 < attempts.size())
            log::warning(std::string("an ") + a.name + " context could not be created (" + why +
                         "); trying " + attempts[i + 1].name);
    }
    sdl::quitSubsystem(SDL_INIT_VIDEO);
    error = "no OpenGL context could be created (" + failures + ")";
    return nullptr;
}

GlContext::~GlContext() {
    // Generation 0 comes first, so that GPU objects outliving the context no longer match a live
    // one. The context then goes before its window.
    gl::setContextGeneration(0);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    sdl::quitSubsystem(SDL_INIT_VIDEO);
}

void GlContext::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

// Takes the display's diagonal DPI, or 96 when the display is unknown, the query fails or the
// value is not positive.
float GlContext::dpi() const {
    float d = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &d, nullptr, nullptr) == 0 && d > 0) return d;
    return 96.0f;
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

void GlContext::setFullscreen(bool on) {
    if (offscreen_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool GlContext::fullscreen() const {
    // The desktop flag contains the plain fullscreen bit as well, so either kind of fullscreen
    // gives true.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GlContext::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
