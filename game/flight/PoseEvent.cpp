/*
 * Keeps handlers in subscription order and drops those with an expired owner at the next raise.
 */
#include "game/flight/PoseEvent.h"

#include <algorithm>

PoseEvent::Id PoseEvent::subscribe(PoseAnimationState handler, const engine::LifeToken& owner) {
    const Id id = next_++;
    // An empty weak_ptr also reports expired, so the flag separates "no owner" from "owner gone".
    handlers_.push_back(Entry{id, std::move(handler), owner, static_cast<bool>(owner)});
    return id;
}

void PoseEvent::unsubscribe(Id id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

std::size_t PoseEvent::handlerCount() const {
    return static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                                  [](const Entry& e) { return e.alive(); }));
}

void PoseEvent::raise(JointsPoseController& sender) {
    std::erase_if(handlers_, [](const Entry& e) { return !e.alive(); });
    if (handlers_.empty()) return;
    // A handler may change handlers_ while running, which would invalidate this loop's iterators
    // without the copy.
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot)
        if (e.alive()) e.fn(sender);
}
