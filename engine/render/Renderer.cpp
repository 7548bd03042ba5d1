/*
 * Sets up the single live renderer and handles what surrounds the drawing of a frame: frame size
 * and render targets, the hand-over to the screen, pixel reads, screenshots and the metrics
 * readout. create() makes the context first, then the programs, then the targets; later changes of
 * size or quality end in resizeTargets(), which rebuilds the targets from the frame size and the
 * active quality. On a software rasteriser present() may only flush the frame and set
 * framePending_, so resizing and teardown call showPendingFrame() before they touch anything the
 * frame depends on. GL objects are deleted while the context still exists, and the context goes
 * last.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/DebugLines.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/GlContext.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RendererGpu.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {
// Does not own the renderer: create() sets it as one of its last steps and the destructor clears
// it, so a create() that fails leaves it null and can be tried again.
Renderer* gCurrent = nullptr;
}

// Works at any time, even before the first targets exist, because GL ignores the name 0 in these
// calls. Zeroing the names afterwards matters: resizeTargets() makes only the targets a setting
// needs, and the rest must read as absent rather than keep a deleted name.
void Renderer::Gpu::deleteTargets() {
    GLuint fbos[] = {frameFbo, sceneFbo, resolveFbo};
    GLuint rbs[] = {frameColor, frameDepth, sceneColor, sceneDepth, resolveColor};
    glDeleteFramebuffers(3, fbos);
    glDeleteRenderbuffers(5, rbs);
    frameFbo = sceneFbo = resolveFbo = 0;
    frameColor = frameDepth = sceneColor = sceneDepth = resolveColor = 0;
}

// Defined here rather than in the header because the unique_ptr members need the full types of Gpu
// and GlContext.
Renderer::Renderer() = default;

Renderer* Renderer::current() {
    return gCurrent;
}

// Builds everything into a local unique_ptr, so each early return after the context exists runs
// the destructor, which frees what was made so far. The caller's config is copied because the
// environment may change its api.
std::unique_ptr<Renderer> Renderer::create(const RendererConfig& config0, std::string& error) {
    if (gCurrent) {
        error = "a renderer already exists (only one at a time)";
        return nullptr;
    }
    RendererConfig config = config0;
    // An api set by the caller wins over the environment; a value other than "es" or "core" leaves
    // Auto in place.
    if (config.api == RendererConfig::Api::Auto) {
        if (const char* f = std::getenv("WINGSUIT_GL")) {
            if (std::strcmp(f, "es") == 0) config.api = RendererConfig::Api::Es30;
            if (std::strcmp(f, "core") == 0) config.api = RendererConfig::Api::Core33;
        }
    }
    auto ctx = GlContext::create(config, error);
    if (!ctx) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    r->ctx_ = std::move(ctx);
    // Taken from the context that was actually made, not from config.headless.
    r->headless_ = r->ctx_->offscreen();
    r->gpu_ = std::make_unique<Gpu>();
    Gpu& g = *r->gpu_;
    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    // glGetString may return null; the renderer then counts as a GPU.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
        r->software_ = isSoftwareRasteriser(name);
    // The sun's shadow map covers a small square ahead of the camera: on a CPU rasteriser, whose
    // textures live in main memory, half the side is still sharp and costs a quarter.
    if (r->software_) g.shadowSize = 1024;

    bool built = true;
    // The index is a pair of flags: bit 0 adds shadows, bit 1 adds a texture. So v = 2 is textured
    // without shadows, and v = 3 has both defines and is logged as "surface, textured, with
    // shadows". Code that picks a surface program must use the same bits.
    for (int v = 0; v < 4; ++v) {
        const bool shadows = v & 1, textured = v & 2;
        const std::string defines = std::string(shadows ? "#define SHADOWS\n" : "") +
                                    (textured ? "#define TEXTURED\n" : "");
        const std::string name = std::string("surface") + (textured ? ", textured" : "") +
                                 (shadows ? ", with shadows" : "");
        g.surfaces[v].id = gl::buildProgram(name, shaders::kSurfaceVertex,
                                            shaders::kSurfaceFragment, defines.c_str());
        // The build comes before this test, so one failing variant does not stop the others and
        // the log shows the errors of all of them.
        built = built && g.surfaces[v].id;
    }
    g.depthProgram =
        gl::buildProgram("shadow depth", shaders::kSurfaceVertex, shaders::kDepthFragment);
    g.skies[0].id = gl::buildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    g.skies[1].id = gl::buildProgram("sky panorama", shaders::kSkyVertex, shaders::kSkyFragment,
                                     "#define PANORAMA\n");
    g.sunProgram = gl::buildProgram("sun", shaders::kSunVertex, shaders::kSunFragment);
    g.colorProgram = gl::buildProgram("lines", shaders::kColorVertex, shaders::kColorFragment);
    g.blobProgram = gl::buildProgram("blob shadow", shaders::kColorVertex, shaders::kBlobFragment);
    if (!built || !g.depthProgram || !g.skies[0].id || !g.skies[1].id || !g.sunProgram ||
        !g.colorProgram || !g.blobProgram) {
        error = std::string("the shaders do not compile for ") + r->ctx_->description() +
                " (see the log)";
        return nullptr;
    }
    // A uniform that a variant does not use gives location -1, and GL ignores uploads to -1. That
    // lets all variants share one list of names and one upload path.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (Gpu::Surface& s : g.surfaces) {
        s.viewProj = u(s.id, "uViewProj");
        s.camPos = u(s.id, "uCamPos");
        s.sunDir = u(s.id, "uSunDir");
        s.sunColor = u(s.id, "uSunColor");
        s.ambient = u(s.id, "uAmbient");
        s.color = u(s.id, "uColor");
        s.uvST = u(s.id, "uUvST");
        s.fog = u(s.id, "uFog");
        s.lit = u(s.id, "uLit");
        s.tex = u(s.id, "uTex");
        s.fogColor = u(s.id, "uFogColor");
        s.shadowVP = u(s.id, "uShadowVP");
        s.shadowMap = u(s.id, "uShadowMap");
        s.shadowTexel = u(s.id, "uShadowTexel");
        s.shadowBias = u(s.id, "uShadowBias");
        s.shadowLift = u(s.id, "uShadowLift");
    }
    g.depthViewProj = u(g.depthProgram, "uViewProj");
    for (Gpu::Sky& k : g.skies) {
        k.invViewProj = u(k.id, "uInvViewProj");
        k.top = u(k.id, "uTop");
        k.horizon = u(k.id, "uHorizon");
        k.bottom = u(k.id, "uBottom");
        k.sunDir = u(k.id, "uSunDir");
        k.sunColor = u(k.id, "uSunColor");
        k.tex = u(k.id, "uTex");
    }
    g.sunViewProjRot = u(g.sunProgram, "uViewProjRot");
    g.sunDir = u(g.sunProgram, "uSunDir");
    g.sunColor = u(g.sunProgram, "uSunColor");
    g.colorViewProj = u(g.colorProgram, "uViewProj");
    g.blobViewProj = u(g.blobProgram, "uViewProj");
    g.blobSoftness = u(g.blobProgram, "uSoftness");
    glGenVertexArrays(1, &g.emptyVao);
    glGenVertexArrays(1, &g.lineVao);
    glGenBuffers(1, &g.lineVbo);
    glGenBuffers(1, &g.batchVbo);

    // Assigned directly rather than through setQualityLevel(), which would build targets before
    // the frame size is known.
    r->quality_ = std::clamp(config.quality, 0, 2);
    if (r->headless_) {
        r->width_ = config.width;
        r->height_ = config.height;
    } else {
        r->ctx_->drawableSize(r->width_, r->height_);
    }
    // The size must be known before resizeTargets(), which derives each target from width_ and
    // height_.
    screen::set(r->width_, r->height_, r->ctx_->dpi());
    r->resizeTargets();
    gCurrent = r.get();
    Overlay2D::instance().setRecording(true);
    // SDL keeps the screen awake once video starts; apply the game's setting at the first frame.
    r->sleepAllowed_ = !screen::sleepAllowed();

    // The listener keeps a raw pointer. Moving the returned unique_ptr does not move the object,
    // and the destructor removes the listener before anything else, so the pointer holds for as
    // long as events can arrive.
    Renderer* self = r.get();
    r->listener_ = sdl::addListener([self](const SDL_Event& e) { self->handleWindowEvent(&e); });
    return r;
}

// The order matters: stop window events, show a frame still waiting, delete the GL objects, then
// drop the context they belong to. Handles still at 0 after a failed create() are ignored by GL.
Renderer::~Renderer() {
    if (listener_) sdl::removeListener(listener_);
    if (ctx_) showPendingFrame();
    Overlay2D::instance().setRecording(false);
    if (gpu_ && ctx_) {
        gpu_->deleteTargets();
        for (const Gpu::Surface& s : gpu_->surfaces) glDeleteProgram(s.id);
        glDeleteProgram(gpu_->depthProgram);
        glDeleteFramebuffers(1, &gpu_->shadowFbo);
        glDeleteTextures(1, &gpu_->shadowTex);
        glDeleteFramebuffers(1, &gpu_->shadowCopyFbo);
        glDeleteTextures(1, &gpu_->shadowCopyTex);
        for (const Gpu::Sky& k : gpu_->skies) glDeleteProgram(k.id);
        glDeleteProgram(gpu_->sunProgram);
        glDeleteProgram(gpu_->colorProgram);
        glDeleteProgram(gpu_->blobProgram);
        glDeleteVertexArrays(1, &gpu_->emptyVao);
        glDeleteVertexArrays(1, &gpu_->lineVao);
        glDeleteBuffers(1, &gpu_->lineVbo);
        glDeleteBuffers(1, &gpu_->batchVbo);
        gl::releaseShared();
    }
    ctx_.reset();
    // A renderer that failed inside create() was never current, so it must not clear the pointer.
    if (gCurrent == this) gCurrent = nullptr;
}

const std::string& Renderer::apiDescription() const {
    return ctx_->description();
}
bool Renderer::isEs() const {
    return gl::api() == gl::Api::Es30;
}
bool Renderer::offscreen() const {
    return headless_;
}

// The values are in field order: render scale, samples, draw distance, shadow detail, ground
// detail. Levels outside 0 to 2 are clamped, so 7 gives the settings of level 2.
QualitySettings Renderer::qualitySettings(int level, bool software) {
    switch (std::clamp(level, 0, 2)) {
        case 0:
            // A CPU rasteriser draws at full size: scaling the scene up to the frame is one more
            // full-screen pass, and costs it more than the pixels saved.
            return {software ? 1.0f : 0.7f, 0, 0.6f, 0, 0.6f};
        case 1:
            // The ground's full detail reaches 70% as far: a tenth of the frame on a software
            // rasteriser, for hills a little softer in the middle distance.
            return {1.0f, software ? 0 : 2, 0.85f, 1, 0.7f};
        default:
            return {1.0f, software ? 0 : 4, 1.0f, 2, 1.0f};
    }
}

// Looks for known names anywhere in the string, ignoring case, since drivers add further details
// around the name. The unsigned char parameter is needed because tolower is undefined for negative
// values.
bool Renderer::isSoftwareRasteriser(const std::string& glRenderer) {
    std::string s = glRenderer;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu :
         {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "lavapipe"})
        if (s.find(cpu) != std::string::npos) return true;
    return false;
}

std::string Renderer::qualityDescription(int level) const {
    return describeQuality(level, software_);
}

// Built from the same table the renderer uses, so the text follows the settings. Level 0 on a GPU
// gives "70% resolution, plain shadows, 60% view distance, 60% ground detail"; level 2 gives "4x
// anti-aliasing, sun shadows, full view distance, full ground detail".
std::string Renderer::describeQuality(int level, bool softwareRasteriser) {
    const QualitySettings q = qualitySettings(level, softwareRasteriser);
    const auto share = [](float f, const char* what) {
        // Rounds instead of truncating, because a fraction such as 0.7 is not exact in a float and
        // could otherwise print one percent low.
        return (f < 1.0f ? std::to_string(static_cast<int>(std::lround(f * 100))) + "% "
                         : std::string("full ")) +
               what;
    };
    std::string d;
    // Full resolution and missing anti-aliasing are left out of the text rather than spelled out.
    if (q.renderScale < 1.0f) d = share(q.renderScale, "resolution") + ", ";
    if (q.msaa > 0) d += std::to_string(q.msaa) + "x anti-aliasing, ";
    d += q.shadowDetail >= 2 ? "sun shadows"
                             : (q.shadowDetail == 1 ? "soft shadows" : "plain shadows");
    d += ", " + share(q.drawDistance, "view distance") + ", " +
         share(q.groundDetail, "ground detail");
    return d;
}

void Renderer::setQualityLevel(int level) {
    level = std::clamp(level, 0, 2);
    // Spares a rebuild of the targets when the clamped level is the current one.
    if (level == quality_) return;
    quality_ = level;
    resizeTargets();
}

// May be lower than the level asks for: resizeTargets() caps it at the driver's maximum.
int Renderer::msaaSamples() const {
    return gpu_->samples;
}

// A width or height of zero or less is ignored and the old size stays.
void Renderer::setSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    // The waiting frame was drawn at the old size, so it is shown before the window or the targets
    // change.
    showPendingFrame();
    if (!headless_) {
        SDL_SetWindowSize(ctx_->window(), w, h);
        // Overwrites w and h with the real drawable size in pixels, since SDL takes the window
        // size in screen units and the two differ on high-density displays.
        ctx_->drawableSize(w, h);
    }
    width_ = w;
    height_ = h;
    screen::set(w, h, ctx_->dpi());
    resizeTargets();
}

void Renderer::setFullscreen(bool on) {
    ctx_->setFullscreen(on);
}
bool Renderer::fullscreen() const {
    return !headless_ && ctx_->fullscreen();
}

// ev must point to an SDL_Event; the void pointer keeps SDL out of the header.
void Renderer::handleWindowEvent(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !headless_) {
        int w = 0, h = 0;
        ctx_->drawableSize(w, h);
        // A zero size is skipped, as no target can be made for it. An unchanged size is skipped
        // too, so the event that follows a setSize() call does not rebuild the targets a second
        // time.
        if (w > 0 && h > 0 && (w != width_ || h != height_)) {
            showPendingFrame();
            width_ = w;
            height_ = h;
            screen::set(w, h, ctx_->dpi());
            resizeTargets();
        }
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
               (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
        // Key repeats are filtered out above, so holding the key switches once instead of flipping
        // back and forth.
        setFullscreen(!fullscreen());
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) {
        metrics_ = !metrics_;
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F4) {
        debuglines::toggle();
    }
}

// Frees the old targets and makes those the current size and quality call for. A window at full
// scale without multisampling needs none and is drawn straight into the back buffer. At 1280x720
// with a scale of 0.7 the scene gets its own 896x504 target.
void Renderer::resizeTargets() {
    Gpu& g = *gpu_;
    g.deleteTargets();
    const QualitySettings q = activeQuality();
    // Makes one framebuffer from renderbuffers; samples = 0 gives ordinary single-sampled storage,
    // and a null depth leaves the depth buffer out. An incomplete framebuffer is logged and does
    // not stop the renderer.
    auto makeFbo = [](GLuint& fbo, GLuint& color, GLuint* depth, int w, int h, int samples) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (depth) {
            glGenRenderbuffers(1, depth);
            glBindRenderbuffer(GL_RENDERBUFFER, *depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
        }
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            log::error("a " + std::to_string(w) + "x" + std::to_string(h) +
                       " frame buffer could not be made (status " + std::to_string(status) + ")");
    };
    // A window's back buffer has the frame's size and a depth buffer of its own: drawing into
    // it spares a full-screen copy every frame (a software rasteriser's largest single pass,
    // a tiled GPU's extra store and load). Offscreen there is no back buffer to draw into.
    if (headless_) makeFbo(g.frameFbo, g.frameColor, &g.frameDepth, width_, height_, 0);
    // The driver's limit wins over the level: a request for 4 with a maximum of 2 gives 2. A
    // result of 1 is treated as none, since one sample smooths nothing and would still cost a
    // separate target.
    g.samples = std::min(q.msaa, g.maxSamples);
    if (g.samples == 1) g.samples = 0;
    // Never below one pixel, because an empty renderbuffer cannot be drawn into.
    g.sceneW = std::max(1, static_cast<int>(std::lround(width_ * q.renderScale)));
    g.sceneH = std::max(1, static_cast<int>(std::lround(height_ * q.renderScale)));
    g.separateScene = g.samples > 0 || g.sceneW != width_ || g.sceneH != height_;
    if (g.separateScene) {
        makeFbo(g.sceneFbo, g.sceneColor, &g.sceneDepth, g.sceneW, g.sceneH, g.samples);
        // GL cannot resolve samples and scale in the same blit. When both are needed, the samples
        // are first resolved into this target at scene size, and a second blit can then scale it.
        // It needs no depth, as only colour is passed on.
        if (g.samples > 0 && (g.sceneW != width_ || g.sceneH != height_))
            makeFbo(g.resolveFbo, g.resolveColor, nullptr, g.sceneW, g.sceneH, 0);
    } else {
        g.sceneW = width_;
        g.sceneH = height_;
    }
    // makeFbo leaves its last framebuffer bound, so the frame's own is bound again. In a window
    // frameFbo is 0, which is the back buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, g.frameFbo);
}

void Renderer::beginFrame() {
    // The screen-sleep setting follows engine::screen.
    const bool allowed = screen::sleepAllowed();
    // SDL is called only when the setting changes, not every frame.
    if (allowed != sleepAllowed_) {
        sleepAllowed_ = allowed;
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
}

void Renderer::present() {
    // Has to come before the swap, after which the content of the back buffer is undefined.
    takeDueScreenshots();
    // A software rasteriser is still filling the frame's pixels on its own threads when the
    // last command goes in, and the swap would keep this thread waiting for them. Instead the
    // frame is handed over and shown when the next frame starts drawing, so that the next
    // frame's input, physics and updates run while the pixels are filled. A GPU's swap does
    // not wait (and the browser shows a frame when it is drawn). A frame a load has to show,
    // or is timed to, is shown at once.
#ifndef __EMSCRIPTEN__
    if (software_ && !(Engine::exists() && Engine::current().scenes().frameWantedOnScreenNow())) {
        // Sends the queued commands off so the rasteriser starts on them, without waiting for the
        // result as glFinish would.
        glFlush();
        framePending_ = true;
        return;
    }
#endif
    show();
}

// Does nothing when no frame is waiting, so callers need not check first.
void Renderer::showPendingFrame() {
    if (!framePending_) return;
    framePending_ = false;
    // Times the whole of show(), which is where this thread waits for the rasteriser; the time is
    // then taken out of Render and added to Present, leaving the total unchanged.
    const auto t0 = std::chrono::steady_clock::now();
    show();
    // The wait for the last frame's pixels is its presenting, not this frame's drawing.
    FrameProfiler::instance().move(
        FrameStage::Render, FrameStage::Present,
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0)
            .count());
}

void Renderer::show() {
    if (headless_) {
        // No swap hands the frame over: wait for it as a swap would, so a headless frame costs
        // what a shown one does and the driver never queues frames (and their buffers) up.
        glFinish();
        return;
    }
    if (gpu_->frameFbo != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    ctx_->swap();
    glBindFramebuffer(GL_FRAMEBUFFER, gpu_->frameFbo);
}

// The position is clamped first and the size then fitted to what is left, so the result can be
// smaller than asked for. In a frame 1280 wide, x = 1279 with w = 10 reads one column. Callers
// should not assume w * h * 4 bytes unless the area lies inside the frame.
std::vector<std::uint8_t> Renderer::readPixels(int x, int y, int w, int h) {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    w = std::clamp(w, 1, width_ - x);
    h = std::clamp(h, 1, height_ - y);
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, gpu_->frameFbo);
    return px;
}

// Bytes become 0 to 1 values, so 255 gives 1 and 51 gives 0.2. A position outside the frame gives
// the nearest edge pixel.
Color Renderer::readPixel(int x, int y) {
    const auto p = readPixels(x, y, 1, 1);
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool Renderer::screenshot(const std::string& path) {
    auto px = readPixels(0, 0, width_, height_);
    // Blending can leave any alpha in the frame, which would make parts of the PNG see-through.
    // Alpha is the fourth byte of each pixel, hence the start at 3.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    stbi_flip_vertically_on_write(1);  // PNG rows run top to bottom
    const int ok = stbi_write_png(path.c_str(), width_, height_, 4, px.data(), width_ * 4);
    // The flip is a global setting in the library, so it is put back for other users of it.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        log::error("screenshot " + path + ": cannot be written");
        return false;
    }
    log::info("screenshot " + path + " (" + std::to_string(width_) + "x" + std::to_string(height_) +
              ")");
    return true;
}

void Renderer::scheduleScreenshot(double seconds, std::string path) {
    shots_.push_back({seconds, std::move(path)});
    // Keeps the earliest shot in front, which is the only one takeDueScreenshots() looks at. The
    // stable sort leaves shots with equal times in the order they were asked for.
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const Shot& a, const Shot& b) { return a.seconds < b.seconds; });
}

// Waits until a frame has been rendered and an engine exists to give the time. All shots due by
// now are taken from the same frame.
void Renderer::takeDueScreenshots() {
    if (shots_.empty() || !rendered_ || !Engine::exists()) return;
    const std::int64_t now = Engine::current().time().unscaledMicros();
    bool took = false;
    // The half microsecond absorbs rounding in seconds * 1e6. A shot at 2.0 is due from 1999999.5,
    // so a clock at 2000000 takes it and one at 1999999 does not.
    while (!shots_.empty() && static_cast<double>(now) >= shots_.front().seconds * 1e6 - 0.5) {
        screenshot(shots_.front().path);
        // Removed whether or not the file could be written, so a bad path is not tried again every
        // frame.
        shots_.erase(shots_.begin());
        took = true;
    }
    // Needs a shot taken in this very call, so the callback runs once as the queue empties and not
    // on later frames.
    if (took && shots_.empty() && onScreenshotsDone) onScreenshotsDone();
}

// Draws through the overlay and shows the counts of the frame before, held in lastStats_. Without
// an engine the interval and the object counts read 0.
void Renderer::drawMetrics() {
    Overlay2D& o = Overlay2D::instance();
    const FrameProfiler& prof = FrameProfiler::instance();
    const float ms = Engine::exists() ? Engine::current().time().unscaledDeltaTime() * 1000 : 0;
    const std::size_t components = Engine::exists() ? Engine::current().liveComponentCount() : 0;
    const std::size_t objects = Engine::exists() ? Engine::current().objectCount() : 0;
    auto st = [&](FrameStage s) { return prof.recentMs(s); };
    // The stages are means over the last 30 frames; the work they add up to is what a frame
    // costs (the interval also holds the wait for the display).
    double work = 0;
    for (std::size_t i = 0; i < kFrameStageCount; ++i) work += st(static_cast<FrameStage>(i));
    // snprintf cuts longer text off at this size, which also bounds a long driver description.
    char text[768];
    std::snprintf(text, sizeof text,
                  "frame %.1f ms (work %.2f ms)\n"
                  "input %.2f  physics %.2f (%d steps, engine %.2f)\n"
                  "update %.2f  late %.2f  render %.2f  present %.2f  other %.2f\n"
                  "%zu components  %zu objects\n"
                  "%d draw calls  %lld triangles  quality %d%s\n%s",
                  static_cast<double>(ms), work, st(FrameStage::Input), st(FrameStage::Physics),
                  prof.last().physicsSteps, prof.recentSimulationMs(), st(FrameStage::Update),
                  st(FrameStage::LateUpdate), st(FrameStage::Render), st(FrameStage::Present),
                  st(FrameStage::Other), components, objects, lastStats_.drawCalls,
                  lastStats_.triangles, quality_, debuglines::enabled() ? "  debug view" : "",
                  ctx_->description().c_str());
    // 14 pixels up to a height of 720, then in proportion: 21 pixels at 1080.
    const float size = 14 * std::max(1.0f, static_cast<float>(height_) / 720.0f);
    const Vec2 m = o.measureText(text, size);
    // The origin is at the bottom left. The box ends 8 pixels from the right edge and 6 from the
    // top: x + width is width_ - 20 + 12, and y + height is height_ - 14 + 8.
    const Rect box{static_cast<float>(width_) - m.x - 20, static_cast<float>(height_) - m.y - 14,
                   m.x + 12, m.y + 8};
    // The reserved space reaches 8 pixels past the box on its inner sides, so pages do not touch
    // it. Change these numbers together with the box above.
    reserveMetricsSpace(m.x + 28, m.y + 22);
    metricsBox_ = box;
    o.drawRect(box, {0, 0, 0, 0.6f}, nullptr, {0, 0, 1, 1}, 4);
    o.drawText(text, Rect{box.x + 6, box.y + 4, m.x + 1, m.y}, size, {1, 1, 1, 1});
}

void Renderer::reserveMetricsSpace(float boxW, float boxH) {
    // The readout keeps the game's pages out of its corner: a column down the right edge or a
    // strip along the top, whichever leaves the pages (laid out for 16:9) the larger scale.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // With a 400x150 box, a 1920x1080 frame gives min(95, 120) = 95 for the column and min(120,
    // 103.3) = 103.3 for the strip, so the top is reserved. At 2560x1080 the column gives min(135,
    // 120) = 120 and wins. A tie goes to the strip.
    const float byColumn = std::min((w - boxW) / 16.0f, h / 9.0f);
    const float byStrip = std::min(w / 16.0f, (h - boxH) / 9.0f);
    screen::Insets in;
    if (byColumn > byStrip)
        in.right = boxW;
    else
        in.top = boxH;
    // Set only on a change, though this runs each time the readout is drawn.
    if (screen::insets() != in) screen::setInsets(in);
}

// Adds two vertices per line, so lines_ holds an even number and each pair is one segment.
void Renderer::drawLine(const Vec3& a, const Vec3& b, const Color& color) {
    lines_.push_back({a, color});
    lines_.push_back({b, color});
}

// Can be called from anywhere: with no live renderer the line is dropped.
void Renderer::line(const Vec3& a, const Vec3& b, const Color& color) {
    if (gCurrent) gCurrent->drawLine(a, b, color);
}

}  // namespace engine
