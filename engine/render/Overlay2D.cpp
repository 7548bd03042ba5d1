/*
 * Records rectangles and text as textured quads during the frame, then draws them with OpenGL in
 * one go. drawRect and drawText both end in quad(), which appends four vertices and either extends
 * the last batch or opens a new one. flush() uploads the vertices, issues one draw call per batch
 * and empties the lists. layout() splits text into lines for both drawing and measuring, so the
 * two wrap alike. Quads are kept only while recording is on, whereas measuring needs just the font
 * faces.
 */
#include "engine/render/Overlay2D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/GlApi.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {

// Both faces are created on the first call, whichever is asked for. The caller gets a reference to
// the shared object, which lets setFontFiles swap a font by assigning through it.
detail::FontFace& face(bool bold) {
    static detail::FontFace regular("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    static detail::FontFace heavy("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return bold ? heavy : regular;
}

// Clamps first, so a colour above 1 can't wrap round, then rounds to nearest: 0.5 gives 127.5 +
// 0.5 = 128.
std::uint8_t unorm(float f) {
    return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Rect Rect::intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(right(), o.right()), y1 = std::min(top(), o.top());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The GL objects made in one context. generation says which context that was, so flush() can tell
// when they have gone stale.
struct Overlay2D::Gl {
    unsigned generation = 0;
    // The general program, and two that do less per pixel: plain panels (no texture) and text
    // alone (no rounded corners). A software rasteriser pays for every step on every pixel.
    struct Program {
        GLuint id = 0;
        GLint uScreen = -1, uTex = -1;
    } general, plain, glyphs;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Number of quads the index buffer covers; flush() refills it only when a frame needs more.
    std::size_t iboQuads = 0;
};

Overlay2D::Overlay2D() = default;

Overlay2D& Overlay2D::instance() {
    static Overlay2D o;
    return o;
}

void Overlay2D::setFontFiles(const std::string& regular, const std::string& bold) {
    face(false) = detail::FontFace(regular);
    face(true) = detail::FontFace(bold);
}

// Ids count up from 1 and aren't reused, so removing an old id can't hit a later callback.
int Overlay2D::addDrawCallback(std::function<void()> fn) {
    callbacks_.push_back({nextCallback_, std::move(fn)});
    return nextCallback_++;
}
void Overlay2D::removeDrawCallback(int id) {
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
}
void Overlay2D::runDrawCallbacks() {
    // Loops over a copy, so a callback may add or remove callbacks without invalidating the loop.
    // One removed meanwhile is still called this time; one added waits for the next run.
    const auto current = callbacks_;
    for (const auto& c : current) c.fn();
}

void Overlay2D::setRecording(bool on) {
    recording_ = on;
    // Drops what was recorded so far, so that old quads don't appear when recording resumes.
    if (!on) clear();
}

void Overlay2D::clear() {
    vertices_.clear();
    batches_.clear();
}

// Clips on the CPU by cutting the rectangle itself, so quads with different clips can share a draw
// call. Empty or fully clipped rectangles add nothing.
void Overlay2D::quad(const Rect& r0, const Rect& uv0, const Color& c,
                     const std::shared_ptr<Texture>& tex, float mode, float radius,
                     const std::optional<Rect>& clip) {
    if (!recording_ || r0.width <= 0 || r0.height <= 0) return;
    Rect r = r0;
    Rect uv = uv0;
    if (clip) {
        r = r0.intersect(*clip);
        if (r.width <= 0 || r.height <= 0) return;
        // Shrink the texture window in step with the rectangle.
        const float sx = uv0.width / r0.width, sy = uv0.height / r0.height;
        // A rectangle 100 wide with a uv width of 1, clipped to its right 40 pixels, has sx =
        // 0.01: uv.x moves by 60 * 0.01 = 0.6 and the uv width becomes 0.4. The image is cut, not
        // squeezed.
        uv = {uv0.x + (r.x - r0.x) * sx, uv0.y + (r.y - r0.y) * sy, r.width * sx, r.height * sy};
    }
    // Taken from the unclipped rectangle, so rounded corners stay where the whole shape has them
    // and a clip edge cuts straight through.
    const Vec2 centre{r0.x + r0.width * 0.5f, r0.y + r0.height * 0.5f};
    const Vec2 half{r0.width * 0.5f, r0.height * 0.5f};
    // At most half the shorter side: a radius of 50 on a 60 x 20 box becomes 10.
    radius = std::min(radius, std::min(half.x, half.y));
    const Vec2 corners[4] = {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.top()}, {r.x, r.top()}};
    const Vec2 uvs[4] = {{uv.x, uv.y},
                         {uv.x + uv.width, uv.y},
                         {uv.x + uv.width, uv.y + uv.height},
                         {uv.x, uv.y + uv.height}};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, unorm(c.x), unorm(c.y),
                             unorm(c.z), unorm(c.w), corners[i].x - centre.x,
                             corners[i].y - centre.y, half.x, half.y, radius, mode});
    const std::size_t q = vertices_.size() / 4 - 1;
    // mode is 0, 1 or 2 held in a float, so 1.5 separates text from the rest.
    const bool glyph = mode > 1.5f && radius <= 0;
    // Only the last batch may grow, which keeps call order: textures A, B, A make three batches,
    // as joining both A quads would put the second one beneath B. Untextured quads share a null
    // texture and merge too.
    if (!batches_.empty() && batches_.back().texture == tex &&
        batches_.back().firstQuad + batches_.back().quads == q) {
        ++batches_.back().quads;
        // A single quad that isn't plain text clears the flag for the whole batch, because the
        // batch is drawn with one program.
        batches_.back().glyphsOnly = batches_.back().glyphsOnly && glyph;
    } else {
        batches_.push_back({tex, q, 1, mode, glyph});
    }
}

void Overlay2D::drawRect(const Rect& rect, const Color& color,
                         const std::shared_ptr<Texture>& texture, const Rect& uv,
                         float cornerRadius, const std::optional<Rect>& clip) {
    quad(rect, uv, color, texture, texture ? 1.0f : 0.0f, cornerRadius, clip);
}

float Overlay2D::lineHeight(float size, bool bold) const {
    const detail::FontAtlas* a = face(bold).atlas(size);
    return a ? a->lineHeight() : 0.0f;
}

// Empty text gives one empty line and "a\n" gives two, so every newline adds height. The result is
// empty only when there is no atlas for this size.
std::vector<Overlay2D::Line> Overlay2D::layout(std::string_view text, float size, bool bold,
                                               float wrapWidth) const {
    std::vector<Line> lines;
    const detail::FontAtlas* a = face(bold).atlas(size);
    if (!a) return lines;
    auto width = [&](const std::vector<std::uint32_t>& cps, std::size_t from, std::size_t to) {
        float w = 0;
        for (std::size_t i = from; i < to; ++i) w += a->glyph(cps[i]).advance;
        return w;
    };
    const auto cps = detail::decodeUtf8(text);
    std::size_t start = 0;
    // Runs one past the last character, to close the final paragraph, which has no newline after
    // it.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        // One paragraph [start, i): greedy word wrap.
        std::size_t lineStart = start;
        while (true) {
            std::size_t end = i;
            if (wrapWidth > 0 && width(cps, lineStart, end) > wrapWidth) {
                std::size_t lastBreak = lineStart;
                float w = 0;
                // Walks until the line overflows, remembering the last space. At 10 pixels a
                // character and a limit of 55, "one two" overflows at k = 5 (60 > 55) with
                // lastBreak = 3, so this line is "one" and the next starts at "two".
                for (std::size_t k = lineStart; k < i; ++k) {
                    if (cps[k] == ' ' && k > lineStart) lastBreak = k;
                    w += a->glyph(cps[k]).advance;
                    // Requiring k > lineStart puts at least one character on each wrapped line;
                    // without it a glyph wider than wrapWidth would leave end at lineStart and the
                    // loop would never finish.
                    if (w > wrapWidth && k > lineStart) {
                        end = lastBreak > lineStart ? lastBreak : k;  // a long word: cut it
                        break;
                    }
                }
            }
            Line l;
            l.cps.assign(cps.begin() + static_cast<std::ptrdiff_t>(lineStart),
                         cps.begin() + static_cast<std::ptrdiff_t>(end));
            l.width = width(cps, lineStart, end);
            lines.push_back(std::move(l));
            if (end >= i) break;
            lineStart = end;
            while (lineStart < i && cps[lineStart] == ' ') ++lineStart;  // spaces at a break go
            // Only spaces were left, so the paragraph ends without an extra blank line.
            if (lineStart >= i) break;
        }
        start = i + 1;
    }
    return lines;
}

Vec2 Overlay2D::measureText(std::string_view text, float size, bool bold, float wrapWidth) const {
    const auto lines = layout(text, size, bold, wrapWidth);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {w, static_cast<float>(lines.size()) * lineHeight(size, bold)};
}

// Adds one quad per visible glyph. The rectangle only places and wraps the text: lines that don't
// fit run past its edge unless clip cuts them.
void Overlay2D::drawText(std::string_view text, const Rect& rect, float size, const Color& color,
                         HAlign align, VAlign valign, bool wrap, bool bold,
                         const std::optional<Rect>& clip) {
    if (!recording_) return;
    const detail::FontAtlas* a = face(bold).atlas(size);
    if (!a) return;
    const auto lines = layout(text, size, bold, wrap ? rect.width : 0);
    const float lh = a->lineHeight();
    const float block = static_cast<float>(lines.size()) * lh;
    float top = rect.top();
    // Top edge of a centred block: y = 100, height 60 and a block of 40 give 100 + 50 = 150,
    // leaving 10 pixels above and below.
    if (valign == VAlign::Middle) top = rect.y + (rect.height + block) * 0.5f;
    if (valign == VAlign::Bottom) top = rect.y + block;
    float baseline = std::round(top - a->ascent);
    for (const auto& l : lines) {
        float x = rect.x;
        if (align == HAlign::Center) x = rect.x + (rect.width - l.width) * 0.5f;
        if (align == HAlign::Right) x = rect.right() - l.width;
        x = std::round(x);
        for (std::uint32_t cp : l.cps) {
            const detail::Glyph& g = a->glyph(cp);
            // Whole pixels: glyphs sampled off the pixel grid look blurred.
            if (g.visible)
                quad({std::round(x) + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0},
                     {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, color, a->textureOf(g), 2.0f, 0, clip);
            // The pen keeps its fraction and only the drawn position is rounded, so errors don't
            // add up: advances of 7.4 from 0 put glyphs at 0, 7 and 15, not 14. Invisible glyphs
            // such as spaces move it too.
            x += g.advance;
        }
        baseline -= lh;
    }
}

void Overlay2D::drawText(std::string_view text, const Vec2& topLeft, float size, const Color& color,
                         bool bold, const std::optional<Rect>& clip) {
    const Vec2 m = measureText(text, size, bold);
    // y points up, so the rectangle starts one text height below topLeft. With left alignment and
    // no wrapping its width doesn't affect the placement.
    drawText(text, Rect{topLeft.x, topLeft.y - m.y, m.x + 1, m.y}, size, color, HAlign::Left,
             VAlign::Top, false, bold, clip);
}

// Needs a current GL context. The lists are emptied on every path, so quads that couldn't be drawn
// don't pile up for the next frame.
Overlay2D::FlushStats Overlay2D::flush(int width, int height) {
    FlushStats stats;
    if (vertices_.empty()) {
        clear();
        return stats;
    }
    // Ids from an earlier context mean nothing in this one, so they are dropped without glDelete
    // calls, which could hit objects of the new context.
    if (!gl_ || gl_->generation != gl::contextGeneration()) {
        gl_ = std::make_shared<Gl>();
        gl_->generation = gl::contextGeneration();
        auto build = [](Gl::Program& p, const char* name, const char* defines) {
            p.id =
                gl::buildProgram(name, shaders::kOverlayVertex, shaders::kOverlayFragment, defines);
            p.uScreen = glGetUniformLocation(p.id, "uScreen");
            p.uTex = glGetUniformLocation(p.id, "uTex");
        };
        build(gl_->general, "overlay", "");
        build(gl_->plain, "overlay, plain", "#define PLAIN\n");
        build(gl_->glyphs, "overlay, text", "#define GLYPHS\n");
        glGenVertexArrays(1, &gl_->vao);
        glGenBuffers(1, &gl_->vbo);
        glGenBuffers(1, &gl_->ibo);
        glBindVertexArray(gl_->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        auto attr = [&](GLuint loc, GLint n, GLenum type, bool norm, std::size_t off) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                                  reinterpret_cast<void*>(off));
        };
        // Each attribute reads neighbouring fields, so the field order in Vertex matters: location
        // 5 fetches radius and mode together. The colour bytes are normalised, 255 arriving as
        // 1.0.
        attr(0, 2, GL_FLOAT, false, offsetof(Vertex, x));
        attr(1, 2, GL_FLOAT, false, offsetof(Vertex, u));
        attr(2, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, r));
        attr(3, 2, GL_FLOAT, false, offsetof(Vertex, lx));
        attr(4, 2, GL_FLOAT, false, offsetof(Vertex, hx));
        attr(5, 2, GL_FLOAT, false, offsetof(Vertex, radius));
        // The vertex array remembers this binding, so it is made while the array is bound, and
        // unbinding the array comes after it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
        glBindVertexArray(0);
    }
    // The set stays in gl_, so a failed build isn't tried again until the context changes.
    if (!gl_->general.id || !gl_->plain.id || !gl_->glyphs.id) {
        clear();
        return stats;
    }
    const std::size_t quads = vertices_.size() / 4;
    glBindVertexArray(gl_->vao);
    if (quads > gl_->iboQuads) {
        std::vector<std::uint32_t> idx;
        const std::size_t cap = std::max<std::size_t>(quads, 1024);
        idx.reserve(cap * 6);
        // Two triangles per quad sharing a diagonal: quad 1 gets 4, 5, 6 and 4, 6, 7. The pattern
        // doesn't depend on the frame's content, so the buffer can be kept between frames.
        for (std::uint32_t q = 0; q < cap; ++q)
            idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        gl_->iboQuads = cap;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // Depth plays no part here; later batches simply cover earlier ones. Only blending is switched
    // back at the end, so whatever draws next can't assume depth testing, depth writes or culling
    // are on.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const Gl::Program* used = nullptr;
    // Uniform values stay with their program, so each one used is set up once per flush, not at
    // every switch. The bits mark those already done.
    unsigned prepared = 0;
    for (const Batch& b : batches_) {
        const Gl::Program& p = !b.texture ? gl_->plain : b.glyphsOnly ? gl_->glyphs : gl_->general;
        if (used != &p) {
            used = &p;
            glUseProgram(p.id);
            const unsigned bit = &p == &gl_->general ? 1u : &p == &gl_->plain ? 2u : 4u;
            if (!(prepared & bit)) {
                prepared |= bit;
                glUniform2f(p.uScreen, static_cast<float>(width), static_cast<float>(height));
                glUniform1i(p.uTex, 0);
            }
        }
        if (b.texture) glBindTexture(GL_TEXTURE_2D, gl::textureId(b.texture.get()));
        // The last argument is a byte offset into the index buffer: quad 10 starts at 10 * 6 * 4 =
        // 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(b.quads * 2);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    clear();
    return stats;
}

}  // namespace engine
