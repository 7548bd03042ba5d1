// Keeps the track of the flight being flown (ten samples a second of the aviator's place, body
// and canopy, from the first frame to the crash) for the end page's replay, and when the flight
// ends stores it as the world's best track if it outscores the one kept. At the start of a
// flight in a world whose best track is kept, it sends that flight's ghost up beside the
// aviator (unless the ghost is turned off). Sits on the aviator.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/common/GameTypes.h"
#include "game/flight/AviatorFigure.h"
#include "game/flight/FlightTrack.h"

class AviatorController;

class FlightTrackRecorder : public engine::Component {
  public:
    // The recorder of the latest flight (the end page replays its track).
    static inline engine::Handle<FlightTrackRecorder> last;

    const FlightTrack& track() const { return track_; }
    bool ended() const { return ended_; }
    bool storedAsBest() const { return storedAsBest_; }
    // The world flown, when the scene is one of the worlds (a test range is none).
    std::optional<GameWorlds> world() const { return world_; }
    // The aviator's stand-in for the replay, made at the flight's start (hidden until used).
    AviatorFigure* replayFigure() const { return replayFigure_.get(); }
    // Samples, duration, the stored form's size in bytes, whether stored as the best.
    nlohmann::json report() const;

    static void registerType();

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    engine::Sequence sampler();
    void sample();
    void finish();

    engine::Handle<AviatorController> controller_;
    std::vector<engine::Handle<engine::Transform>> joints_;
    engine::Handle<engine::Transform> parachute_;
    engine::Handle<AviatorFigure> replayFigure_;
    std::optional<GameWorlds> world_;
    FlightTrack track_;
    float startTime_ = 0;
    bool hadController_ = false, canopyOut_ = false, ended_ = false, storedAsBest_ = false;
};
