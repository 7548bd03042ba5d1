// Timed sequences: C++20 coroutines that a component starts and the main loop resumes.
//
//   Sequence StandJump() {
//       co_await waitSeconds(1.25f);   // scaled game time
//       co_await nextPhysicsStep();
//       co_await nextFrame();
//       co_await endOfFrame();
//       co_await until([&] { return op->isDone(); });
//       co_await OtherSequence();      // runs a nested sequence to its end
//   }
//   startSequence(StandJump());
//
// A sequence runs at once up to its first wait. It is owned by the component that started it
// and ends (its frame destroyed) when that component is destroyed or its object deactivated.
//
// One rule for every caller, because g++ 12 destroys a temporary that owns something twice
// when it is made inside a co_await expression (a lambda capturing a shared_ptr or a string
// by value, a std::function built on the spot): such a predicate is named before the wait.
//
//   co_await until([this] { return ready; });         // fine: the lambda owns nothing
//   auto done = [op] { return op->isDone(); };        // owns a shared_ptr: name it first,
//   co_await until(done);                             // then wait on the name
//
// until() refuses the first form with an owning lambda at compile time, so the fault cannot
// come back unnoticed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Component;
class Sequence;

namespace detail {
struct SequenceState;
}

class Sequence {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the sequence awaiting this one, if nested
        detail::SequenceState* root = nullptr;
        std::exception_ptr failure;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(CoHandle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        h_.promise().continuation = parent;
        h_.promise().root = parent.promise().root;
        return h_;
    }
    void await_resume() const {
        if (h_ && h_.promise().failure) std::rethrow_exception(h_.promise().failure);
    }

  private:
    CoHandle h_;
    friend struct detail::SequenceState;
    friend class Component;
};

// A started sequence, as the component that owns it sees it; stopSequence takes it back.
using SequenceRef = std::weak_ptr<detail::SequenceState>;

namespace detail {

struct SequenceState : std::enable_shared_from_this<SequenceState> {
    Sequence body;
    Component* owner = nullptr;
    bool done = false;
    bool running = false;
    bool cancelled = false;
};

enum class WakeKind { NextFrame, GameTime, RealTime, Until, PhysicsStep, EndOfFrame };

// Registers the suspended coroutine `h` of the sequence whose root state is `root`.
void scheduleWake(SequenceState* root, std::coroutine_handle<> h, WakeKind kind,
                  std::int64_t dueMicros, std::function<bool()> until);
std::int64_t scaledNowMicros();
std::int64_t unscaledNowMicros();

template <WakeKind K>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        scheduleWake(h.promise().root, h, K, 0, {});
    }
    void await_resume() const noexcept {}
};

struct TimedWait {
    std::int64_t micros;
    bool scaled;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        const std::int64_t now = scaled ? scaledNowMicros() : unscaledNowMicros();
        scheduleWake(h.promise().root, h, scaled ? WakeKind::GameTime : WakeKind::RealTime,
                     now + micros, {});
    }
    void await_resume() const noexcept {}
};

struct UntilWait {
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        scheduleWake(h.promise().root, h, WakeKind::Until, 0, done);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes after this many seconds of scaled game time have passed (in the per-frame pass of
// the first frame at or past that time; never in the frame that started the wait).
detail::TimedWait waitSeconds(float seconds);
// The same in unscaled time: goes on while the game is paused.
detail::TimedWait waitSecondsRealtime(float seconds);
// Resumes in the per-frame pass of the next frame.
inline detail::SimpleWait<detail::WakeKind::NextFrame> nextFrame() {
    return {};
}
// Resumes right after the next physics step's component work.
inline detail::SimpleWait<detail::WakeKind::PhysicsStep> nextPhysicsStep() {
    return {};
}
// Resumes after the next frame has been rendered.
inline detail::SimpleWait<detail::WakeKind::EndOfFrame> endOfFrame() {
    return {};
}
// Resumes in the first per-frame pass in which `done` returns true (at once if it already does).
// `done` is copied; a temporary predicate must own nothing (see the rule at the top).
template <class F>
detail::UntilWait until(F&& done) {
    static_assert(
        std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
        "until(): a temporary predicate that owns something (a lambda capturing a "
        "shared_ptr or string by value, a std::function) is destroyed twice by g++ 12 "
        "inside co_await; name it first: auto done = [...]{...}; co_await until(done);");
    return {std::function<bool()>(done)};
}

}  // namespace engine
