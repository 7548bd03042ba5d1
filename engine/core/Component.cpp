/*
 * Switches components on and off, runs the timed sequences they own and passes delayed calls to
 * the scheduler. Each sequence has a shared state that the component keeps in a list and callers
 * refer to weakly; stopping marks the state as cancelled and drops it from the list.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"

namespace engine {

Component::~Component() {
    // Frames of sequences owned here go with the component.
    for (auto& s : sequences_) s->cancelled = true;
    sequences_.clear();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the component is attached or awake has run, only the flag is stored.
    if (!object_ || !awoken_) return;
    Engine& e = engine();
    if (enabled && object_->activeInHierarchy())
        e.enableComponent(*this);
    else if (!enabled)
        e.disableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

bool Component::destroyRequested() const {
    return destroyRequested_ || (object_ && object_->destroyRequested());
}

SequenceRef Component::startSequence(Sequence sequence) {
    assert(object_ && "startSequence: the component is not attached to an object yet");
    if (!sequence.valid()) return {};
    auto state = std::make_shared<detail::SequenceState>();
    state->body = std::move(sequence);
    state->owner = this;
    state->body.h_.promise().root = state.get();
    // Listed before the first resume, so code in the body that runs right away can already stop
    // its own sequences.
    sequences_.push_back(state);
    Scheduler::resume(state, state->body.h_);
    if (state->done) pruneSequences();
    return state;
}

void Component::stopSequence(const SequenceRef& ref) {
    auto state = ref.lock();
    if (!state || state->owner != this) return;
    state->cancelled = true;
    std::erase(sequences_, state);
}

void Component::stopAllSequences() {
    for (auto& s : sequences_) s->cancelled = true;
    sequences_.clear();
}

std::size_t Component::runningSequenceCount() const {
    return static_cast<std::size_t>(std::count_if(
        sequences_.begin(), sequences_.end(), [](auto& s) { return !s->done && !s->cancelled; }));
}

void Component::pruneSequences() {
    // An entry still marked running is left for a later prune.
    std::erase_if(sequences_, [](auto& s) { return (s->done || s->cancelled) && !s->running; });
}

void Component::invoke(const std::string& method, float delay) {
    // Due times are whole microseconds of scaled time: a delay of 0.25 s adds 250000.
    const auto micros = static_cast<std::int64_t>(std::llround(static_cast<double>(delay) * 1e6));
    engine().scheduler().addInvoke(*this, method, engine().time().scaledMicros() + micros);
}

void Component::cancelInvoke(const std::string& method) {
    engine().scheduler().cancelInvoke(*this, method);
}

bool Component::isInvoking(const std::string& method) const {
    return engine().scheduler().isInvoking(*this, method);
}

}  // namespace engine
