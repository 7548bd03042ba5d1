// Components of the Sandbox test scene: they run every kind of per-frame, physics-step and
// timed work so a scripted run of the binary shows the engine's frame doing its job.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sandbox {

// Turns its object about its up axis and bobs it; counts its calls.
class Spinner : public engine::Component {
  public:
    float degreesPerSecond = 90.0f;
    engine::Handle<engine::Object> follow;  // optional: an object to keep looking at

    int updates = 0, physicsSteps = 0;

  protected:
    void update() override;
    void fixedUpdate() override;
};

// Waits for game time, frames, physics steps and the end of the frame in a loop, and calls a
// method of its own by name; the totals go into the run's report.
class SandboxProbe : public engine::Component {
  public:
    float tickSeconds = 0.5f;  // the timed loop's period

    int awakes = 0, starts = 0, updates = 0, lateUpdates = 0, fixedUpdates = 0;
    int ticks = 0, framesWaited = 0, stepsWaited = 0, endOfFrames = 0, invokes = 0;

    static SandboxProbe* last;  // the most recent probe made, for the report
    void onInvoked();

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onDestroy() override;

  private:
    engine::Sequence tickLoop();
    engine::Sequence frameLoop();
};

void registerTypes();

}  // namespace sandbox
