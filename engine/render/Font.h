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
};

class FontAtlas {
  public:
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    float lineHeight() const { return ascent - descent + lineGap; }
    // The glyph for a code point (a box for a missing one: the '?' glyph).
    const Glyph& glyph(std::uint32_t codepoint) const;
    std::shared_ptr<Texture> texture;

  private:
    friend class FontFace;
    std::map<std::uint32_t, Glyph> glyphs_;
    Glyph fallback_{};
};

class FontFace {
  public:
    explicit FontFace(std::string file) : file_(std::move(file)) {}
    // The atlas for a pixel size (rounded, 4..256); nullptr when the font file cannot be read
    // (an error naming the file is logged once).
    const FontAtlas* atlas(float pixelSize);
    const std::string& file() const { return file_; }

  private:
    bool open();
    std::string file_;
    bool tried_ = false, ok_ = false;
    std::vector<unsigned char> data_;
    std::shared_ptr<void> info_;  // stbtt_fontinfo
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Decodes UTF-8 (invalid bytes read as U+FFFD).
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine::detail
