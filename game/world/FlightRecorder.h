// Records a flight for the run report: the distance flown (every physics step's displacement,
// as the aviator manager counts it), the flight's state and a track row every 0.5 s of game
// time. Sits on the aviator in test scenes; the binary's report writes its `flight` object.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/flight/AviatorController.h"

class FlightRecorder : public engine::Component {
  public:
    // The recorder of the latest flight (nullptr before any): the report reads it at exit.
    static FlightRecorder* last;

    float trackInterval = 0.5f;  // seconds of game time between track rows

    struct Row {
        float t;  // game seconds since the flight began
        engine::Vec3 position;
        float speed, height;  // as the display shows them (km/h, m)
        std::string pose;     // target pose
        int coins = 0;        // coins collected so far
        int bonuses = 0;      // bonus zones flown through so far
    };
    // Game seconds from the flight's start to its end (the crash), or to now while it runs.
    float flightTime() const;
    const std::vector<Row>& track() const { return track_; }
    float distance() const { return distance_; }
    // The lowest the aviator's origin came over the terrain while the flight controller flew
    // it (negative: under the surface); +infinity where no terrain was found.
    float lowestClearance() const { return lowestClearance_; }
    // The report's flight object: state, time, distance, score, bonus, bestSpeed,
    // averageSpeed, coins, crashed, parachute, track; and lowestClearance (null without
    // terrain) and end, the aviator's position when the flight ended (or at exit).
    nlohmann::json report() const;

    // The run's crashes and take-offs (the stand jump's end, when the aviator flies), across
    // scene loads: unscaled game seconds and wall-clock seconds since the process started. The
    // report's flight object shows them as `retry`, with the time from each crash to the next
    // take-off and to the end page's opening.
    struct Moment {
        double game, wall;
    };
    // `retries`: each "fly again" (end page) or restart (pause page), asked for by the player;
    // the report gives the time from each to the next take-off (the world's reload and the
    // stand jump).
    static inline std::vector<Moment> crashes, takeOffs, endPages, retries;
    static void noteEndPage();
    static void noteRetry();
    static nlohmann::json retryReport();

    static void registerType();

  protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

  private:
    engine::Sequence sampler();
    void addRow();

    engine::Handle<AviatorController> controller_;
    bool hadController_ = false;
    bool parachute_ = false;
    HeroState lastState_ = HeroState::Stand;
    engine::Vec3 previous_{0};
    float distance_ = 0;
    float startTime_ = 0;
    float endTime_ = -1;  // game time of the crash, once the controller is gone
    engine::Vec3 endPosition_{0};
    float lowestClearance_ = std::numeric_limits<float>::infinity();
    std::vector<Row> track_;
};
