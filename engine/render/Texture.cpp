/*
 * Builds RGBA8 images from a file, a store path, one colour or raw pixels, and samples them on the
 * CPU. Every factory ends in setPixels, the one place that fills the pixels and raises the
 * version. A file that can't be found or decoded is logged and gives nullptr, so callers must
 * check.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace engine {

Texture::~Texture() {
    // Generation 0 means there is no GPU copy. An id from an earlier context must not be deleted,
    // since the current one may have given that number to another texture.
    if (gpu_.generation && gpu_.generation == gl::contextGeneration())
        glDeleteTextures(1, &gpu_.id);
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height,
                                             std::vector<std::uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->setPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::solid(const Color& c) {
    std::vector<std::uint8_t> p(4);
    // Clamped before scaling so the byte can't wrap: 0.5 gives 127.5, stored as 128, and 1.7 gives
    // 255.
    for (int i = 0; i < 4; ++i)
        p[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
    return fromPixels(1, 1, std::move(p));
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& file) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // bottom row first, as OpenGL reads it
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    stbi_set_flip_vertically_on_load(0);  // stb's flag is process-wide: leave it as found
    if (!data) {
        log::error("texture " + file + ": cannot be decoded (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    // Four bytes per pixel whatever the file holds, as stbi_load was asked for 4 channels.
    std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return fromPixels(w, h, std::move(px));
}

std::shared_ptr<Texture> Texture::load(ResourceStore& store, const std::string& path) {
    auto file = store.locate(path, {".png", ".jpg", ".tga"});
    if (!file) {
        log::error("texture '" + path + "': no file " +
                   (store.contentDir() / (path + ".png")).string());
        return nullptr;
    }
    return fromFile(file->string());
}

void Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    assert(width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4 &&
           "Texture::setPixels: the pixel list must hold width x height RGBA quadruples");
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

Color Texture::getPixel(int x, int y) const {
    if (pixels_.empty()) return Color(0);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

Color Texture::getPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color(0);
    // Pixel centres lie at half steps: with width 4, u = 0.5 gives 1.5, an even mix of pixels 1
    // and 2. At u = 0 it gives -0.5, and getPixel clamps column -1 to 0.
    const float fx = std::clamp(u, 0.0f, 1.0f) * width_ - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const Color a = glm::mix(getPixel(x0, y0), getPixel(x0 + 1, y0), tx);
    const Color b = glm::mix(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), tx);
    return glm::mix(a, b, ty);
}

}  // namespace engine
