// The record of one press on a clickable screen item: where it began, where the pointer is now,
// which pointer and which object. A clickable item makes one record when it is built and reuses
// it for every press; the input manager's press registry holds references to these records
// (shared), never copies, so a touch field that moves `position` is seen by every holder.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"

// Kind of a clickable item (ClickableItem::Type); a press record carries a copy of it.
enum class ClickableItemType { SingleClick = 0, Switchable = 1, Holdable = 2 };

class ClickInfo {
  public:
    ClickInfo() = default;
    explicit ClickInfo(std::string name) : pressedObjectName(std::move(name)) {}

    engine::Vec2 position{0, 0};       // screen pixels (bottom-left origin), the pointer now
    engine::Vec2 pressPosition{0, 0};  // screen pixels, where the press began
    int pointerId = 0;                 // touches from 0; mouse pointers are negative
    engine::Handle<engine::Object> pressedObject;
    std::string pressedObjectName;  // the key the record is registered under
    engine::Touch touch;            // the touch for that pointer at the press (empty for a mouse)
    ClickableItemType type = ClickableItemType::SingleClick;
};

using ClickInfoPtr = std::shared_ptr<ClickInfo>;
