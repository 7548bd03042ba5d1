/*
 * Hands its text to the overlay again at each lateUpdate, since the overlay forgets its quads
 * after every flush.
 */
#include "engine/render/OverlayLabel.h"

#include "engine/core/Screen.h"
#include "engine/render/Overlay2D.h"

namespace engine {

void OverlayLabel::lateUpdate() {
    Vec2 p = position;
    if (p.x < 0) p.x += static_cast<float>(screen::width());
    if (p.y < 0) p.y += static_cast<float>(screen::height());
    Overlay2D::instance().drawText(text, p, fontSize, color, bold);
}

}  // namespace engine
