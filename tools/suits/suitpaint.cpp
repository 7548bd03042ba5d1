// Paints the twelve wingsuit skins from arithmetic and writes them as PNG files named after the
// suits (Sports.png ... Bump.png). The aviator's limbs are capsules whose u runs around the limb
// and v along it, the torso is boxes (each face the whole image) and the helmet a sphere, so
// every pattern tiles across u = 0/1 and reads at flight distance by its colours first.
// Deterministic: the same files every run.
//
//   suitpaint [OUT_DIR]     (default: content/Textures/Suits of the source tree)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb hex(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f,
            static_cast<float>((v >> 8) & 255) / 255.0f, static_cast<float>(v & 255) / 255.0f};
}

Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance across u that wraps at 1 (the seam of a limb).
float wrapDist(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 1.0f - d);
}

float fract(float x) {
    return x - std::floor(x);
}

std::uint32_t hash(int x, int y, std::uint32_t seed) {
    auto h = static_cast<std::uint32_t>(x) * 374761393u +
             static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float hash01(int x, int y, std::uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777215.0f;
}

// Value noise on a lattice of `cells` x `cells` that tiles in both directions.
float noise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        return hash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

float fbm(float u, float v, int cells, std::uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += noise(u, v, cells << o, seed + static_cast<std::uint32_t>(o) * 17u) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Distance to the nearest of a tiling set of random points (one per cell), and that point's id.
float cellular(float u, float v, int cells, std::uint32_t seed, float* id = nullptr) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float best = 1e9f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            const float px = static_cast<float>(gx) + hash01(wx, wy, seed);
            const float py = static_cast<float>(gy) + hash01(wx, wy, seed + 1);
            const float d = std::hypot(x - px, y - py);
            if (d < best) {
                best = d;
                if (id) *id = hash01(wx, wy, seed + 2);
            }
        }
    return best;
}

using Painter = std::function<Rgb(float u, float v)>;

// Bright white with red and blue racing bands down the limbs.
Rgb sports(float u, float v) {
    Rgb c = hex(0xF4F6F8);
    const float band = wrapDist(u, 0.25f);
    if (band < 0.07f) c = hex(0xD7262E);
    if (band >= 0.07f && band < 0.1f) c = hex(0x1F3F9A);
    if (wrapDist(u, 0.75f) < 0.05f) c = hex(0xD7262E);
    if (fract(v * 4) < 0.06f) c = hex(0x1F3F9A);
    return c;
}

// Flames licking up from a glowing base over black.
Rgb blaze(float u, float v) {
    const float n = fbm(u, v * 0.5f, 4, 11);
    const float flame = v + (n - 0.5f) * 0.9f + 0.15f * std::sin(u * 2 * kPi * 5);
    const float heat = 1.0f - std::clamp((flame - 0.15f) / 0.7f, 0.0f, 1.0f);
    Rgb c = hex(0x150604);
    c = mix(c, hex(0xB3160A), smoothstep(0.05f, 0.3f, heat));
    c = mix(c, hex(0xF26A0C), smoothstep(0.3f, 0.6f, heat));
    c = mix(c, hex(0xFFD23A), smoothstep(0.65f, 0.95f, heat));
    return c;
}

// Charcoal wool with fine chalk pinstripes and a tan belt.
Rgb commuter(float u, float v) {
    Rgb c = mix(hex(0x3A3F47), hex(0x30343B), noise(u, v, 64, 5));
    if (fract(u * 24) < 0.08f) c = hex(0x8C939E);
    if (std::fabs(v - 0.5f) < 0.05f) c = hex(0xA88B5E);
    return c;
}

// Woodland camouflage: four layers of blotches.
Rgb military(float u, float v) {
    const std::array<Rgb, 4> tones{hex(0x6B6B3A), hex(0x4A5530), hex(0x7D6A45), hex(0x26291C)};
    Rgb c = tones[0];
    if (fbm(u, v, 4, 21) > 0.52f) c = tones[1];
    if (fbm(u, v, 4, 37) > 0.58f) c = tones[2];
    if (fbm(u, v, 8, 53) > 0.62f) c = tones[3];
    return c;
}

// Spray paint on black: loud splats, drips and a tag line.
Rgb graffitix(float u, float v) {
    const std::array<Rgb, 5> paint{hex(0xFF2E93), hex(0x19E0F0), hex(0xFFE21F), hex(0x7CFF2E),
                                   hex(0x8A4BFF)};
    Rgb c = hex(0x141418);
    float id = 0;
    const float d = cellular(u, v, 5, 71, &id);
    const float edge = 0.46f + 0.12f * (noise(u, v, 32, 73) - 0.5f);
    if (d < edge) c = paint[static_cast<std::size_t>(id * 4.99f)];
    // Drips run down the image from some splats.
    float did = 0;
    const float dx = cellular(u, 0.5f, 9, 79, &did);
    if (dx < 0.12f && fract(v * 2 + did) < 0.55f) c = paint[static_cast<std::size_t>(did * 4.99f)];
    const float wave = 0.5f + 0.08f * std::sin(u * 2 * kPi * 3);
    if (std::fabs(v - wave) < 0.015f) c = hex(0xF5F5F5);
    return c;
}

// Deep violet with gold argyle diamonds and thin crossing lines.
Rgb valento(float u, float v) {
    Rgb c = hex(0x3C1458);
    const float x = fract(u * 4), y = fract(v * 3);
    const float diamond = std::fabs(x - 0.5f) + std::fabs(y - 0.5f);
    if (diamond < 0.32f) c = hex(0x5E2487);
    if (std::fabs(diamond - 0.36f) < 0.03f) c = hex(0xD9A93B);
    if (std::fabs(x - y) < 0.02f || std::fabs(x + y - 1.0f) < 0.02f) c = hex(0xE8C766);
    return c;
}

// Amber tiger stripes: wavy black bars around the limbs.
Rgb predator(float u, float v) {
    Rgb c = mix(hex(0xF29A1B), hex(0xFFC54D), fbm(u, v, 8, 91) * 1.2f - 0.2f);
    const float stripe = std::sin(
        (v * 9 + 0.6f * std::sin(u * 2 * kPi * 2) + 0.4f * (fbm(u, v, 4, 93) - 0.5f)) * 2 * kPi);
    if (stripe > 0.45f) c = hex(0x120A05);
    return c;
}

// Tawny hide with dark rosettes.
Rgb beast(float u, float v) {
    Rgb c = mix(hex(0x8A5A2B), hex(0xA8783F), fbm(u, v, 8, 101));
    const float d = cellular(u, v, 9, 103);
    if (d < 0.36f && d > 0.2f) c = hex(0x1C120A);
    if (d <= 0.2f) c = hex(0x5C3A1C);
    return c;
}

// Storm clouds in slate blue, split by electric bolts.
Rgb stormy(float u, float v) {
    Rgb c = mix(hex(0x1E2A3E), hex(0x4A5D78), fbm(u, v, 4, 111));
    for (int k = 0; k < 3; ++k) {
        const float centre = 0.15f + 0.33f * static_cast<float>(k);
        const float zig = std::fabs(fract(v * 6 + static_cast<float>(k) * 0.37f) - 0.5f) * 0.12f;
        const float du = wrapDist(u, centre + zig + 0.03f * (noise(u, v, 16, 117) - 0.5f));
        if (du < 0.012f)
            c = hex(0xF2FBFF);
        else if (du < 0.03f)
            c = mix(c, hex(0x7FE3FF), 1.0f - (du - 0.012f) / 0.018f);
    }
    return c;
}

// Midnight blue with a silver crescent and scattered stars.
Rgb moonchase(float u, float v) {
    Rgb c = mix(hex(0x0B1433), hex(0x1C2B5E), v);
    const float star = hash01(static_cast<int>(u * 96), static_cast<int>(v * 96), 121);
    if (star > 0.965f) c = hex(0xE9EEFF);
    const float du = wrapDist(u, 0.3f) * 1.0f, dv = v - 0.6f;
    const float r1 = std::hypot(du, dv);
    const float du2 = wrapDist(u, 0.36f), dv2 = v - 0.64f;
    const float r2 = std::hypot(du2, dv2);
    if (r1 < 0.2f && r2 > 0.17f) c = mix(hex(0xC9D3E6), hex(0xF4F6FB), (0.2f - r1) * 5);
    if (std::fabs(v - 0.15f) < 0.03f) c = hex(0xAEB8CC);
    return c;
}

// Black circuit board with neon cyan traces and magenta nodes.
Rgb cyaberio(float u, float v) {
    Rgb c = hex(0x07090D);
    const int cx = static_cast<int>(u * 16), cy = static_cast<int>(v * 16);
    const float fx = fract(u * 16), fy = fract(v * 16);
    const float h = hash01(cx, cy, 131);
    const bool horizontal = h<0.45f, vertical = h> 0.55f;
    if ((horizontal && std::fabs(fy - 0.5f) < 0.08f) || (vertical && std::fabs(fx - 0.5f) < 0.08f))
        c = hex(0x19F0FF);
    if (hash01(cx, cy, 137) > 0.82f && std::hypot(fx - 0.5f, fy - 0.5f) < 0.22f) c = hex(0xFF2BD6);
    if (fract(v * 2) < 0.02f) c = hex(0x19F0FF);
    return c;
}

// Bubble-gum pink with big lemon polka dots.
Rgb bump(float u, float v) {
    Rgb c = hex(0xFF6FB5);
    const float x = fract(u * 6), y = fract(v * 6 + (static_cast<int>(u * 6) % 2) * 0.5f);
    const float d = std::hypot(x - 0.5f, y - 0.5f);
    if (d < 0.26f)
        c = hex(0xFFF06A);
    else if (d < 0.31f)
        c = hex(0xFFFFFF);
    return c;
}

struct SuitArt {
    const char* name;
    Painter paint;
};

bool writeSuit(const std::filesystem::path& file, const Painter& paint) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Four samples per pixel keep stripes and dots from stair-stepping.
            Rgb sum;
            for (int s = 0; s < 4; ++s) {
                const float u =
                    (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s & 1)) / kSize;
                const float v =
                    (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s >> 1)) / kSize;
                const Rgb c = paint(u, v);
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
            }
            sum = scale(sum, 0.25f);
            // Row 0 of the file is the top of the image; v = 1 is the top.
            const std::size_t i = (static_cast<std::size_t>(kSize - 1 - y) * kSize + x) * 4;
            px[i + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.r, 0.0f, 1.0f) * 255));
            px[i + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.g, 0.0f, 1.0f) * 255));
            px[i + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.b, 0.0f, 1.0f) * 255));
            px[i + 3] = 255;
        }
    return stbi_write_png(file.string().c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(WINGSUIT_SOURCE_DIR) / "content/Textures/Suits";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "suitpaint: cannot create %s: %s\n", out.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // In the order of the game's Suit values.
    const std::array<SuitArt, 12> suits{{{"Sports", sports},
                                         {"Blaze", blaze},
                                         {"Commuter", commuter},
                                         {"Military", military},
                                         {"Graffitix", graffitix},
                                         {"Valento", valento},
                                         {"Predator", predator},
                                         {"Beast", beast},
                                         {"Stormy", stormy},
                                         {"Moonchase", moonchase},
                                         {"Cyaberio", cyaberio},
                                         {"Bump", bump}}};
    for (const auto& s : suits) {
        const auto file = out / (std::string(s.name) + ".png");
        if (!writeSuit(file, s.paint)) {
            std::fprintf(stderr, "suitpaint: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
