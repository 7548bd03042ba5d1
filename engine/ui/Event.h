// The events of the user-interface controls (a button's click, a slider's, toggle's or
// drop-down's value change). An event holds two kinds of listener:
//   - persistent calls, bound in the scene file to a component's registered operation by name:
//       "onClick": [{"target": "menu", "component": "MenuPageScript", "method": "onPlay"}]
//     ("arg" gives a fixed argument; without it the event's own value is passed along);
//   - run-time listeners, added by code with addListener and removed by id or all at once.
// removeAllListeners removes only the run-time listeners; the scene's bindings always stay.
// Persistent calls run first, then the run-time listeners, each in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine::ui {

// One scene-bound listener: call `method` of the `component` on `target`.
struct PersistentCall {
    Handle<Object> target;
    std::string component;  // registered type name; empty: the first component with `method`
    std::string method;
    CallArg arg;  // a fixed argument; monostate: pass the event's value
};

// The parts that do not depend on the event's argument types.
class EventBase {
  public:
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
    void addPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
    std::vector<PersistentCall>& persistentCallsForLoading() { return persistent_; }

    // The component a persistent call reaches, or nullptr (target gone, no such component).
    static Component* resolve(const PersistentCall& call);

  protected:
    // Calls every persistent listener; `value` goes to those without a fixed argument.
    void invokePersistent(const CallArg& value) const;

    std::vector<PersistentCall> persistent_;
};

template <class... Args>
class Event : public EventBase {
    static_assert(sizeof...(Args) <= 1, "ui::Event carries at most one value");

  public:
    using Listener = std::function<void(Args...)>;

    // Adds a run-time listener; the id returned removes it.
    int addListener(Listener fn) {
        runtime_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void removeListener(int id) {
        std::erase_if(runtime_, [id](const auto& e) { return e.first == id; });
    }
    // Removes every run-time listener; the persistent (scene-bound) ones stay.
    void removeAllListeners() { runtime_.clear(); }
    std::size_t runtimeListenerCount() const { return runtime_.size(); }
    std::size_t persistentListenerCount() const { return persistent_.size(); }

    void invoke(Args... args) {
        invokePersistent(toArg(args...));
        // A copy: a listener may add or remove listeners while the event runs.
        const auto listeners = runtime_;
        for (const auto& entry : listeners) entry.second(args...);
    }

  private:
    static CallArg toArg() { return {}; }
    template <class A>
    static CallArg toArg(const A& a) {
        if constexpr (std::is_same_v<A, bool>)
            return CallArg(a);
        else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
            return CallArg(static_cast<int>(a));
        else if constexpr (std::is_floating_point_v<A>)
            return CallArg(static_cast<float>(a));
        else if constexpr (std::is_convertible_v<A, std::string>)
            return CallArg(std::string(a));
        else
            return {};
    }

    std::vector<std::pair<int, Listener>> runtime_;
    int nextId_ = 1;
};

namespace detail {
void readPersistentCalls(const Json& j, EventBase& event, LoadContext& ctx);
Json writePersistentCalls(const EventBase& event, SaveContext& ctx);
}  // namespace detail

}  // namespace engine::ui

namespace engine {
// Scene files list an event's persistent calls; run-time listeners are never written.
template <class... Args>
struct FieldCodec<ui::Event<Args...>> {
    static void read(const Json& j, ui::Event<Args...>& out, LoadContext& ctx) {
        ui::detail::readPersistentCalls(j, out, ctx);
    }
    static Json write(const ui::Event<Args...>& v, SaveContext& ctx) {
        return ui::detail::writePersistentCalls(v, ctx);
    }
};
}  // namespace engine
