// The ghost of the world's best flight: a see-through aviator that flies the stored track in
// step with this flight's clock (it pauses when the flight pauses), and the gap between the
// aviator and it, measured along the ghost's path. It has no collider, so zones, coins and the
// ground never notice it. Launched by the aviator's track recorder; turning the ghost off on
// the settings page hides it at once and stops its work.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/flight/AviatorFigure.h"
#include "game/flight/FlightTrack.h"

class GhostFlyer : public engine::Component {
  public:
    // The ghost of the flight under way (none when the world has no best track, or the
    // ghost is off).
    static inline engine::Handle<GhostFlyer> current;

    // Makes the ghost object for `best` beside the live `aviator`.
    static GhostFlyer* launch(FlightTrack best, engine::Object& aviator);

    // Metres the aviator is ahead of the ghost (negative: behind), along the ghost's path.
    float gap() const { return gap_; }
    // The ghost is shown and its gap worth showing (on, and the aviator still flying).
    bool showing() const { return showing_; }
    const FlightTrack& track() const { return track_; }
    AviatorFigure* figure() const { return figure_.get(); }
    nlohmann::json report() const;

    static void registerType();

  protected:
    void update() override;
    void onDestroy() override;

  private:
    FlightTrack track_;
    engine::Handle<AviatorFigure> figure_;
    engine::Handle<engine::Transform> aviator_;
    engine::Handle<engine::Component> controller_;
    float startTime_ = 0, gap_ = 0, t_ = 0;
    bool showing_ = false;
};
