// Weak references to scene objects and components. The scene owns every object; everything
// else holds a Handle, which tests false once its target has been destroyed (at the end of the
// frame in which destruction was requested). "If registered and still exists" is a handle test.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared liveness flag: the owner keeps the only strong reference; handles keep weak ones.
using LifeToken = std::shared_ptr<const bool>;

inline LifeToken makeLifeToken() {
    return std::make_shared<const bool>(true);
}

// Anything a Handle can point at exposes lifeToken().
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) {
            ptr_ = target;
            alive_ = target->lifeToken();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    // The target, or nullptr once it is gone.
    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return !alive_.expired(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // True when both name the same live target, or both are empty/gone.
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> alive_;
};

}  // namespace engine
