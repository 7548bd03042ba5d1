// The base of the controls the player presses (buttons, sliders, toggles, drop-downs): the
// interactable flag and the looks of the normal, highlighted (pointer over it), pressed and
// disabled states. An object with a Selectable becomes the event system's selected object when
// a pointer goes down on it. A Selectable on its own draws nothing; use it to make any object
// selectable.
#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Selectable : public Graphic,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    Selectable() { color = theme::kAccent; }
    bool interactable = true;
    Color highlightedColor = theme::kAccentLight;
    Color pressedColor = theme::kAccentDark;
    Color disabledColor = theme::kDisabled;
    float cornerRadius = theme::kCornerRadius;  // canvas units

    // Pressed: a pointer went down on it and is still down and over it.
    bool isPressed() const { return interactable && downCount_ > 0 && inside_ > 0; }
    bool isHighlighted() const { return interactable && inside_ > 0; }
    // The background colour of the current state (`color` is the normal state's).
    Color stateColor() const;

    void paint(Painter&, const Rect&, float) override {}

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerEnter(const PointerEventData& e) override;
    void onPointerExit(const PointerEventData& e) override;

  protected:
    void onDisable() override;

  private:
    int downCount_ = 0;  // pointers down on it
    int inside_ = 0;     // pointers over it
};

// A push button: draws a rounded panel in its state's colour with an optional caption, and
// raises onClick when a pointer is pressed and released over it while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    Button() { raycastTarget = true; }
    std::string text;  // optional caption; a child Text works as well
    float fontSize = theme::kFontSize;
    Color textColor = theme::kText;
    bool bold = true;
    Event<> onClick;

    // Clicks the button from code (what a pointer click does).
    void press();

    void paint(Painter& painter, const Rect& r, float scale) override;
    void onPointerClick(const PointerEventData& e) override;
};

}  // namespace engine::ui
