// What a control learns about a pointer (a finger or a mouse button) and the interfaces a
// component implements to hear about it. The event system calls them on the topmost control
// under the pointer, or on the nearest ancestor object that has a component implementing the
// interface (all such components of that object are called).
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {

// Pointer ids: touches count from 0 (the lowest number free when the finger went down); the
// mouse buttons are negative.
inline constexpr int kMouseLeft = -1;
inline constexpr int kMouseRight = -2;
inline constexpr int kMouseMiddle = -3;
// The "pointer" of a click made by keys or a game controller on the focused control.
inline constexpr int kFocusPointer = -10;

struct PointerEventData {
    int pointerId = kMouseLeft;
    Vec2 position{0};       // screen pixels, origin bottom-left
    Vec2 pressPosition{0};  // where the pointer went down
    Vec2 delta{0};          // movement since the last event of this pointer
    bool pressed = false;   // the button or finger is down
    // The object that received the pointer-down (the press handler), the object under the
    // pointer now, and the selected object at the time of the event (see EventSystem).
    Handle<Object> pointerPress;
    Handle<Object> pointerEnter;
    Handle<Object> selectedObject;
    // Internal: the object dragged by this pointer.
    Handle<Object> pointerDrag;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& e) = 0;
};
// Sent to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& e) = 0;
};
// A press and release over the same object.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(const PointerEventData& e) = 0;
};
// The pointer left the object: moved off it, or (a touch) was lifted while over it.
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(const PointerEventData& e) = 0;
};
// Movement of a pointer that went down on this object, while it stays down.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(const PointerEventData& e) = 0;
};

}  // namespace engine::ui
