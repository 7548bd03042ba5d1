// The flight you can read, on the end page: the height and the speed over the flight's time as
// a small plot, the bonus zones flown through (green bars) and the coins (yellow dots) marked
// on it; beside it the best and the average speed and the distance, and a PB badge when the
// flight is the world's best. Built by code when the end page first shows (the page's panel
// grows to make room), filled from the flight's recording each time.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

// The drawing itself: two series over time and the marks.
class FlightPlotGraphic : public engine::ui::Graphic {
  public:
    struct Sample {
        float t, height, speed;
    };
    std::vector<Sample> samples;
    std::vector<float> bonusTimes, coinTimes;  // game seconds since the flight began
    float duration = 0;

    void paint(engine::ui::Painter& painter, const engine::ui::Rect& r, float scale) override;
};

class FlightPlot : public engine::Component {
  public:
    // The plot of the end page shown last (the run report reads it).
    static inline engine::Handle<FlightPlot> last;

    // Reads the latest flight's recording, the game manager's speeds and distance, and the
    // selected world's stored best.
    void fill();
    bool personalBest() const { return personalBest_; }
    // What the page shows: samples and marks, the three values as shown, PB.
    nlohmann::json report() const;

    static void registerType();

  protected:
    void awake() override;

  private:
    engine::Handle<FlightPlotGraphic> graph_;
    engine::Handle<engine::ui::Text> bestSpeed_, averageSpeed_, distance_, badge_, empty_;
    bool personalBest_ = false;
};
