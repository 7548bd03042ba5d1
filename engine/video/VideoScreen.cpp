/*
 * Paints a black backing and the player's published texture over it, scaled evenly and centred.
 */
#include "engine/video/VideoScreen.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Registration.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// A 200 x 100 picture in a 100 x 100 rectangle has scales 0.5 and 1. Filling takes 1 and starts at
// x = -50; fitting takes 0.5 and starts at y = 25. Without a usable size the rectangle comes back
// unchanged.
ui::Rect VideoScreen::pictureRect(const ui::Rect& r) const {
    if (!player || player->width() <= 0 || player->height() <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float sx = r.w / static_cast<float>(player->width());
    const float sy = r.h / static_cast<float>(player->height());
    const float s = fill ? std::max(sx, sy) : std::min(sx, sy);
    const float w = static_cast<float>(player->width()) * s;
    const float h = static_cast<float>(player->height()) * s;
    return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

void VideoScreen::paint(ui::Painter& painter, const ui::Rect& r, float /*scale*/) {
    // Takes the alpha of color, so backing and picture fade together; it stays when the clip
    // failed.
    painter.rect(r, {0, 0, 0, color.w});
    if (!player || !player->texture() || player->failed()) return;
    painter.rect(pictureRect(r), color, 0, player->texturePath(), r);
}

void VideoScreen::registerType() {
    ui::registerTypes();  // the base's fields (colour) come with it
    TypeRegistry::instance()
        .add<VideoScreen, ui::Graphic>("VideoScreen")
        .field("player", &VideoScreen::player)
        .field("fill", &VideoScreen::fill);
}

}  // namespace engine
