// Internal: a TrueType face (stb_truetype) and its glyph atlases, one per pixel size, for the
// overlay's text. Sizes are the height from the lowest descender to the highest ascender.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine::detail {

struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen on the baseline, y up, pixels
    float u0, v0, u1, v1;
    float advance;
    bool visible;
    int page = 0;  // 0: the atlas's texture, 1: its extended one
};

struct GlyphRange {
    int first, count;
};

class FontFace;

class FontAtlas {
  public:
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    float lineHeight() const { return ascent - descent + lineGap; }
    // The glyph for a code point (a box for a missing one: the '?' glyph). The letters beyond
    // ASCII are rasterised the first time one of them is asked for.
    const Glyph& glyph(std::uint32_t codepoint) const;
    const std::shared_ptr<Texture>& textureOf(const Glyph& g) const {
        return g.page == 0 ? texture : extended;
    }
    std::shared_ptr<Texture> texture;   // ASCII
    std::shared_ptr<Texture> extended;  // the rest of the set, once needed

  private:
    friend class FontFace;
    mutable std::map<std::uint32_t, Glyph> glyphs_;
    Glyph fallback_{};
    FontFace* face_ = nullptr;
    int px_ = 0;
    mutable bool extendedTried_ = false;
};

class FontFace {
  public:
    explicit FontFace(std::string file) : file_(std::move(file)) {}
    // The atlas for a pixel size (rounded, 4..256); nullptr when the font file cannot be read
    // (an error naming the file is logged once).
    const FontAtlas* atlas(float pixelSize);
    const std::string& file() const { return file_; }

  private:
    friend class FontAtlas;
    bool open();
    // Rasterises the ranges at px into a new texture of `a` (page 0 or 1), adding their glyphs.
    bool pack(int px, const GlyphRange* ranges, std::size_t rangeCount, FontAtlas& a, int page);
    std::string file_;
    bool tried_ = false, ok_ = false;
    std::vector<unsigned char> data_;
    std::shared_ptr<void> info_;  // stbtt_fontinfo
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Decodes UTF-8 (invalid bytes read as U+FFFD).
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine::detail
