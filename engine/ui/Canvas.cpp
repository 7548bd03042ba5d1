/*
 * Keeps a register of enabled canvases, fits each canvas into the screen's safe area, and walks
 * object trees to paint graphics or find the one under a pointer. Enabling and disabling a canvas
 * updates the register. Painting everything takes the root canvases from it, sorted by sortOrder
 * and then hierarchy, and each root paints its whole subtree. Painting and hit testing share one
 * back-to-front list, which hit testing reads backwards so that what is seen on top is also what
 * gets the pointer.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// Every enabled canvas of an active object, and the same in hierarchy order (scene by scene,
// objects as the scene holds them), worked out again only when a canvas comes or goes or the
// scenes' objects change.
struct Register {
    std::vector<Canvas*> enabled;
    std::vector<Canvas*> ordered;
    // orderedFor starts behind generation, so the first request builds the ordered list.
    std::uint64_t generation = 1, orderedFor = 0;
    std::size_t objectsFor = 0, scenesFor = 0;
};
Register& canvasRegister() {
    static Register r;
    return r;
}

const std::vector<Canvas*>& inHierarchyOrder() {
    Register& r = canvasRegister();
    Engine& e = Engine::current();
    const std::size_t objects = e.objectCount(), scenes = e.scenes().allScenes().size();
    // The cached order is reused only while no canvas has come or gone and both counts are
    // unchanged. After a disable, ordered still holds the departed canvas until the rebuild, so
    // the generation check must come before the list is handed out.
    if (r.orderedFor == r.generation && r.objectsFor == objects && r.scenesFor == scenes)
        return r.ordered;
    r.ordered.clear();
    for (Scene* scene : e.scenes().allScenes())
        for (const auto& o : scene->objects())
            for (Canvas* c : r.enabled)
                if (&c->object() == o.get()) r.ordered.push_back(c);
    r.orderedFor = r.generation;
    r.objectsFor = objects;
    r.scenesFor = scenes;
    return r.ordered;
}

// Depth first, an object's own graphics before its children's, which gives the back-to-front
// order. An inactive object ends the walk for its whole subtree. The walk does not stop at a
// nested canvas, so the outer canvas's list includes those graphics too.
void collect(const Object& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            out.push_back(g);
    for (Transform* ch : o.transform().children()) collect(ch->object(), out);
}

}  // namespace

namespace {
// The screen less its insets, in pixels (never empty).
Rect safeArea() {
    const screen::Insets in = screen::insets();
    const float w = static_cast<float>(screen::width()), h = static_cast<float>(screen::height());
    // Negative insets count as zero, and an oversized one still leaves a pixel: with width 1000
    // and a left inset of 1200, left becomes 999 and the remaining width 1.
    const float left = std::clamp(in.left, 0.0f, w - 1),
                bottom = std::clamp(in.bottom, 0.0f, h - 1);
    return {left, bottom, std::max(1.0f, w - left - std::max(in.right, 0.0f)),
            std::max(1.0f, h - bottom - std::max(in.top, 0.0f))};
}
}  // namespace

// A reference side of zero or less is replaced by the area's own side, making that ratio 1. For an
// area of 3840 x 1080 and a reference of 1920 x 1080 the ratios are 2 and 1: Expand gives 1,
// Shrink gives 2, and an even blend gives 2^0.5, about 1.41.
float Canvas::scaleFactor() const {
    const Rect area = safeArea();
    const float sw = area.w, sh = area.h;
    const float rw = referenceResolution.x > 0 ? referenceResolution.x : sw;
    const float rh = referenceResolution.y > 0 ? referenceResolution.y : sh;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sw / rw, sh / rh);
        case ScreenMatchMode::Shrink:
            return std::max(sw / rw, sh / rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logarithms keeps the scale fair between a wide and a tall screen.
    const float logScale = std::log2(sw / rw) * (1 - m) + std::log2(sh / rh) * m;
    return std::exp2(logScale);
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    const Rect area = safeArea();
    return {area.w / s, area.h / s};
}

Rect Canvas::rect() const {
    const float s = scaleFactor();
    const Rect area = safeArea();
    return {area.x / s, area.y / s, area.w / s, area.h / s};
}

std::vector<Graphic*> Canvas::graphics() const {
    std::vector<Graphic*> out;
    collect(object(), out);
    return out;
}

void Canvas::paint(Painter& painter) const {
    const float s = scaleFactor();
    const auto list = graphics();
    // A canvas nested in this one (a panel drawn at its own scale) gives its graphics its own
    // scale; without nested canvases every graphic has this one's.
    const bool nested = canvasRegister().enabled.size() > 1;
    // A graphic without a RectTransform falls back to this canvas's scale. The per-graphic lookup
    // is skipped when only one canvas is enabled.
    auto scaleOf = [&](const Graphic* g) {
        const RectTransform* rt = nested ? g->rectTransform() : nullptr;
        return rt ? rt->scaleFactor() : s;
    };
    const EventSystem* events = EventSystem::current();
    const Object* ring = events ? events->ringObject() : nullptr;
    for (Graphic* g : list) {
        const Rect r = g->screenRect();
        // Only a graphic with no RectTransform is skipped for an empty rectangle; one that has a
        // RectTransform is painted even at zero size.
        if (r.w <= 0 && r.h <= 0 && !g->rectTransform()) continue;
        const auto* focused = ring == &g->object() ? dynamic_cast<const Selectable*>(g) : nullptr;
        // A button's focus ring goes under the button, while other selectables get theirs on top,
        // so the ring is drawn either before or after the graphic itself.
        const bool behind = dynamic_cast<const Button*>(g) != nullptr;
        if (focused && behind) paintFocusRing(painter, r, scaleOf(g), focused->cornerRadius, true);
        g->paint(painter, r, scaleOf(g));
        if (focused && !behind)
            paintFocusRing(painter, r, scaleOf(g), focused->cornerRadius, false);
    }
    // Overlays wait for a second pass so that an open list covers graphics that come later in the
    // hierarchy.
    for (Graphic* g : list)
        if (g->hasOverlay()) g->paintOverlay(painter, scaleOf(g));
}

// Overlays are tested first because they are painted last. They take the pointer whatever their
// raycastTarget says; ordinary graphics need that flag, a RectTransform and a hit.
Graphic* Canvas::raycast(Vec2 p) const {
    const auto list = graphics();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->hasOverlay() && (*it)->overlayContains(p)) return *it;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = *it;
        if (g->raycastTarget && g->rectTransform() && g->hitTest(p)) return g;
    }
    return nullptr;
}

void Canvas::onEnable() {
    canvasRegister().enabled.push_back(this);
    ++canvasRegister().generation;
}

void Canvas::onDisable() {
    std::erase(canvasRegister().enabled, this);
    // Marks the cached order stale; without this the next request could return a pointer to the
    // disabled canvas.
    ++canvasRegister().generation;
}

std::vector<Canvas*> Canvas::roots() {
    std::vector<Canvas*> out;
    if (!Engine::exists()) return out;
    for (Canvas* c : inHierarchyOrder()) {
        if (!c->isActiveAndEnabled() || c->destroyRequested()) continue;
        const Transform* parent = c->transform().parent();
        // A nested canvas is already painted and hit-tested through its outer canvas's list, so
        // returning it here would draw it twice.
        if (parent && parent->object().getComponentInParent<Canvas>()) continue;  // nested
        out.push_back(c);
    }
    // The stable sort keeps hierarchy order among equal values: canvases A, B, C with orders 0, 1,
    // 0 come out as A, C, B.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::paintAll(Painter& painter) {
    for (Canvas* c : roots()) c->paint(painter);
}

}  // namespace engine::ui
