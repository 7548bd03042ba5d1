/*
 * Builds controls in layers: child makes the object, place gives it a rectangle, placedChild does
 * both, and label and button add their component on top. The results are plain pointers, so code
 * that keeps one across frames stores it in a Handle, as PhotoMode and RecentreToast do.
 */
#include "game/ui/PageWidgets.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace pagewidgets {

engine::Object* child(engine::Object& parent, const std::string& name) {
    engine::Object* o = engine::Engine::current().createObject(name);
    o->transform().setParent(&parent.transform(), false);
    return o;
}

engine::ui::RectTransform* place(engine::Object& o, engine::Vec2 anchor, engine::Vec2 pivot,
                                 engine::Vec2 at, engine::Vec2 size) {
    auto* r = o.addComponent<engine::ui::RectTransform>();
    // Both anchors sit on one point, so sizeDelta is the size itself and does not stretch with the
    // parent. Anchor and pivot {0.5, 1} at {0, -200} put the top edge 200 units under the parent's
    // top, centred.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return r;
}

engine::Object* placedChild(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                            engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size) {
    engine::Object* o = child(parent, name);
    place(*o, anchor, pivot, at, size);
    return o;
}

engine::ui::Text* label(engine::Object& parent, const std::string& name, const std::string& text,
                        engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size,
                        float fontSize, engine::Color color, engine::ui::TextAlign align) {
    auto* t = placedChild(parent, name, anchor, pivot, at, size)->addComponent<engine::ui::Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->bold = true;
    t->raycastTarget = false;
    return t;
}

engine::ui::Button* button(engine::Object& parent, const std::string& text, engine::Vec2 anchor,
                           engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size, bool accent) {
    auto* b =
        placedChild(parent, text, anchor, pivot, at, size)->addComponent<engine::ui::Button>();
    b->text = text;
    b->fontSize = 36;
    b->cornerRadius = 22;
    // An accent button keeps the colours Button starts with; the others replace all three states
    // together, so that hover and press stay in the same family.
    if (!accent) {
        b->color = engine::Color(0.165f, 0.204f, 0.275f, 1.0f);
        b->highlightedColor = engine::Color(0.227f, 0.282f, 0.376f, 1.0f);
        b->pressedColor = engine::Color(0.110f, 0.141f, 0.192f, 1.0f);
    }
    return b;
}

}  // namespace pagewidgets
