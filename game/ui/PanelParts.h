// Small builders for the panels that pages make by code (the tilt panel, the calibration
// screen): a child object placed by anchor, a label, a button in the page's two looks. Sizes
// and positions are canvas units.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace panel {

engine::Object* child(engine::Object& parent, const std::string& name);
engine::ui::RectTransform* place(engine::Object& o, engine::Vec2 anchor, engine::Vec2 pivot,
                                 engine::Vec2 at, engine::Vec2 size);
// A label anchored to the top centre of `parent`.
engine::ui::Text* label(engine::Object& parent, const std::string& name, const std::string& text,
                        engine::Vec2 at, engine::Vec2 size, float fontSize, engine::Color color,
                        engine::ui::TextAlign align);
// `accent`: the orange main action; otherwise the slate secondary look.
engine::ui::Button* button(engine::Object& parent, const std::string& text, engine::Vec2 anchor,
                           engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size, bool accent);
// A full-size panel over `parent` that takes every press while it is open (hidden at first).
engine::Object* overlay(engine::Object& parent, const std::string& name);

inline constexpr engine::Color kCaption{0.663f, 0.706f, 0.776f, 1.0f};

}  // namespace panel
