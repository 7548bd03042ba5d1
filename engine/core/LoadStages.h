// Where a scene load's time goes: the scene loader times its own steps (reading the file,
// building objects, waking them, the modules' after-load work such as the renderer's warm-up)
// and any code run by the load may time a part of its work with LoadStageTimer ("ground",
// "parts", ...). Each stage's time is its own, without the stages timed inside it, so the
// stages of a load add up to its time. The run report lists them under each load.
//
// Main thread only. Outside a load the timers cost two clock reads and record nothing.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Milliseconds per stage, in the order the stages first ended.
using LoadStageTimes = std::vector<std::pair<std::string, double>>;

// Adds `ms` to `stage` in `times` (appending the stage when it is new).
void addLoadStage(LoadStageTimes& times, const std::string& stage, double ms);

// Times the enclosing block as `stage` of the load being carried out, if any.
class LoadStageTimer {
  public:
    explicit LoadStageTimer(const char* stage);
    ~LoadStageTimer();
    LoadStageTimer(const LoadStageTimer&) = delete;
    LoadStageTimer& operator=(const LoadStageTimer&) = delete;

  private:
    const char* stage_;
    std::chrono::steady_clock::time_point start_;
    double inner_ = 0;  // time of the stages timed inside this one (ms)
    LoadStageTimer* outer_;
};

// The scene loader's side: while a LoadStageScope lives, the timers file into `times`.
class LoadStageScope {
  public:
    explicit LoadStageScope(LoadStageTimes& times);
    ~LoadStageScope();
    LoadStageScope(const LoadStageScope&) = delete;
    LoadStageScope& operator=(const LoadStageScope&) = delete;

  private:
    LoadStageTimes* previous_;
    LoadStageTimer* previousTimer_;
};

}  // namespace engine
