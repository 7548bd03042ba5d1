// The runtime: owns the scenes, the clock and the frame. One Engine exists at a time
// (Engine::current()); tests make their own, run frames of chosen lengths, and drop it.
//
// How a frame runs (runFrame):
//   1. modules' beginFrame (input); asynchronous scene loads advance; pending first-frame calls
//   2. physics steps of 0.02 s scaled time, as many as the frame calls for (none at time scale
//      0, at most 16): every component's fixedUpdate, then sequences waiting for the physics
//      step, then the modules' physicsStep (the physics engine) and their contact notifications
//   3. pending first-frame calls (components that became ready during the steps)
//   4. every component's update; then sequences waiting for a frame, game time or a condition;
//      then delayed calls that are due
//   5. every component's lateUpdate; modules render; immediate-mode GUI (components' onGUI);
//      present; sequences waiting for the end of the frame; then removals requested during the
//      frame take effect, and queued scene loads and unloads are carried out.
// Each stage is timed into engine::FrameProfiler (F3 readout, the report's "stages"). A phase
// (fixedUpdate, update, lateUpdate, onGUI) calls only the components that have work in it: a
// component whose base step runs once is left out of that phase from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class SceneManager;
class ResourceStore;
class Scene;
class Scheduler;
struct JsonAsset;

// A facility plugged into the frame (renderer, physics, input, audio, UI). Every hook is
// optional; modules are called in the order they were added.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void afterPhysicsStep() {}
    virtual void render() {}
    virtual void guiBegin() {}
    virtual void guiEnd() {}
    virtual void present() {}
    virtual void endFrame() {}
    virtual void onSceneUnloading(Scene&) {}
    // A scene has just come alive (its objects created and enabled), still inside its load.
    virtual void onSceneLoaded(Scene&) {}
};

class Engine {
  public:
    // contentDir: the folder that holds scenes and assets (empty: the build's content folder).
    explicit Engine(std::string contentDir = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; asserts when there is none.
    static Engine& current();
    static bool exists();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    ResourceStore& resources() { return *resources_; }
    const std::string& contentDir() const { return contentDir_; }
    // Internal: the queues of waiting sequences and delayed calls.
    Scheduler& scheduler() { return *scheduler_; }

    // Adds a module (not owned). Remove it before it is destroyed.
    void addModule(EngineModule* module);
    void removeModule(EngineModule* module);
    template <class T>
    T* findModule() const {
        for (auto* m : modules_)
            if (auto* t = dynamic_cast<T*>(m)) return t;
        return nullptr;
    }

    // Runs one frame that lasts `frameMicros` of unscaled time.
    void runFrame(std::int64_t frameMicros);
    bool inFrame() const { return inFrame_; }

    // Objects. createObject puts a new active root object into the active scene.
    Object* createObject(const std::string& name);
    // Copies an object with its children and components under `parent` (nullptr: a root in the
    // active scene). References inside the copy point to the copy.
    Object* instantiate(const Object& original, Transform* parent = nullptr);
    // Makes the object a prefab describes.
    Object* instantiate(const JsonAsset& prefab, Transform* parent = nullptr);
    // Requests removal at the end of the frame (when no frame is running: at once, or, from
    // inside a created/enabled step, as soon as that step and the activation around it return).
    void destroy(Object* object);
    void destroy(Component* component);
    // Moves a root object (with its children) into the scene that survives scene loads.
    void keepAcrossLoads(Object* object);
    // The first active object with this name in any open scene; a path "A/B" names a child.
    Object* find(std::string_view name) const;
    // Every live component of type T in the open scenes (active objects only by default).
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const;

    // The components the engine is calling each frame (for the metrics overlay and tests).
    std::size_t liveComponentCount() const;
    // Objects in the open scenes, active or not (for the metrics overlay).
    std::size_t objectCount() const;

  private:
    friend class Object;
    friend class Component;
    friend class SceneManager;
    friend class Scheduler;
    friend class Transform;

    void activateTree(Object& object);
    void deactivateTree(Object& object);
    // Marks a stretch of lifecycle calls made outside a frame (activation, a scene coming in):
    // removals requested inside it wait until the outermost one ends, so a component that
    // removes its own object while it is being created is never freed under its own feet.
    struct CallbackScope {
        explicit CallbackScope(Engine& e) : engine(e) { ++engine.callbackDepth_; }
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
        Engine& engine;
    };

    void wakeComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void queueStart(Component& c);
    void runPendingStarts();
    void processRemovals();
    void removeNow(Object& object);
    void removeComponentNow(Component& c);
    // The per-frame phases, each with its own list of the enabled components that take part.
    enum Phase { kFixedUpdate, kUpdate, kLateUpdate, kOnGUI, kPhaseCount };
    void runPhase(Phase phase, void (*call)(Component&));
    void compactLists();
    void physicsStep();
    void forEachObject(const std::function<void(Object&)>& fn) const;

    std::string contentDir_;
    Time time_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<EngineModule*> modules_;
    std::vector<Component*> live_;  // enabled components of active objects; nullptr = removed
    // Per phase: the enabled components that have work there, in the order they were enabled
    // (nullptr = removed or found to have nothing to do there).
    std::vector<Component*> phases_[kPhaseCount];
    bool phaseGaps_ = false;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Object>> pendingObjectRemovals_;
    std::vector<Handle<Component>> pendingComponentRemovals_;
    bool inFrame_ = false;
    int callbackDepth_ = 0;
};

}  // namespace engine

#include "engine/core/Scene.h"

template <class T>
std::vector<T*> engine::Engine::findAll(bool includeInactive) const {
    std::vector<T*> out;
    forEachObject([&](Object& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (auto* c : o.getComponents<T>()) out.push_back(c);
    });
    return out;
}
