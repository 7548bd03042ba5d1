// The interstitial page as the player sees it: a dark full-screen backdrop, a banner with the
// ad's title, and a round close button with an X in the top-right corner, all through the
// painter the canvases use, so it lands on the same 2D overlay above the game's pages.
#include "engine/services/AdService.h"
#include "engine/ui/Painter.h"

#include <algorithm>

namespace engine {

void drawAdPage(const AdService::Page& p, ui::Painter& painter) {
    const ui::Rect area{p.area.x, p.area.y, p.area.width, p.area.height};
    painter.rect(area, Color{0.06f, 0.07f, 0.10f, 1.0f});
    const float unit = std::min(area.w, area.h);
    const ui::Rect banner = area.inset(unit * 0.15f);
    painter.rect(banner, Color{0.16f, 0.36f, 0.62f, 1.0f}, unit * 0.02f);
    painter.text(p.title, banner, unit * 0.07f, Color{1, 1, 1, 1}, ui::TextAlign::MiddleCenter,
                 false, true);
    const ui::Rect close{p.closeButton.x, p.closeButton.y, p.closeButton.width,
                         p.closeButton.height};
    painter.rect(close, Color{0.92f, 0.92f, 0.92f, 1.0f}, close.w * 0.5f);
    painter.text("X", close, close.h * 0.55f, Color{0.1f, 0.1f, 0.1f, 1.0f},
                 ui::TextAlign::MiddleCenter, false, true);
}

}  // namespace engine
