// The pose controller's events: a list of handlers run in the order they were added. A handler
// may carry its owner's life token; once the owner is destroyed the handler is dropped, so a
// removed component is never called.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

class JointsPoseController;

// A handler of the pose controller's events; receives the raising controller.
using PoseAnimationState = std::function<void(JointsPoseController&)>;

class PoseEvent {
  public:
    using Id = std::uint64_t;

    // Adds a handler; keep the id to remove it again. `owner`: the subscribing component's
    // life token (optional).
    Id subscribe(PoseAnimationState handler, const engine::LifeToken& owner = {});
    void unsubscribe(Id id);
    // Handlers still registered (owners alive).
    std::size_t handlerCount() const;
    bool hasHandlers() const { return handlerCount() > 0; }
    // Runs every live handler in order. Handlers added or removed while it runs take effect
    // from the next raise.
    void raise(JointsPoseController& sender);

  private:
    struct Entry {
        Id id;
        PoseAnimationState fn;
        std::weak_ptr<const bool> owner;
        bool owned;
        bool alive() const { return !owned || !owner.expired(); }
    };
    std::vector<Entry> handlers_;
    Id next_ = 1;
};
