// Images on the GPU: skins, rock and ground textures, sky panoramas, colour gradients. Loaded from
// PNG files under content/ or made from pixels in code. The pixels stay readable on the CPU (the
// colour picker samples its gradient). Row 0 is the bottom of the image, so (u, v) = (0, 0) is the
// bottom-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

class Texture : public Asset {
  public:
    enum class Filter { Point, Bilinear, Trilinear };
    enum class Wrap { Repeat, Clamp };

    Texture() = default;
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // RGBA8 pixels, width x height, bottom row first. Asserts on a size mismatch.
    static std::shared_ptr<Texture> fromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba);
    static std::shared_ptr<Texture> solid(const Color& color);
    // Decodes a PNG (or JPEG/TGA/BMP) file; nullptr with an error naming the file.
    static std::shared_ptr<Texture> fromFile(const std::string& file);
    // Resource store: "<path>.png" under content/ (also .jpg, .tga). A missing file logs an
    // error naming the resource and the file looked for.
    static std::shared_ptr<Texture> load(ResourceStore& store, const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Replaces the pixels (the GPU copy is refreshed before the next draw).
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // The pixel at (x, y) from the bottom-left, clamped to the image.
    Color getPixel(int x, int y) const;
    // Bilinear sample at normalised coordinates, clamped to the image edges (pixel centres).
    Color getPixelBilinear(float u, float v) const;

    Filter filter = Filter::Trilinear;
    Wrap wrap = Wrap::Repeat;
    // Single-channel coverage (font atlases): the red channel only is uploaded.
    bool alphaOnly = false;

    std::uint64_t version() const { return version_; }

    // Internal: the GPU copy.
    struct Gpu {
        unsigned id = 0;
        unsigned generation = 0;
        std::uint64_t version = ~0ull;
    };
    Gpu& gpu() const { return gpu_; }

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    mutable Gpu gpu_;
};

}  // namespace engine
