// The tilt settings on the settings page: a TILT button at the top of the page opens a panel
// over it with the dead zone, the response curve and the smoothing as sliders, the choice of
// the flight's first tilt as its neutral, the neutral in use and CALIBRATE (the calibration
// screen again), and DONE. On the pause page it also adds RECENTRE, which makes the phone's
// hold now the neutral for the rest of the flight. Each change is stored at once; the input
// manager reads them every frame.
#pragma once

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/settings/TiltSettings.h"

class TiltCalibration;

class TiltPanel : public engine::Component {
  public:
    void open();
    void close();
    bool isOpen() const;
    // Back to the settings underneath without a click (the page is shown again).
    void reset();
    // Every control set from the stored values and the control type.
    void refresh();
    // Shows RECENTRE (the pause page's; the menu's settings page has none).
    void addRecentreButton();
    void recentre();

    engine::ui::Slider* slider(tilt::Setting s) const;
    engine::ui::Toggle* firstTiltToggle() const { return firstTilt_.get(); }
    engine::ui::Button* openButton() const { return openButton_.get(); }
    engine::ui::Button* recentreButton() const { return recentre_.get(); }
    nlohmann::json report() const;

    static void registerType();

  protected:
    void awake() override;

  private:
    TiltCalibration* calibration() const;
    engine::Handle<engine::Object> panel_;
    engine::Handle<engine::ui::Button> openButton_, recentre_;
    std::array<engine::Handle<engine::ui::Slider>, tilt::kCount> sliders_;
    std::array<engine::Handle<engine::ui::Text>, tilt::kCount> values_;
    engine::Handle<engine::ui::Toggle> firstTilt_;
    engine::Handle<engine::ui::Text> neutral_;
};
