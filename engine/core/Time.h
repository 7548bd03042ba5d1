// Game time. The engine keeps its clock in whole microseconds so that fifty 0.02 s physics
// steps are exactly one second; the float views below are what components read.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    static constexpr std::int64_t kFixedStepMicros = 20'000;  // 0.02 s physics step
    static constexpr std::int64_t kMaxFrameMicros = 333'333;  // longer frames are clamped
    static constexpr int kMaxStepsPerFrame = 16;

    // Last frame's duration in scaled game seconds (0 while the time scale is 0); inside a
    // physics step, the fixed step length.
    float deltaTime() const;
    float unscaledDeltaTime() const { return unscaledDeltaMicros_ * 1e-6f; }
    float fixedDeltaTime() const { return kFixedStepMicros * 1e-6f; }
    // Scaled game seconds since the engine started (inside a physics step: that step's time).
    float time() const { return static_cast<float>(timeAsDouble()); }
    double timeAsDouble() const;
    float unscaledTime() const { return static_cast<float>(unscaledMicros_ * 1e-6); }
    float timeScale() const { return timeScale_; }
    // 0 stops physics steps and scaled waits; negative values are clamped to 0.
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames begun so far (the first frame is frame 1).
    std::int64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    std::int64_t scaledMicros() const { return scaledMicros_; }
    std::int64_t unscaledMicros() const { return unscaledMicros_; }
    std::int64_t physicsStepCount() const { return physicsSteps_; }

  private:
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    std::int64_t scaledMicros_ = 0, unscaledMicros_ = 0;
    std::int64_t scaledDeltaMicros_ = 0, unscaledDeltaMicros_ = 0;
    std::int64_t fixedMicros_ = 0;  // game time of the physics step being run
    std::int64_t accumulator_ = 0;  // scaled time not yet covered by physics steps
    std::int64_t physicsSteps_ = 0;
    bool inPhysicsStep_ = false;
    friend class Engine;
};

}  // namespace engine
