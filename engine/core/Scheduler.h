// Internal: the queues of suspended sequences and delayed calls, resumed by the engine at the
// moments Engine.h lists. Not for game code.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace engine {

class Engine;

class Scheduler {
  public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}

    void add(detail::SequenceState* root, std::coroutine_handle<> h, detail::WakeKind kind,
             std::int64_t due, std::function<bool()> until);
    void addInvoke(Component& c, std::string method, std::int64_t dueScaledMicros);
    void cancelInvoke(const Component& c, const std::string& method);
    bool isInvoking(const Component& c, const std::string& method) const;

    void resumePhysicsStep();
    void resumeFrame();  // next frame, game time, real time, conditions
    void runDueInvokes();
    void resumeEndOfFrame();
    std::size_t waitingCount() const;

    // Resumes one suspended coroutine of a live, uncancelled sequence.
    static void resume(const std::shared_ptr<detail::SequenceState>& state,
                       std::coroutine_handle<> h);

  private:
    struct Wake {
        std::weak_ptr<detail::SequenceState> state;
        std::coroutine_handle<> handle;
        detail::WakeKind kind;
        std::int64_t due;
        std::function<bool()> until;
    };
    struct Invoke {
        Handle<Component> target;
        std::string method;
        std::int64_t due;
    };
    void resumeList(std::vector<Wake>& list, bool checkCondition);

    Engine& engine_;
    std::vector<Wake> physics_, frame_, endOfFrame_;
    std::vector<Invoke> invokes_;
};

}  // namespace engine
