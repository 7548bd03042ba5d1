// The painter the game's canvases draw with: the renderer's 2D overlay (rounded rectangles,
// textures, DejaVu text). Images name their textures by resource path; each is loaded once.
#pragma once

#include <map>
#include <memory>

#include "engine/ui/Painter.h"

namespace engine {
class Texture;
}

namespace engine::ui {

class Overlay2DPainter : public Painter {
  public:
    void rect(const Rect& r, const Color& color, float cornerRadius, const std::string& texture,
              const Rect& clip) override;
    void text(const std::string& text, const Rect& r, float sizePx, const Color& color,
              TextAlign align, bool wrap, bool bold, const Rect& clip) override;
    Vec2 measure(const std::string& text, float sizePx, bool bold) override;

  private:
    std::shared_ptr<Texture> texture(const std::string& path);
    std::map<std::string, std::shared_ptr<Texture>> textures_;  // nullptr: failed, logged once
};

}  // namespace engine::ui
