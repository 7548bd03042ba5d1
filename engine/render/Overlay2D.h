// The 2D layer drawn over the 3D scene every frame: the menus, the in-flight display and the
// on-screen buttons are made of its rectangles and text. Coordinates are screen pixels with
// the origin at the bottom-left corner. Draw calls are recorded during the frame and drawn in
// call order when the renderer renders (commands made after that go into the next frame).
// Text uses the DejaVu Sans faces (regular and bold) through stb_truetype.
// measureText works without a renderer (for layout with --no-render); drawing then does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A screen rectangle in pixels: x, y of the bottom-left corner, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float top() const { return y + height; }
    bool contains(const Vec2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Rect intersect(const Rect& o) const;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Overlay2D {
  public:
    static Overlay2D& instance();

    // A filled rectangle, tinted by `color`; with a texture, the part `uv` of it (0..1, origin
    // bottom-left). cornerRadius rounds the corners (pixels). Only the part inside `clip` shows.
    void drawRect(const Rect& rect, const Color& color,
                  const std::shared_ptr<Texture>& texture = nullptr, const Rect& uv = {0, 0, 1, 1},
                  float cornerRadius = 0, const std::optional<Rect>& clip = std::nullopt);
    // Text laid out inside `rect`: aligned horizontally and vertically, broken at '\n' and, with
    // `wrap`, at spaces to fit the width. fontSizePx: ascender to descender height in pixels.
    void drawText(std::string_view text, const Rect& rect, float fontSizePx, const Color& color,
                  HAlign align = HAlign::Left, VAlign valign = VAlign::Top, bool wrap = false,
                  bool bold = false, const std::optional<Rect>& clip = std::nullopt);
    // Text whose first line's top-left corner is at `topLeft`.
    void drawText(std::string_view text, const Vec2& topLeft, float fontSizePx, const Color& color,
                  bool bold = false, const std::optional<Rect>& clip = std::nullopt);
    // Width of the widest line and the height of all lines (pixels). wrapWidth > 0 wraps as
    // drawText does.
    Vec2 measureText(std::string_view text, float fontSizePx, bool bold = false,
                     float wrapWidth = 0) const;
    // Height of one line of text at this size (pixels).
    float lineHeight(float fontSizePx, bool bold = false) const;

    // Font files (default: DejaVu Sans and DejaVu Sans Bold from the system's font folder).
    void setFontFiles(const std::string& regular, const std::string& bold);

    // Calls `fn` just before the overlay is drawn each frame (the UI toolkit issues its draw
    // calls there, whatever order the modules run in). Returns an id for removeDrawCallback.
    int addDrawCallback(std::function<void()> fn);
    void removeDrawCallback(int id);

    // Internal: the renderer switches recording on while it can draw, runs the callbacks and
    // flushes the list into a frame of width x height pixels.
    void setRecording(bool on);
    bool recording() const { return recording_; }
    void runDrawCallbacks();
    struct FlushStats {
        int drawCalls = 0, triangles = 0;
    };
    FlushStats flush(int width, int height);
    void clear();
    std::size_t quadCount() const { return vertices_.size() / 4; }

    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float lx, ly;  // position relative to the rectangle's centre (pixels)
        float hx, hy;  // half size of the rectangle
        float radius;  // corner radius
        float mode;    // 0 colour, 1 texture, 2 coverage (text)
    };

  private:
    Overlay2D();
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::size_t firstQuad, quads;
        float mode;
        bool glyphsOnly;  // text alone (coverage, square corners): drawn without the corners
    };
    void quad(const Rect& r, const Rect& uv, const Color& c, const std::shared_ptr<Texture>& tex,
              float mode, float radius, const std::optional<Rect>& clip);
    struct Line {
        std::vector<std::uint32_t> cps;
        float width;
    };
    std::vector<Line> layout(std::string_view text, float size, bool bold, float wrapWidth) const;

    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    bool recording_ = false;
    struct Callback {
        int id;
        std::function<void()> fn;
    };
    std::vector<Callback> callbacks_;
    int nextCallback_ = 1;
    struct Gl;
    std::shared_ptr<Gl> gl_;
};

}  // namespace engine
