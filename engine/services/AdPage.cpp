// The interstitial page as the player sees it, drawn through the user interface's painter so
// it lands on the same 2D overlay as the game's pages, above them (the ad service draws after
// the canvases).
#include "engine/services/AdService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Painter.h"

namespace engine {

void drawAdPage(const AdService::Page& p) {
    auto* events = ui::EventSystem::current();
    ui::Painter* painter = events ? events->painter() : nullptr;
    if (!painter) return;
    const ui::Rect area{p.area.x, p.area.y, p.area.width, p.area.height};
    painter->rect(area, Color{0.06f, 0.07f, 0.10f, 1.0f});
    const ui::Rect banner = area.inset(area.h * 0.15f);
    painter->rect(banner, Color{0.16f, 0.36f, 0.62f, 1.0f}, area.h * 0.02f);
    painter->text(p.title, banner, area.h * 0.07f, Color{1, 1, 1, 1}, ui::TextAlign::MiddleCenter,
                  false, true);
    const ui::Rect close{p.closeButton.x, p.closeButton.y, p.closeButton.width,
                         p.closeButton.height};
    painter->rect(close, Color{0.92f, 0.92f, 0.92f, 1.0f}, close.w * 0.5f);
    painter->text("X", close, close.h * 0.55f, Color{0.1f, 0.1f, 0.1f, 1.0f},
                  ui::TextAlign::MiddleCenter, false, true);
}

}  // namespace engine
