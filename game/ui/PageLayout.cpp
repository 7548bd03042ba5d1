/*
 * Measures a shown page in screen pixels and names the controls that break its layout.
 * layoutFaults finds the canvas area and hands it to a Walk, whose extent recurses depth first.
 * Each object returns the union of what it and its descendants draw, so a parent compares whole
 * subtrees and not bare rectangles. Faults gather in the Walk along the way.
 */
#include "game/ui/PageLayout.h"

#include <algorithm>
#include <optional>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/GameUIScript.h"

namespace {

using engine::ui::Rect;

constexpr float kSlack = 0.5f;  // pixels: rounding, not a fault

// The first enabled graphic decides. An image with alpha 0 counts as drawing nothing, while other
// graphics count even at alpha 0.
bool drawsSomething(const engine::Object& o) {
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<engine::ui::Graphic*>(c.get()); g && g->isActiveAndEnabled())
            return g->color.w > 0 || !dynamic_cast<engine::ui::Image*>(g);
    return false;
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The shared strip must exceed the slack both ways: 0 to 100 beside 99.7 to 200 shares 0.3 and
// passes.
bool overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

struct Walk {
    Rect area;
    const engine::Object* skip = nullptr;  // a control placed by the game, not by the layout
    std::vector<std::string> faults;

    // The screen extent of everything `o` draws, checking its children on the way.
    std::optional<Rect> extent(const engine::Object& o) {
        // A skipped object drops out with its whole subtree, so it widens no parent's extent
        // either.
        if (!o.activeInHierarchy() || &o == skip) return std::nullopt;
        std::optional<Rect> own;
        if (auto* rt = o.getComponent<engine::ui::RectTransform>(); rt && drawsSomething(o)) {
            own = rt->screenRect();
            if (own->w > 0 && own->h > 0 && !holds(area, *own))
                faults.push_back("'" + o.name() + "' reaches past the screen");
        }
        std::vector<std::pair<const engine::Object*, Rect>> kids;
        for (engine::Transform* t : o.transform().children())
            if (auto e = extent(t->object())) kids.emplace_back(&t->object(), *e);
        // This waives only the comparison between the parts; each was already checked against the
        // screen by the recursion above.
        const bool figure = o.getComponent<LayoutFigure>() != nullptr;
        for (std::size_t i = 0; !figure && i < kids.size(); ++i)
            for (std::size_t j = i + 1; j < kids.size(); ++j) {
                const Rect &a = kids[i].second, &b = kids[j].second;
                // One holding the other is normal, as with a caption on its button. Spans of 0 to
                // 100 and 80 to 180 in one row share 20 and neither holds the other: a fault.
                if (overlap(a, b) && !holds(a, b) && !holds(b, a))
                    faults.push_back("'" + kids[i].first->name() + "' overlaps '" +
                                     kids[j].first->name() + "'");
            }
        std::optional<Rect> all = own;
        for (const auto& k : kids) all = all ? unite(*all, k.second) : k.second;
        return all;
    }
};

}  // namespace

std::vector<std::string> layoutFaults(const AbstractUIScript& page) {
    const auto* canvas = page.object().getComponentInParent<engine::ui::Canvas>();
    if (!canvas) return {};
    Walk w;
    // Canvas units become pixels here, to match screenRect.
    w.area = canvas->rect().scaled(canvas->scaleFactor());
    // The speed label rides beside the aviator wherever it flies.
    if (auto* hud = dynamic_cast<const GameUIScript*>(&page))
        if (engine::Transform* t = hud->speedTransform.get()) w.skip = &t->object();
    w.extent(page.object());
    return w.faults;
}
