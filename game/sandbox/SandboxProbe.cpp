/*
 * Counts how often each kind of engine callback and wait comes round. The probe's start launches
 * two endless sequences and a timed call that renews itself, while the plain callbacks raise their
 * own counters. The static last pointer leads outside code to the probe that awoke most recently.
 */
#include "game/sandbox/SandboxProbe.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace sandbox {

void Spinner::update() {
    ++updates;
    auto& t = transform();
    // Scaled by frame time, so 90 degrees a second over a 0.02 s frame turns 1.8 degrees.
    t.rotateLocal(
        engine::angleAxis(degreesPerSecond * engine().time().deltaTime(), engine::axis::up));
    if (follow) t.lookAt(follow->transform().position());
}

void Spinner::fixedUpdate() {
    ++physicsSteps;
}

SandboxProbe* SandboxProbe::last = nullptr;

void SandboxProbe::awake() {
    ++awakes;
    last = this;
}

void SandboxProbe::start() {
    ++starts;
    startSequence(tickLoop());
    startSequence(frameLoop());
    invoke("onInvoked", 1.0f);
}

void SandboxProbe::update() {
    ++updates;
}
void SandboxProbe::lateUpdate() {
    ++lateUpdates;
}
void SandboxProbe::fixedUpdate() {
    ++fixedUpdates;
}

void SandboxProbe::onDestroy() {
    // An older probe destroyed after a newer one awoke must leave the newer one's pointer alone.
    if (last == this) last = nullptr;
}

void SandboxProbe::onInvoked() {
    ++invokes;
    invoke("onInvoked", 1.0f);  // once a second, for as long as the probe lives
}

engine::Sequence SandboxProbe::tickLoop() {
    for (;;) {
        co_await engine::waitSeconds(tickSeconds);
        ++ticks;
    }
}

// The three waits run in turn, so framesWaited leads stepsWaited and endOfFrames by at most one.
engine::Sequence SandboxProbe::frameLoop() {
    for (;;) {
        co_await engine::nextFrame();
        ++framesWaited;
        co_await engine::nextPhysicsStep();
        ++stepsWaited;
        co_await engine::endOfFrame();
        ++endOfFrames;
    }
}

void registerTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<Spinner>("Spinner")
        .field("degreesPerSecond", &Spinner::degreesPerSecond)
        .field("follow", &Spinner::follow);
    r.add<SandboxProbe>("SandboxProbe")
        .field("tickSeconds", &SandboxProbe::tickSeconds)
        .method("onInvoked", &SandboxProbe::onInvoked);
}

}  // namespace sandbox
