/*
 * Passes the painter's calls on to the renderer's 2D overlay, translating rectangles, clips and
 * alignment into the overlay's types. Textures named by path are fetched from the engine's
 * resources and kept in a map that lives as long as the painter.
 */
#include "engine/ui/Overlay2DPainter.h"

#include "engine/core/Engine.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Texture.h"

namespace engine::ui {
namespace {

engine::Rect toOverlay(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

std::optional<engine::Rect> clipOf(const Rect& clip) {
    // A clip without area means no clipping rather than nothing visible, so it becomes an empty
    // optional.
    if (clip.w <= 0 || clip.h <= 0) return std::nullopt;
    return toOverlay(clip);
}

}  // namespace

std::shared_ptr<Texture> Overlay2DPainter::texture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = textures_.find(path);
    // A stored null counts as found, so a path that failed is not loaded again on every frame.
    if (it != textures_.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (Engine::exists()) t = Engine::current().resources().load<Texture>(path);
    textures_[path] = t;  // a missing one is logged by the store once, then drawn as colour
    return t;
}

void Overlay2DPainter::rect(const Rect& r, const Color& color, float cornerRadius,
                            const std::string& tex, const Rect& clip) {
    Overlay2D::instance().drawRect(toOverlay(r), color, texture(tex), {0, 0, 1, 1}, cornerRadius,
                                   clipOf(clip));
}

void Overlay2DPainter::text(const std::string& text, const Rect& r, float sizePx,
                            const Color& color, TextAlign align, bool wrap, bool bold,
                            const Rect& clip) {
    // TextAlign lists its values row by row, three to a row, so the remainder gives the column and
    // the quotient the row. MiddleRight is 5: 5 % 3 is 2, Right, and 5 / 3 is 1, Middle.
    // Reordering the enum would break this.
    const int a = static_cast<int>(align);
    const HAlign h = a % 3 == 0 ? HAlign::Left : a % 3 == 1 ? HAlign::Center : HAlign::Right;
    const VAlign v = a / 3 == 0 ? VAlign::Top : a / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
    Overlay2D::instance().drawText(text, toOverlay(r), sizePx, color, h, v, wrap, bold,
                                   clipOf(clip));
}

Vec2 Overlay2DPainter::measure(const std::string& text, float sizePx, bool bold) {
    return Overlay2D::instance().measureText(text, sizePx, bold);
}

}  // namespace engine::ui
