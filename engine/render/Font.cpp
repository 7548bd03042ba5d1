/*
 * Turns a TrueType file into textures of packed glyphs and the quads to draw them with. FontFace
 * reads the file on the first request for an atlas and keeps one atlas per whole pixel size,
 * filled by pack() with ASCII. A lookup beyond ASCII in FontAtlas::glyph() calls back into the
 * face to pack the remaining ranges into a second texture. An atlas therefore depends on its face
 * staying in place for as long as it is used. decodeUtf8() supplies code points of the kind
 * glyph() takes.
 */
#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {
// Latin-1 and Latin Extended-A, and the punctuation the menus use.
constexpr GlyphRange kRanges[] = {{32, 95},    {160, 224},  {0x2013, 2}, {0x2018, 8},
                                  {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0x2190, 4}};
}  // namespace

// Looks the code point up, packs the extended set at most once if that may help, and otherwise
// returns the fallback. References handed out earlier stay valid when the extended glyphs are
// added, because std::map does not move its elements.
const Glyph& FontAtlas::glyph(std::uint32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    if (cp >= 128 && face_ && !extendedTried_) {
        // The first letter beyond plain ASCII at this size: the rest of the set goes up now.
        extendedTried_ = true;
        // Skips the first range, the ASCII one that atlas() has already packed, and writes to page
        // 1. extendedTried_ is set beforehand so that a failure is not repeated for later letters.
        face_->pack(px_, kRanges + 1, std::size(kRanges) - 1, const_cast<FontAtlas&>(*this), 1);
        it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
    }
    return fallback_;
}

bool FontFace::open() {
    // The outcome of the first try is final, so a missing file is read and logged once, not on
    // later requests.
    if (tried_) return ok_;
    tried_ = true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        log::error("font " + file_ +
                   ": cannot be read (is the fonts-dejavu-core package installed?)");
        return false;
    }
    // stb_truetype keeps a pointer into these bytes instead of copying them, so data_ must stay
    // unchanged while info_ is in use.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto info = std::make_shared<stbtt_fontinfo>();
    if (data_.empty() ||
        !stbtt_InitFont(info.get(), data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        log::error("font " + file_ + ": not a TrueType font");
        return false;
    }
    info_ = info;
    ok_ = true;
    return true;
}

const FontAtlas* FontFace::atlas(float pixelSize) {
    // The rounded size is the cache key: 15.6 and 16.2 share the atlas for 16, and 1000 is held to
    // 256.
    const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 256);
    if (auto it = atlases_.find(px); it != atlases_.end()) return it->second.get();
    if (!open()) return nullptr;
    auto* info = static_cast<stbtt_fontinfo*>(info_.get());
    auto a = std::make_unique<FontAtlas>();
    // The atlas needs its face and size later, when glyph() packs the extended ranges.
    a->face_ = this;
    a->px_ = px;
    const float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(px));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    a->ascent = std::round(static_cast<float>(asc) * scale);
    a->descent = std::round(static_cast<float>(desc) * scale);
    a->lineGap = std::round(static_cast<float>(gap) * scale);
    // Plain ASCII first (most text is): a new size costs a quarter of the whole set, and the
    // rest follows when a text first needs it.
    if (!pack(px, kRanges, 1, *a, 0)) return nullptr;
    // '?' is code 63, inside the first range (32 to 126), so it has been packed by now. The copy
    // serves as the answer for missing glyphs.
    a->fallback_ = a->glyphs_['?'];
    const FontAtlas* out = a.get();
    // The map owns the atlas through a unique_ptr, so the returned pointer stays valid as other
    // sizes are added.
    atlases_[px] = std::move(a);
    return out;
}

bool FontFace::pack(int px, const GlyphRange* ranges, std::size_t rangeCount, FontAtlas& a,
                    int page) {
    int glyphCount = 0;
    for (std::size_t k = 0; k < rangeCount; ++k) glyphCount += ranges[k].count;
    // Square-ish atlas with room to spare; doubled in height until everything fits.
    const double area = static_cast<double>(glyphCount) * (px + 2) * (px + 2) * 0.75;
    // For 95 glyphs at 16 pixels the estimate is 95 * 18 * 18 * 0.75 = 23085 pixels; 128 * 128 is
    // too small, so the width becomes 256.
    int w = 64;
    while (static_cast<double>(w) * w < area) w *= 2;
    int h = w;
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(glyphCount));
    std::vector<unsigned char> bitmap;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Each attempt starts with an empty bitmap and a new packing context, since the height has
        // changed.
        bitmap.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_pack_context pc;
        // One pixel of padding keeps bilinear filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pc, bitmap.data(), w, h, 0, 1, nullptr)) return false;
        std::vector<stbtt_pack_range> packRanges;
        int offset = 0;
        for (std::size_t k = 0; k < rangeCount; ++k) {
            stbtt_pack_range pr{};
            pr.font_size = static_cast<float>(px);
            pr.first_unicode_codepoint_in_range = ranges[k].first;
            pr.num_chars = ranges[k].count;
            // The ranges share one array, each starting where the last ended. The loop that builds
            // the glyphs walks them in the same order, so a single running index fits.
            pr.chardata_for_range = packed.data() + offset;
            offset += ranges[k].count;
            packRanges.push_back(pr);
        }
        const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, packRanges.data(),
                                            static_cast<int>(packRanges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
        h *= 2;
    }
    int index = 0;
    for (std::size_t k = 0; k < rangeCount; ++k)
        for (int i = 0; i < ranges[k].count; ++i, ++index) {
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            // x and y start at 0 for each glyph, so the quad is relative to the pen. The last
            // argument snaps it to whole pixels.
            stbtt_GetPackedQuad(packed.data(), w, h, index, &x, &y, &q, 1);
            Glyph g;
            g.x0 = q.x0;
            g.x1 = q.x1;
            g.y0 = -q.y1;  // stb's y grows downwards
            // Negating also swaps the ends: stb's y0 = -12 and y1 = 3 become y0 = -3 and y1 = 12,
            // with y0 still the lower edge.
            g.y1 = -q.y0;
            g.u0 = q.s0;
            g.u1 = q.s1;
            // The atlas is stored bottom row first (below), so v counts from the bottom.
            g.v0 = 1.0f - q.t1;
            g.v1 = 1.0f - q.t0;
            g.advance = packed[static_cast<std::size_t>(index)].xadvance;
            g.visible = q.x1 > q.x0 && q.y1 > q.y0;
            g.page = page;
            a.glyphs_[static_cast<std::uint32_t>(ranges[k].first + i)] = g;
        }
    // Coverage in the red channel, rows bottom first as textures keep them.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    // Bitmap row 0, the top, goes to the texture's last row; the other three channels keep 255.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + 0] =
                bitmap[static_cast<std::size_t>(y) * w + x];
    auto tex = Texture::fromPixels(w, h, std::move(rgba));
    tex->alphaOnly = true;
    tex->filter = Texture::Filter::Bilinear;
    tex->wrap = Texture::Wrap::Clamp;
    (page == 0 ? a.texture : a.extended) = std::move(tex);
    return true;
}

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits give the length: 0xC3 is 11000011, whose top three bits are 6, so two
        // bytes. Zero marks a byte that cannot start a sequence.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits, and each following byte adds six more: 0xC3 0xA9 gives 3, then 3
        // * 64 + 41 = 233, the letter é.
        std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only its first byte is skipped, so a valid character right
        // behind it is still read.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

}  // namespace engine::detail
