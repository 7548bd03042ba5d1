// Shows a VideoPlayer's picture on a canvas: its rectangle (normally the whole screen) is
// filled black and the picture drawn into it keeping its shape, either filling the rectangle
// (the picture's edges cut off) or fitting inside it (bars at the sides). Draws in canvas order,
// so labels after it (the intro's loading indicator) sit on top.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class VideoPlayer;

class VideoScreen : public ui::Graphic {
  public:
    VideoScreen() {
        color = {1, 1, 1, 1};
        raycastTarget = false;
    }
    Handle<VideoPlayer> player;  // authored
    bool fill = true;            // true: cover the rectangle; false: fit inside it

    // Where the picture goes for a rectangle `r` (before clipping to it).
    ui::Rect pictureRect(const ui::Rect& r) const;

    void paint(ui::Painter& painter, const ui::Rect& r, float scale) override;

    static void registerType();
};

}  // namespace engine
