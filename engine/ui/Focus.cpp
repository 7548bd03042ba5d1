#include "engine/ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/Theme.h"

namespace engine::ui {
namespace {

// Distance along the move from a's far edge to b's near edge (0 when they overlap), how far b's
// span across the move lies outside a's (0 when they overlap), and the offset of the centres
// across the move.
struct Offsets {
    float ahead = 0;   // centre of b beyond the centre of a, along the move
    float gap = 0;     // edge to edge along the move
    float aside = 0;   // span gap across the move
    float centre = 0;  // centre offset across the move
};

Offsets offsets(const Rect& a, const Rect& b, FocusMove m) {
    const Vec2 ca = a.center(), cb = b.center();
    Offsets o;
    const bool vertical = m == FocusMove::Up || m == FocusMove::Down;
    switch (m) {
        case FocusMove::Up:
            o.ahead = cb.y - ca.y;
            o.gap = b.y - (a.y + a.h);
            break;
        case FocusMove::Down:
            o.ahead = ca.y - cb.y;
            o.gap = a.y - (b.y + b.h);
            break;
        case FocusMove::Right:
            o.ahead = cb.x - ca.x;
            o.gap = b.x - (a.x + a.w);
            break;
        case FocusMove::Left:
            o.ahead = ca.x - cb.x;
            o.gap = a.x - (b.x + b.w);
            break;
    }
    o.gap = std::max(o.gap, 0.0f);
    if (vertical) {
        o.aside = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
        o.centre = std::abs(cb.x - ca.x);
    } else {
        o.aside = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
        o.centre = std::abs(cb.y - ca.y);
    }
    return o;
}

}  // namespace

int nextFocus(const std::vector<Rect>& rects, int from, FocusMove move) {
    if (from < 0 || from >= static_cast<int>(rects.size())) return firstFocus(rects);
    const Rect& a = rects[static_cast<std::size_t>(from)];
    // Controls in line with the focused one (their spans overlap across the move) come first;
    // only when there is none does focus go to one off to the side. Within each kind the
    // nearest wins, and of equally near ones the one whose centre is most in line.
    int best = from;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) continue;
        const Offsets o = offsets(a, rects[static_cast<std::size_t>(i)], move);
        if (o.ahead <= 0.5f) continue;  // not that way (or level with it)
        const bool inLine = o.aside <= 0;
        const float score = o.gap + 3.0f * o.aside + 0.25f * o.centre;
        if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            bestScore = score;
            bestInLine = inLine;
            best = i;
        }
    }
    return best;
}

int firstFocus(const std::vector<Rect>& rects) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        const Rect& r = rects[static_cast<std::size_t>(i)];
        if (best < 0) {
            best = i;
            continue;
        }
        const Rect& b = rects[static_cast<std::size_t>(best)];
        const float area = r.w * r.h, bestArea = b.w * b.h;
        if (area > bestArea * 1.001f) {
            best = i;
        } else if (area >= bestArea * 0.999f) {
            const float top = r.y + r.h, bestTop = b.y + b.h;
            if (top > bestTop + 0.5f || (std::abs(top - bestTop) <= 0.5f && r.x < b.x)) best = i;
        }
    }
    return best;
}

void paintFocusRing(Painter& painter, const Rect& r, float scale, float cornerRadius, bool behind) {
    const float rim = std::max(3.0f, 6.0f * scale);
    const float glow = std::max(4.0f, 9.0f * scale);
    Color outer = theme::kAccent;
    outer.w = 0.6f;
    if (behind) {
        // A white rim with a soft accent glow outside it, under the control's own face: plain
        // on the slate buttons and on the orange main action alike.
        const float radius = std::max(0.0f, cornerRadius * scale);
        painter.rect(r.inset(-(rim + glow)), outer, radius + rim + glow);
        painter.rect(r.inset(-rim), theme::kText, radius + rim);
        return;
    }
    // Over a control that does not fill its rectangle (a switch with its caption): a frame.
    const float gap = std::max(2.0f, 4.0f * scale);
    auto frame = [&](const Rect& f, float t, const Color& c) {
        painter.rect({f.x, f.y + f.h - t, f.w, t}, c, t * 0.5f);
        painter.rect({f.x, f.y, f.w, t}, c, t * 0.5f);
        painter.rect({f.x, f.y, t, f.h}, c, t * 0.5f);
        painter.rect({f.x + f.w - t, f.y, t, f.h}, c, t * 0.5f);
    };
    frame(r.inset(-(gap + rim + glow)), glow, outer);
    frame(r.inset(-(gap + rim)), rim, theme::kText);
}

}  // namespace engine::ui
