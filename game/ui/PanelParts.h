// What the panels opened from the settings page (tilt, comfort, keys, the calibration screen)
// add to the page widgets: a full-size panel over the page that takes every press while it is
// open, and a label anchored to the panel's top centre. Sizes and positions are canvas units.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "game/ui/PageWidgets.h"

namespace panel {

// A full-size panel over `parent` (hidden at first).
engine::Object* overlay(engine::Object& parent, const std::string& name);
// A label anchored to the top centre of `parent`, centred on `at`.
engine::ui::Text* label(engine::Object& parent, const std::string& name, const std::string& text,
                        engine::Vec2 at, engine::Vec2 size, float fontSize, engine::Color color,
                        engine::ui::TextAlign align);

inline constexpr engine::Color kCaption{0.663f, 0.706f, 0.776f, 1.0f};

}  // namespace panel
