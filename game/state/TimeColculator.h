// The world-unlock countdown's keeper. On its first frame it records the game's first run
// (once per device), recomputes the seconds left from that moment (the countdown ends four
// hours after the first run) and then lowers the stored countdown by one every second of game
// time, holding at 1, for as long as it exists. World selection reads the countdown.
#pragma once

#include <chrono>

#include "engine/core/Component.h"

class TimeColculator : public engine::Component {
  public:
    // Time since the recorded first run, as last computed by Colculator().
    static inline std::chrono::duration<double> timeSpan{0};
    int insertTime = 0;  // 1 once this component recorded the first run

    // Records the first run's date and time, unless it is recorded already.
    void InsertTime();
    // Recomputes the countdown from the recorded first run. False (and nothing stored) when
    // the recorded date cannot be read.
    bool Colculator();
    // Lowers the countdown by one second and calls itself again a second later; stops once
    // the countdown has gone below 0.
    void TimeUpData();

  protected:
    void start() override;
};
