// Physics steps per frame, time scale, and every kind of wait and delayed call.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

using coretest::calls;
using Calls = std::vector<std::string>;

namespace {

struct StepCounter : engine::Component {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

struct StepCase {
    double frameMs;
    float timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSteps, MatchTheScaledTime) {
    const StepCase c = GetParam();
    engine::Engine e;
    auto* counter = e.createObject("c")->addComponent<StepCounter>();
    e.time().setTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) e.runFrame(std::llround(c.frameMs * 1000));
    EXPECT_EQ(counter->steps, c.expectedSteps);
    EXPECT_EQ(e.time().physicsStepCount(), c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    FrameLengths, PhysicsSteps,
    ::testing::Values(StepCase{20.0, 1.0f, 50, 50},      // one step a frame
                      StepCase{10.0, 1.0f, 100, 50},     // a step every other frame
                      StepCase{16.667, 1.0f, 600, 500},  // 60 fps for 10 s
                      StepCase{50.0, 1.0f, 20, 50},      // 2.5 steps a frame on average
                      StepCase{20.0, 0.5f, 100, 50},     // slow motion
                      StepCase{20.0, 0.0f, 100, 0},      // paused: no steps at all
                      StepCase{1000.0, 1.0f, 3, 48}),    // long frames are clamped to 1/3 s
    [](const ::testing::TestParamInfo<StepCase>& i) {
        return "frame" + std::to_string(static_cast<int>(i.param.frameMs * 1000)) + "us_scale" +
               std::to_string(static_cast<int>(i.param.timeScale * 100));
    });

// A frame long enough for the sixteen-step limit keeps what is left of its last step (under one
// step) for the next frame, and drops only whole steps beyond the limit.
TEST(GameTime, TheLeftoverOfALongFrameCarriesOver) {
    engine::Engine e;
    auto* counter = e.createObject("c")->addComponent<StepCounter>();
    e.runFrame(15'000);  // no step yet, 15 ms owed
    EXPECT_EQ(counter->steps, 0);
    e.runFrame(1'000'000);  // clamped to 333.333 ms: 348.333 ms owed, sixteen steps
    EXPECT_EQ(counter->steps, 16);
    // 28.333 ms remain: the whole step beyond the limit is dropped, 8.333 ms are kept, so
    // 12 ms more make one step (none if the leftover were dropped, two if it were all kept).
    e.runFrame(12'000);
    EXPECT_EQ(counter->steps, 17);
    e.runFrame(20'000);
    EXPECT_EQ(counter->steps, 18);
    EXPECT_EQ(e.time().physicsStepCount(), 18);
}

TEST(GameTime, PausedTimeStopsScaledClockButNotUnscaled) {
    engine::Engine e;
    e.runFrame(20'000);
    e.time().setTimeScale(0);
    e.runFrame(20'000);
    EXPECT_FLOAT_EQ(e.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime(), 0.02f);
    EXPECT_DOUBLE_EQ(e.time().timeAsDouble(), 0.02);
    EXPECT_FLOAT_EQ(e.time().unscaledTime(), 0.04f);
    e.time().setTimeScale(-3);
    EXPECT_EQ(e.time().timeScale(), 0.0f);
}

TEST(GameTime, FiftyStepsMakeExactlyOneSecond) {
    engine::Engine e;
    for (int i = 0; i < 50; ++i) e.runFrame(20'000);
    EXPECT_EQ(e.time().scaledMicros(), 1'000'000);
    EXPECT_DOUBLE_EQ(e.time().timeAsDouble(), 1.0);
}

// A component whose sequences log what they waited for and when (frame number).
struct Waiter : engine::Component {
    std::vector<std::string> log;
    std::string mark(const char* what) {
        return std::string(what) + "@" + std::to_string(engine().time().frameCount());
    }
    engine::Sequence seconds(float s) {
        log.push_back(mark("begin"));
        co_await engine::waitSeconds(s);
        log.push_back(mark("waited"));
    }
    engine::Sequence frames() {
        co_await engine::nextFrame();
        log.push_back(mark("frame"));
        co_await engine::nextFrame();
        log.push_back(mark("frame"));
    }
    engine::Sequence phases() {
        co_await engine::nextPhysicsStep();
        log.push_back(engine().time().inPhysicsStep() ? "in-step" : "not-in-step");
        co_await engine::endOfFrame();
        log.push_back(mark("end"));
    }
    engine::Sequence child() {
        co_await engine::nextFrame();
        log.push_back(mark("child"));
    }
    engine::Sequence parent() {
        log.push_back(mark("parent-begin"));
        co_await child();
        log.push_back(mark("parent-end"));
    }
    bool flag = false;
    engine::Sequence condition() {
        co_await engine::until([this] { return flag; });
        log.push_back(mark("until"));
    }
    engine::Sequence forever() {
        for (;;) {
            co_await engine::nextFrame();
            log.push_back("tick");
        }
    }
    void update() override { log.push_back(mark("update")); }
};

TEST(Sequences, WaitSecondsResumesInTheFirstFrameAtOrPastTheTime) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<Waiter>();
    e.runFrame(20'000);  // frame 1, t = 0.02
    w->startSequence(w->seconds(0.05f));
    for (int i = 0; i < 5; ++i) e.runFrame(20'000);  // t = 0.04 .. 0.12
    // Started at 0.02, due at 0.07: frame 4 (t = 0.08) is the first at or past it.
    EXPECT_EQ(w->log, (Calls{"update@1", "begin@1", "update@2", "update@3", "update@4", "waited@4",
                             "update@5", "update@6"}));
}

TEST(Sequences, ZeroWaitNeverResumesInTheFrameThatStartedIt) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<Waiter>();
    e.runFrame(20'000);
    w->startSequence(w->seconds(0.0f));
    e.runFrame(20'000);
    EXPECT_EQ(w->log, (Calls{"update@1", "begin@1", "update@2", "waited@2"}));
}

TEST(Sequences, ScaledWaitsHoldWhilePaused) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<Waiter>();
    w->startSequence(w->seconds(0.01f));
    e.time().setTimeScale(0);
    for (int i = 0; i < 10; ++i) e.runFrame(20'000);
    EXPECT_EQ(w->log.back(), "update@10");
    e.time().setTimeScale(1);
    e.runFrame(20'000);
    EXPECT_EQ(w->log.back(), "waited@11");
}

TEST(Sequences, FramePhysicsStepAndEndOfFrameWaits) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<Waiter>();
    w->startSequence(w->frames());
    w->startSequence(w->phases());
    e.runFrame(10'000);  // no physics step in this frame
    e.runFrame(10'000);  // one step
    e.runFrame(10'000);
    EXPECT_EQ(w->log, (Calls{"update@1", "frame@1", "in-step", "update@2", "frame@2", "end@2",
                             "update@3"}));
}

TEST(Sequences, NestedSequenceRunsToItsEndFirst) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<Waiter>();
    e.runFrame(20'000);
    w->startSequence(w->parent());
    e.runFrame(20'000);
    EXPECT_EQ(w->log, (Calls{"update@1", "parent-begin@1", "update@2", "child@2", "parent-end@2"}));
}

TEST(Sequences, UntilResumesWhenTheConditionHolds) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<Waiter>();
    w->startSequence(w->condition());
    e.runFrame(20'000);
    w->flag = true;
    e.runFrame(20'000);
    EXPECT_EQ(w->log, (Calls{"update@1", "update@2", "until@2"}));
}

TEST(Sequences, EndWithTheirComponentOrDeactivatedObject) {
    engine::Engine e;
    auto* o = e.createObject("w");
    auto* w = o->addComponent<Waiter>();
    w->startSequence(w->forever());
    e.runFrame(20'000);
    EXPECT_EQ(w->runningSequenceCount(), 1u);
    o->setActive(false);
    EXPECT_EQ(w->runningSequenceCount(), 0u);
    o->setActive(true);
    w->log.clear();
    e.runFrame(20'000);
    EXPECT_EQ(w->log, (Calls{"update@2"})) << "a deactivated object's sequences do not come back";

    w->startSequence(w->forever());
    auto ref = w->startSequence(w->forever());
    w->stopSequence(ref);
    EXPECT_EQ(w->runningSequenceCount(), 1u);
    e.destroy(o);
    e.runFrame(20'000);  // must not resume a sequence of a destroyed component
    EXPECT_EQ(e.scheduler().waitingCount(), 0u);
}

struct Invoker : engine::Component {
    std::vector<std::string> log;
    void ping() { log.push_back("ping@" + std::to_string(engine().time().frameCount())); }
};

TEST(DelayedCalls, CallByNameAfterScaledDelay) {
    engine::TypeRegistry::instance().add<Invoker>("Invoker").method("ping", &Invoker::ping);
    engine::Engine e;
    auto* inv = e.createObject("i")->addComponent<Invoker>();
    inv->invoke("ping", 0.05f);  // due at 0.05: frame 3 (t = 0.06)
    inv->invoke("ping", 0.01f);
    EXPECT_TRUE(inv->isInvoking("ping"));
    for (int i = 0; i < 4; ++i) e.runFrame(20'000);
    EXPECT_EQ(inv->log, (Calls{"ping@1", "ping@3"}));
    EXPECT_FALSE(inv->isInvoking("ping"));

    inv->invoke("ping", 0.01f);
    inv->cancelInvoke("ping");
    e.runFrame(20'000);
    EXPECT_EQ(inv->log.size(), 2u);

    engine::log::startCapture();
    inv->invoke("nothing", 0);
    e.runFrame(20'000);
    EXPECT_EQ(engine::log::captured().size(), 1u) << "an unknown operation is reported";
    engine::log::stopCapture();

    inv->invoke("ping", 0.01f);
    e.destroy(&inv->object());
    e.runFrame(20'000);  // the target is gone: nothing is called, nothing crashes
}

}  // namespace

namespace {

// A wait whose predicate owns something (here a shared_ptr): named before the wait, as the
// rule in Sequence.h says, it is released exactly once when the sequence goes on.
class OwningWaiter : public engine::Component {
  public:
    std::shared_ptr<bool> flag = std::make_shared<bool>(false);
    bool resumed = false;
    engine::Sequence run() {
        if (auto f = flag) {
            const auto ready = [f] { return *f; };
            co_await engine::until(ready);
        }
        resumed = true;
    }

  protected:
    void start() override { startSequence(run()); }
};

TEST(Sequences, AnOwningPredicateIsReleasedOnceWhenTheWaitEnds) {
    engine::Engine e;
    auto* w = e.createObject("w")->addComponent<OwningWaiter>();
    e.runFrame(20'000);
    EXPECT_FALSE(w->resumed);
    EXPECT_GT(w->flag.use_count(), 1) << "the waiting sequence holds it";
    *w->flag = true;
    e.runFrame(20'000);
    EXPECT_TRUE(w->resumed);
    EXPECT_EQ(w->flag.use_count(), 1) << "released once: no copy left, none destroyed twice";
}

}  // namespace
