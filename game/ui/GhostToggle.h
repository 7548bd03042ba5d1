// The settings page's GHOST switch, under the steering sensitivity: whether the ghost of a
// world's best flight flies beside the aviator. Stored at once like the page's other settings;
// a flight under way drops or shows its ghost as the switch says. Built by code on the page.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Toggle.h"

class GhostToggle : public engine::Component {
  public:
    // The switch set from the stored setting (when the page is shown).
    void refresh();
    engine::ui::Toggle* toggle() const { return toggle_.get(); }

  protected:
    void awake() override;

  private:
    engine::Handle<engine::ui::Toggle> toggle_;
};
