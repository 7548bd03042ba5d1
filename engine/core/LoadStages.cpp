/*
 * Charges each timed block with its own time only. Running timers form a stack through gInnermost:
 * a timer that ends hands its full duration to the one outside it, which subtracts it from its
 * own. A scope picks the list that receives the results and restores the previous state when it
 * ends, so scopes must nest.
 */
#include "engine/core/LoadStages.h"

#include <algorithm>

namespace engine {
namespace {
LoadStageTimes* gTimes = nullptr;      // the load being timed, if any
LoadStageTimer* gInnermost = nullptr;  // the timer running innermost
}  // namespace

void addLoadStage(LoadStageTimes& times, const std::string& stage, double ms) {
    auto it =
        std::find_if(times.begin(), times.end(), [&](const auto& s) { return s.first == stage; });
    if (it == times.end())
        times.emplace_back(stage, ms);
    else
        it->second += ms;
}

LoadStageTimer::LoadStageTimer(const char* stage)
    : stage_(stage), start_(std::chrono::steady_clock::now()), outer_(gInnermost) {
    gInnermost = this;
}

LoadStageTimer::~LoadStageTimer() {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    gInnermost = outer_;
    // A 10 ms stage holding a 4 ms stage files 6 and 4.
    if (outer_) outer_->inner_ += ms;
    if (gTimes) addLoadStage(*gTimes, stage_, std::max(0.0, ms - inner_));
}

LoadStageScope::LoadStageScope(LoadStageTimes& times)
    : previous_(gTimes), previousTimer_(gInnermost) {
    gTimes = &times;
    gInnermost = nullptr;  // a load's stages do not count inside the caller's
}

LoadStageScope::~LoadStageScope() {
    gTimes = previous_;
    gInnermost = previousTimer_;
}

}  // namespace engine
