// Internal: the window (or hidden offscreen surface) and its OpenGL context. Tries an OpenGL 3.3
// core context first and falls back to OpenGL ES 3.0, saying which one was tried and why it
// failed. Made and owned by the Renderer.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct RendererConfig;

class GlContext {
  public:
    // Opens the window and context; on failure returns nullptr and sets `error` to one line
    // naming every context that was tried.
    static std::unique_ptr<GlContext> create(const RendererConfig& config, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    bool offscreen() const { return offscreen_; }
    // "OpenGL 3.3 core" or "OpenGL ES 3.0", with the driver's renderer string.
    const std::string& description() const { return description_; }
    // The drawable size in pixels (differs from the window size on high-density screens).
    void drawableSize(int& w, int& h) const;
    float dpi() const;
    void swap();
    void setFullscreen(bool on);
    bool fullscreen() const;
    void setTitle(const std::string& title);

  private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    std::string description_;
};

}  // namespace engine
