// The comfort settings on the settings page: a COMFORT button at the top of the page opens a
// panel over it with one slider per setting (how much speed widens the view, camera distance,
// camera shake, speed streaks, display size) and DONE. Built by code on the page that holds
// it, so every scene's settings page has it. Each change is stored at once; the cameras read
// theirs every frame, the in-flight display its size when it is shown again.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/settings/ComfortSettings.h"

class ComfortPanel : public engine::Component {
  public:
    // Opens and closes the panel (the button and DONE).
    void open();
    void close();
    bool isOpen() const;
    // Back to the settings underneath without a click (the page is shown again).
    void reset();
    // Every slider set from the stored values (when the settings page is shown).
    void refresh();
    engine::ui::Slider* slider(comfort::Setting s) const;
    engine::ui::Button* openButton() const { return openButton_.get(); }

    // Sizes the in-flight display `page` by the stored display size: the page draws on a
    // canvas of its own whose scale is the scene's times the size. Nothing at size 1 while the
    // page has no canvas of its own.
    static void applyHudSize(engine::Object& page);

    static void registerType();

  protected:
    void awake() override;

  private:
    engine::Handle<engine::Object> panel_;
    engine::Handle<engine::ui::Button> openButton_;
    std::array<engine::Handle<engine::ui::Slider>, comfort::kCount> sliders_;
    std::array<engine::Handle<engine::ui::Text>, comfort::kCount> values_;
};
