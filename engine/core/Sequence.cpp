/*
 * Carries a timed sequence through its waits and its end. Each wait goes through scheduleWake to
 * the current engine's scheduler, with due times in microseconds. A finished coroutine hands
 * control to the one awaiting it or, at the outermost level, marks the root state done.
 */
#include "engine/core/Sequence.h"

#include <cassert>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested sequence continues its parent directly, and the parent's await_resume rethrows any
    // failure; a failure is logged only at the outermost level.
    if (p.continuation) return p.continuation;
    if (p.root) {
        p.root->done = true;
        if (p.failure) {
            try {
                std::rethrow_exception(p.failure);
            } catch (const std::exception& e) {
                log::error(std::string("timed sequence failed: ") + e.what());
            } catch (...) {
                log::error("timed sequence failed");
            }
        }
    }
    // With nobody awaiting, control goes back to whoever resumed the coroutine.
    return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

namespace detail {

void scheduleWake(SequenceState* root, std::coroutine_handle<> h, WakeKind kind,
                  std::int64_t dueMicros, std::function<bool()> until) {
    assert(root && "a sequence must be started with Component::startSequence before it waits");
    if (!root) return;
    Engine::current().scheduler().add(root, h, kind, dueMicros, std::move(until));
}

std::int64_t scaledNowMicros() {
    return Engine::current().time().scaledMicros();
}
std::int64_t unscaledNowMicros() {
    return Engine::current().time().unscaledMicros();
}

}  // namespace detail

detail::TimedWait waitSeconds(float seconds) {
    // Rounded to whole microseconds: 1.25 s becomes 1250000.
    return {static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6)), true};
}
detail::TimedWait waitSecondsRealtime(float seconds) {
    return {static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6)), false};
}

}  // namespace engine
