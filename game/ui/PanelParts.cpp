/*
 * Builds the backdrop and the captions of panels made in code, on top of the pagewidgets builders.
 */
#include "game/ui/PanelParts.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace panel {

engine::ui::Text* label(engine::Object& parent, const std::string& name, const std::string& text,
                        engine::Vec2 at, engine::Vec2 size, float fontSize, engine::Color color,
                        engine::ui::TextAlign align) {
    // Positions count from the parent's top edge, so y is negative going down: y -60 with height
    // 40 covers 40 to 80 units below it.
    return pagewidgets::label(parent, name, text, {0.5f, 1}, {0.5f, 0.5f}, at, size, fontSize,
                              color, align);
}

engine::Object* overlay(engine::Object& parent, const std::string& name) {
    engine::Object* o = pagewidgets::child(parent, name);
    o->addComponent<engine::ui::RectTransform>()->stretch();
    auto* back = o->addComponent<engine::ui::Image>();
    back->color = engine::Color(0.086f, 0.114f, 0.161f, 1.0f);
    back->cornerRadius = 28;
    back->raycastTarget = true;  // the settings underneath take no presses while it is open
    // The caller fills the panel and activates it to open it.
    o->setActive(false);
    return o;
}

}  // namespace panel
