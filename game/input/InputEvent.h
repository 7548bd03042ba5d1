// An on-screen control button (up, down, left, right, boost): while a finger holds it, the input
// manager treats that direction as pressed. A press records the button in its group; leaving the
// button (a lifted finger reports leaving) ends the hold of both groups at once. A mouse button
// released over it ends the hold as well, so a mouse click does not leave the button held.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/common/GameTypes.h"

class InputEvent : public engine::Component,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler,
                   public engine::ui::IPointerExitHandler {
  public:
    InputButtonType inputButtonType = InputButtonType::button;  // vertical, horizontal or none
    InputButton buttonType = InputButton::Reset;                // the direction it stands for

    // Both held-button groups of the input manager back to Reset.
    void resetButtonType();
    // Records this button in its group (nothing for a button of no group).
    void setButtontType();

    void onPointerDown(const engine::ui::PointerEventData& e) override;
    void onPointerUp(const engine::ui::PointerEventData& e) override;
    void onPointerExit(const engine::ui::PointerEventData& e) override;

    static void registerType();

  protected:
    void awake() override;

  private:
    void release();
    bool mouseHolding_ = false;  // a mouse button went down here and has not ended the hold
};
