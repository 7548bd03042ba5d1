/*
 * Holds suspended coroutines and delayed calls by method name until the main loop reaches the
 * moment they wait for. A wait enters through add, goes into one of three lists by its kind, and
 * leaves when the matching pass swaps that list out and walks it. Delayed calls sit in a list of
 * their own and run through the type registry. Entries whose sequence or component is gone are
 * dropped when their pass comes.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

void Scheduler::add(detail::SequenceState* root, std::coroutine_handle<> h, detail::WakeKind kind,
                    std::int64_t due, std::function<bool()> until) {
    // The queue holds the state weakly, so a waiting entry does not keep a sequence alive.
    Wake w{root->weak_from_this(), h, kind, due, std::move(until)};
    switch (kind) {
        case detail::WakeKind::PhysicsStep:
            physics_.push_back(std::move(w));
            break;
        case detail::WakeKind::EndOfFrame:
            endOfFrame_.push_back(std::move(w));
            break;
        // Next-frame, timed and conditional waits share one list, since all of them are looked at
        // once per frame; resumeList tells them apart by kind.
        default:
            frame_.push_back(std::move(w));
            break;
    }
}

// The state is the root's, while h may belong to a sequence nested inside it, so cancelling the
// root also stops its nested ones here.
void Scheduler::resume(const std::shared_ptr<detail::SequenceState>& state,
                       std::coroutine_handle<> h) {
    if (!state || state->done || state->cancelled) return;
    state->running = true;
    h.resume();
    state->running = false;
}

void Scheduler::resumeList(std::vector<Wake>& list, bool checkCondition) {
    // Only the waits present now are considered: a sequence that waits again while being
    // resumed lands in the fresh list and is looked at next time.
    std::vector<Wake> current;
    current.swap(list);
    // Both clocks are read once, so every wait in this pass is judged against the same moment.
    const std::int64_t scaledNow = engine_.time().scaledMicros();
    const std::int64_t realNow = engine_.time().unscaledMicros();
    std::vector<Wake> keep;
    for (Wake& w : current) {
        // The locked pointer keeps the state alive through the resume and the prune below.
        auto state = w.state.lock();
        if (!state || state->done || state->cancelled) continue;
        if (checkCondition) {
            bool ready = true;
            switch (w.kind) {
                case detail::WakeKind::GameTime:
                    ready = scaledNow >= w.due;
                    break;
                case detail::WakeKind::RealTime:
                    ready = realNow >= w.due;
                    break;
                case detail::WakeKind::Until:
                    ready = w.until();
                    break;
                // A next-frame wait has no further condition: being in the list before this pass
                // began is enough.
                default:
                    break;
            }
            if (!ready) {
                keep.push_back(std::move(w));
                continue;
            }
        }
        resume(state, w.handle);
        if (state->done && state->owner) state->owner->pruneSequences();
    }
    // Waits still pending go first, in their old order, before any added during this pass.
    if (!keep.empty()) {
        keep.insert(keep.end(), std::make_move_iterator(list.begin()),
                    std::make_move_iterator(list.end()));
        list.swap(keep);
    }
}

void Scheduler::resumePhysicsStep() {
    resumeList(physics_, false);
}
void Scheduler::resumeFrame() {
    resumeList(frame_, true);
}
void Scheduler::resumeEndOfFrame() {
    resumeList(endOfFrame_, false);
}

std::size_t Scheduler::waitingCount() const {
    return physics_.size() + frame_.size() + endOfFrame_.size();
}

void Scheduler::addInvoke(Component& c, std::string method, std::int64_t due) {
    invokes_.push_back({Handle<Component>(&c), std::move(method), due});
}

void Scheduler::cancelInvoke(const Component& c, const std::string& method) {
    // An empty method name matches every pending call of the component.
    std::erase_if(invokes_, [&](const Invoke& i) {
        return i.target.get() == &c && (method.empty() || i.method == method);
    });
}

bool Scheduler::isInvoking(const Component& c, const std::string& method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& i) {
        return i.target.get() == &c && (method.empty() || i.method == method);
    });
}

void Scheduler::runDueInvokes() {
    const std::int64_t now = engine_.time().scaledMicros();
    std::vector<Invoke> due;
    // Due calls are taken out before any of them runs, so a called method can schedule more
    // without disturbing the walk.
    std::erase_if(invokes_, [&](Invoke& i) {
        if (!i.target) return true;
        if (i.due > now) return false;
        due.push_back(std::move(i));
        return true;
    });
    // Earliest first; equal times in the order they were asked for.
    std::stable_sort(due.begin(), due.end(),
                     [](const Invoke& a, const Invoke& b) { return a.due < b.due; });
    for (Invoke& i : due) {
        // The target is looked up again, because an earlier call may have destroyed it.
        if (Component* c = i.target.get()) TypeRegistry::instance().call(*c, i.method);
    }
}

}  // namespace engine
