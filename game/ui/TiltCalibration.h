// The tilt calibration screen: the first time the player chooses TILT (and whenever they ask
// from the tilt panel) it asks them to hold the phone as they like to fly, shows where the
// phone points against the standard hold, and offers SET (that hold becomes the neutral of
// every flight, and of this one at once) or KEEP STANDARD. Either answer is stored, so the
// screen offers itself only once. Built by code over the settings page that holds it.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class TiltCalibration : public engine::Component {
  public:
    // Opens the screen unless the player has already answered it once.
    void offer();
    void open();
    // SET: the phone's hold now is the neutral. KEEP STANDARD: the standard one.
    void set();
    void keepStandard();
    // Closed without an answer (the page is shown again).
    void reset();
    bool isOpen() const;
    nlohmann::json report() const;

    static void registerType();

  protected:
    void awake() override;
    void update() override;

  private:
    void close();
    void showReading();
    engine::Handle<engine::Object> panel_;
    engine::Handle<engine::ui::RectTransform> dot_;
    engine::Handle<engine::ui::Text> reading_;
};
