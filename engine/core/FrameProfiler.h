// Where each frame's time goes: the engine times the stages of every frame (input, physics
// steps, per-frame components, after-frame work, render submission, present, and the rest:
// scene loads, first-frame calls and removals) with ScopedStageTimer. The metrics readout (F3)
// shows the last frames; the run report's "stages" section gives each stage's median and 99th
// percentile over the whole run.
//
// Memory stays flat however long the run: each stage keeps a histogram with 1 % wide bins
// (from 0.1 microsecond to 100 seconds), so medians and percentiles are good to about 1 %.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace engine {

enum class FrameStage { Input, Physics, Update, LateUpdate, Render, Present, Other, Count };
constexpr std::size_t kFrameStageCount = static_cast<std::size_t>(FrameStage::Count);
// "input", "physics", "update", "lateUpdate", "render", "present", "other".
const char* frameStageName(FrameStage stage);

class FrameProfiler {
  public:
    // The profiler of this process (the engine's frames feed it).
    static FrameProfiler& instance();

    // Called by the engine around each frame: beginFrame clears the frame's figures, endFrame
    // files them into the run's histograms.
    void beginFrame();
    void endFrame();
    // Adds time to a stage of the frame being run (nanoseconds; stages may be entered more
    // than once a frame).
    void add(FrameStage stage, std::int64_t nanos);
    // Moves time from one stage of the current frame to another when the frame ends (work done
    // inside one stage that belongs to another); no more than the stage it leaves had.
    void move(FrameStage from, FrameStage to, std::int64_t nanos);
    // The physics engine's own step time inside the physics stage (nanoseconds), and the
    // number of physics steps this frame.
    void addSimulation(std::int64_t nanos) { current_.simulationNanos += nanos; }
    void addPhysicsStep() { ++current_.physicsSteps; }

    struct Frame {
        std::array<std::int64_t, kFrameStageCount> nanos{};
        std::int64_t simulationNanos = 0;
        int physicsSteps = 0;
    };
    // The last finished frame.
    const Frame& last() const { return last_; }
    // A stage's mean over the last 30 frames in milliseconds (steadier to read on screen).
    double recentMs(FrameStage stage) const;
    double recentSimulationMs() const;

    struct Summary {
        double median = 0, p99 = 0;  // milliseconds
    };
    // Over every frame since the last reset.
    Summary summary(FrameStage stage) const;
    std::int64_t frames() const { return frames_; }

    // Forgets everything (tests, and a new run).
    void reset();

  private:
    static constexpr int kBins = 2100;  // 0.1 us x 1.01^2100 is past 100 s
    static int binOf(std::int64_t nanos);
    static double binMs(int bin);

    Frame current_, last_;
    struct Move {
        FrameStage from, to;
        std::int64_t nanos;
    };
    std::vector<Move> moves_;  // to be carried out at the frame's end
    std::array<std::vector<std::uint32_t>, kFrameStageCount> hist_;
    static constexpr int kRecent = 30;
    std::array<Frame, kRecent> recent_{};
    int recentCount_ = 0, recentNext_ = 0;
    std::int64_t frames_ = 0;
};

// Times the enclosing block into one stage of the current frame.
class ScopedStageTimer {
  public:
    explicit ScopedStageTimer(FrameStage stage)
        : stage_(stage), start_(std::chrono::steady_clock::now()) {}
    ~ScopedStageTimer() {
        FrameProfiler::instance().add(stage_, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::steady_clock::now() - start_)
                                                  .count());
    }
    ScopedStageTimer(const ScopedStageTimer&) = delete;
    ScopedStageTimer& operator=(const ScopedStageTimer&) = delete;

  private:
    FrameStage stage_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
