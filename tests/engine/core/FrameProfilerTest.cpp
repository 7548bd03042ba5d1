// The frame's instruments and the per-phase calling lists: stage times land in the stage that
// spent them, the run's medians and 99th percentiles come out of the histograms, and the
// engine stops calling a component in a phase it has no work in without changing who is
// called, or in which order, anywhere else.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameProfiler.h"

using namespace engine;

namespace {

struct SummaryCase {
    const char* what;
    std::vector<double> framesMs;
    double median, p99;
};

TEST(FrameProfiler, MedianAndP99FollowTheFramesWithinOnePercent) {
    const std::vector<SummaryCase> cases = {
        {"steady frames", std::vector<double>(200, 4.0), 4.0, 4.0},
        {"two slow frames in a hundred and two",
         [] {
             std::vector<double> v(100, 2.0);
             v.push_back(50.0);
             v.push_back(50.0);
             return v;
         }(),
         2.0, 50.0},
        {"a ramp of 1..100 ms",
         [] {
             std::vector<double> v;
             for (int i = 1; i <= 100; ++i) v.push_back(i);
             return v;
         }(),
         51.0, 100.0},
        {"nothing happened", std::vector<double>(10, 0.0), 0.0, 0.0},
    };
    for (const auto& c : cases) {
        FrameProfiler p;
        for (double ms : c.framesMs) {
            p.beginFrame();
            p.add(FrameStage::Update, static_cast<std::int64_t>(ms * 1e6));
            p.endFrame();
        }
        const auto s = p.summary(FrameStage::Update);
        EXPECT_NEAR(s.median, c.median, c.median * 0.01 + 1e-6) << c.what;
        EXPECT_NEAR(s.p99, c.p99, c.p99 * 0.01 + 1e-6) << c.what;
        EXPECT_EQ(p.summary(FrameStage::Render).median, 0.0) << c.what << ": untouched stage";
        EXPECT_EQ(p.frames(), static_cast<std::int64_t>(c.framesMs.size()));
    }
}

TEST(FrameProfiler, AStageEnteredTwiceInAFrameAddsUpAndResetForgets) {
    FrameProfiler p;
    p.beginFrame();
    p.add(FrameStage::Other, 1'000'000);
    p.add(FrameStage::Other, 2'000'000);
    p.addPhysicsStep();
    p.addPhysicsStep();
    p.endFrame();
    EXPECT_EQ(p.last().nanos[static_cast<std::size_t>(FrameStage::Other)], 3'000'000);
    EXPECT_EQ(p.last().physicsSteps, 2);
    EXPECT_NEAR(p.recentMs(FrameStage::Other), 3.0, 1e-9);
    p.reset();
    EXPECT_EQ(p.frames(), 0);
    EXPECT_EQ(p.summary(FrameStage::Other).median, 0.0);
}

// Time moved from one stage to another keeps the frame's total, and no more can move than the
// stage it leaves had.
TEST(FrameProfiler, TimeMovedBetweenStagesKeepsTheFramesTotal) {
    FrameProfiler p;
    p.beginFrame();
    p.move(FrameStage::Render, FrameStage::Present, 3'000'000);  // while Render is being timed
    p.add(FrameStage::Render, 5'000'000);
    p.add(FrameStage::Present, 1'000'000);
    p.move(FrameStage::Update, FrameStage::Present, 2'000'000);  // had nothing
    p.endFrame();
    const auto& n = p.last().nanos;
    EXPECT_EQ(n[static_cast<std::size_t>(FrameStage::Render)], 2'000'000);
    EXPECT_EQ(n[static_cast<std::size_t>(FrameStage::Present)], 4'000'000);
    EXPECT_EQ(n[static_cast<std::size_t>(FrameStage::Update)], 0);
    p.beginFrame();
    p.add(FrameStage::Render, 1'000'000);
    p.move(FrameStage::Render, FrameStage::Present, 9'000'000);
    p.endFrame();
    EXPECT_EQ(p.last().nanos[static_cast<std::size_t>(FrameStage::Render)], 0);
    EXPECT_EQ(p.last().nanos[static_cast<std::size_t>(FrameStage::Present)], 1'000'000);
}

// Sleeps in one phase, so the time must show in that stage and no other.
class Sleeper : public Component {
  public:
    int phase = 0;  // 0 update, 1 lateUpdate, 2 fixedUpdate
  protected:
    void update() override {
        if (phase == 0) nap();
    }
    void lateUpdate() override {
        if (phase == 1) nap();
    }
    void fixedUpdate() override {
        if (phase == 2) nap();
    }

  private:
    static void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
};

TEST(FrameProfiler, TheEngineFilesEachPhasesTimeUnderItsStage) {
    const struct {
        int phase;
        FrameStage stage;
    } cases[] = {{0, FrameStage::Update}, {1, FrameStage::LateUpdate}, {2, FrameStage::Physics}};
    for (const auto& c : cases) {
        Engine e;
        e.createObject("Sleeper")->addComponent<Sleeper>()->phase = c.phase;
        for (int i = 0; i < 5; ++i) e.runFrame(20'000);  // one physics step a frame
        const FrameProfiler& p = FrameProfiler::instance();
        EXPECT_EQ(p.frames(), 5);
        EXPECT_GE(p.summary(c.stage).median, 3.0) << frameStageName(c.stage);
        EXPECT_EQ(p.last().physicsSteps, 1);
    }
    Engine fresh;
    EXPECT_EQ(FrameProfiler::instance().frames(), 0) << "a new engine starts a new run";
}

// Overrides only the per-frame step; counts how often each step it has reaches it.
class UpdateOnly : public Component {
  public:
    int updates = 0;
    std::string tag;

  protected:
    void update() override {
        ++updates;
        coretest::calls().push_back(tag);
    }
};

TEST(PhaseLists, ComponentsWithoutWorkInAPhaseLeaveItAndTheOrderStays) {
    Engine e;
    coretest::calls().clear();
    Object* o = e.createObject("Things");
    auto* a = o->addComponent<UpdateOnly>();
    a->tag = "a";
    auto* plain = o->addComponent<Component>();  // no step at all
    auto* b = o->addComponent<UpdateOnly>();
    b->tag = "b";
    e.runFrame(20'000);
    e.runFrame(20'000);
    EXPECT_EQ(coretest::calls(), (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(e.liveComponentCount(), 3u) << "every enabled component still counts as live";

    // Switched off and on again: called again, now after b (the order of enabling).
    coretest::calls().clear();
    a->setEnabled(false);
    e.runFrame(20'000);
    a->setEnabled(true);
    e.runFrame(20'000);
    EXPECT_EQ(coretest::calls(), (std::vector<std::string>{"b", "b", "a"}));

    // A component with no steps that is switched on and off stays harmless, and one enabled
    // during a frame is called from the next.
    plain->setEnabled(false);
    plain->setEnabled(true);
    coretest::calls().clear();
    auto* c = e.createObject("Late")->addComponent<UpdateOnly>();
    c->tag = "c";
    e.runFrame(20'000);
    EXPECT_EQ(coretest::calls(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(a->updates, 4);
}

}  // namespace
