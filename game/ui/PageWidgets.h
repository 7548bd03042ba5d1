// Small builders for the controls that panels made in code put on a page: an object under a
// parent, placed by anchor, pivot, position and size in canvas units; a bold label; a button in
// the house colours (the accent one is the page's main action, the others the slate grey).
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Painter.h"

namespace engine {
class Object;
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace pagewidgets {

// A new object under `parent`, with no rectangle yet.
engine::Object* child(engine::Object& parent, const std::string& name);

// Gives `o` a rectangle: anchored at `anchor` of its parent, its `pivot` at `at`, `size` big.
engine::ui::RectTransform* place(engine::Object& o, engine::Vec2 anchor, engine::Vec2 pivot,
                                 engine::Vec2 at, engine::Vec2 size);

// A new object under `parent` with its rectangle.
engine::Object* placedChild(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                            engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size);

// A bold label that lets presses through to what lies under it.
engine::ui::Text* label(engine::Object& parent, const std::string& name, const std::string& text,
                        engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size,
                        float fontSize, engine::Color color, engine::ui::TextAlign align);

// A button named and labelled `text`.
engine::ui::Button* button(engine::Object& parent, const std::string& text, engine::Vec2 anchor,
                           engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size, bool accent);

}  // namespace pagewidgets
