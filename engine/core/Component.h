// Base of every piece of game logic attached to a scene object. The engine calls the virtual
// steps at fixed moments of the frame (see Engine.h for the order); override what you need.
// Components are owned by their Object; hold them through Handle<T>.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {

class Collider;    // physics module
struct Collision;  // physics module

class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Engine& engine() const { return object_->engine(); }
    const std::string& name() const { return object_->name(); }
    const LifeToken& lifeToken() const { return life_; }

    bool enabled() const { return enabled_; }
    // Runs onEnable/onDisable when the object is active and the component created.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once Engine::destroy was called for this component or its object.
    bool destroyRequested() const;

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // Timed sequences owned by this component.
    SequenceRef startSequence(Sequence sequence);
    void stopSequence(const SequenceRef& ref);
    void stopAllSequences();
    std::size_t runningSequenceCount() const;

    // Calls this component's registered operation `method` after `delay` seconds of scaled game
    // time (an unknown name is logged as an error when the call falls due).
    void invoke(const std::string& method, float delay);
    // Drops every pending delayed call of this component (or only those of `method`).
    void cancelInvoke(const std::string& method = {});
    bool isInvoking(const std::string& method) const;

  protected:
    // Lifecycle steps; see Engine.h "How a frame runs".
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The base steps only note that this component has nothing to do in that phase, so the
    // engine stops calling it there (a component that overrides a step never reaches these).
    virtual void fixedUpdate() { unusedPhases_ |= 1u << 0; }
    virtual void update() { unusedPhases_ |= 1u << 1; }
    virtual void lateUpdate() { unusedPhases_ |= 1u << 2; }
    virtual void onGUI() { unusedPhases_ |= 1u << 3; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

  public:
    // Physics notifications, delivered after the physics step; public so the physics module can
    // call them.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

  private:
    void pruneSequences();

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;        // awake has run
    bool started_ = false;       // start has run
    bool isEnabledNow_ = false;  // onEnable ran and onDisable has not since
    bool destroyRequested_ = false;
    bool startQueued_ = false;
    std::size_t liveIndex_ = 0;  // position in the engine's list of enabled components
    // Positions in the engine's per-phase lists (fixedUpdate, update, lateUpdate, onGUI), and
    // the phases whose base step ran (bit per phase): those lists leave this component out.
    std::size_t phaseIndex_[4] = {0, 0, 0, 0};
    unsigned unusedPhases_ = 0;
    LifeToken life_ = makeLifeToken();
    std::vector<std::shared_ptr<detail::SequenceState>> sequences_;

    friend class Object;
    friend class Engine;
    friend class Scheduler;
};

}  // namespace engine
