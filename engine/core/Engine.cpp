/*
 * Runs the frame and carries components through their life: awake, enable, a queued start, the
 * per-frame phases, disable and destroy. Enabling puts a component into live_ and the phase lists,
 * and it remembers its slot in each; disabling only blanks those slots, so a list can change while
 * it is being walked, and compactLists closes the gaps at the end of the frame. Destroy requests
 * set a flag at once, but the memory is freed in processRemovals, which waits until no frame or
 * lifecycle callback is running, or for the end of the frame. Phases skip components that have not
 * started or are flagged for destruction.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneIO.h"
#include "engine/core/Scheduler.h"

#ifndef WINGSUIT_CONTENT_DIR
#define WINGSUIT_CONTENT_DIR "content"
#endif

namespace engine {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(std::string contentDir)
    : contentDir_(contentDir.empty() ? std::string(WINGSUIT_CONTENT_DIR) : std::move(contentDir)) {
    assert(!gCurrent && "Engine: only one engine may exist at a time");
    gCurrent = this;
    FrameProfiler::instance().reset();
    registerCoreTypes();
    scenes_ = std::make_unique<SceneManager>(*this);
    resources_ = std::make_unique<ResourceStore>(contentDir_);
    scheduler_ = std::make_unique<Scheduler>(*this);
}

Engine::~Engine() {
    // Scenes go first, while the scheduler, the resource store and Engine::current() still exist
    // for anything destroyAll calls. The lists cleared afterwards hold no ownership.
    scenes_->destroyAll();
    pendingStart_.clear();
    live_.clear();
    for (auto& list : phases_) list.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::current() {
    assert(gCurrent && "Engine::current: no engine exists (make one first)");
    return *gCurrent;
}

bool Engine::exists() {
    return gCurrent != nullptr;
}

// The frame walks modules_ with range loops, so add and remove modules between frames, not from
// inside a module hook.
void Engine::addModule(EngineModule* module) {
    modules_.push_back(module);
}
void Engine::removeModule(EngineModule* module) {
    std::erase(modules_, module);
}

// ---- lifecycle ----------------------------------------------------------------------------

Engine::CallbackScope::~CallbackScope() {
    // Nested scopes only count down; the outermost one carries out the removals. Inside a frame
    // even that one leaves them for the end of runFrame.
    if (--engine.callbackDepth_ == 0 && !engine.inFrame_) engine.processRemovals();
}

void Engine::wakeComponent(Component& c) {
    if (c.awoken_) return;
    CallbackScope scope(*this);
    // Set before awake() so that a nested call for the same component returns at once. The
    // conditions for enabling are read after awake(), which may have disabled the component,
    // requested its removal or deactivated its object.
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && !c.destroyRequested_ && c.object_->activeInHierarchy()) enableComponent(c);
}

void Engine::enableComponent(Component& c) {
    if (c.isEnabledNow_) return;
    CallbackScope scope(*this);
    // The flag and the slots are in place before onEnable(), so a component that disables itself
    // there is taken out of the lists properly. Its start is still queued, but runPendingStarts
    // passes over it.
    c.isEnabledNow_ = true;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    for (int p = 0; p < kPhaseCount; ++p) {
        if (c.unusedPhases_ & (1u << p)) continue;
        c.phaseIndex_[p] = phases_[p].size();
        phases_[p].push_back(&c);
    }
    c.onEnable();
    if (!c.started_) queueStart(c);
}

// Slots are blanked instead of erased because runPhase may be walking the list and other
// components remember their positions in it. Comparing the slot with &c guards against an old
// index, for example in a phase the component never joined or was dropped from.
void Engine::disableComponent(Component& c) {
    if (!c.isEnabledNow_) return;
    c.isEnabledNow_ = false;
    if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) live_[c.liveIndex_] = nullptr;
    for (int p = 0; p < kPhaseCount; ++p) {
        auto& list = phases_[p];
        if (c.phaseIndex_[p] < list.size() && list[c.phaseIndex_[p]] == &c) {
            list[c.phaseIndex_[p]] = nullptr;
            phaseGaps_ = true;
        }
    }
    c.onDisable();
}

void Engine::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
}

void Engine::runPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Handle<Component>> batch;
        // Taking the whole queue lets start() enable more components: they land in the emptied
        // pendingStart_ and get their turn in the next pass of the outer loop. Handles are used
        // because a queued component may be freed before its turn.
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the checks, so a component that is disabled now can be queued again
            // by its next enableComponent.
            c->startQueued_ = false;
            if (c->started_ || !c->isEnabledNow_ || c->destroyRequested_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::activateTree(Object& o) {
    // An inactive object keeps its whole subtree off, whatever the children's own flags say.
    if (!o.activeSelf_) return;
    CallbackScope scope(*this);
    // Index loops: a step may add components or children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyRequested_) continue;
        if (!c.awoken_)
            wakeComponent(c);
        else if (c.enabled_)
            enableComponent(c);
        if (!o.activeInHierarchy()) return;  // a step deactivated it again
    }
    // Walks a copy, since callbacks may add or reparent children. The scope above holds back
    // removals meanwhile.
    const auto children = o.transform_.children_;
    for (Transform* ch : children) activateTree(ch->object());
}

void Engine::deactivateTree(Object& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.awoken_) disableComponent(c);
        c.stopAllSequences();
    }
    const auto children = o.transform_.children_;
    // Children that are inactive themselves are skipped, as their subtrees were already off.
    for (Transform* ch : children)
        if (ch->object().activeSelf_) deactivateTree(ch->object());
}

// ---- the frame ----------------------------------------------------------------------------

void Engine::runPhase(Phase phase, void (*call)(Component&)) {
    auto& list = phases_[phase];
    const unsigned bit = 1u << phase;
    const std::size_t n = list.size();  // components enabled during the phase wait a frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || c->destroyRequested_) continue;
        call(*c);
        // The base step ran: nothing to do here, now or later.
        if ((c->unusedPhases_ & bit) && i < list.size() && list[i] == c) {
            list[i] = nullptr;
            phaseGaps_ = true;
        }
    }
}

void Engine::compactLists() {
    // Drop the gaps left by disabled components, keeping the calling order.
    if (std::find(live_.begin(), live_.end(), nullptr) != live_.end()) {
        std::erase(live_, nullptr);
        // Remembered positions must follow the move: in [A, null, B], B goes from 2 to 1, and with
        // the old index disableComponent would miss it.
        for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
    }
    if (!phaseGaps_) return;
    phaseGaps_ = false;
    for (int p = 0; p < kPhaseCount; ++p) {
        auto& list = phases_[p];
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->phaseIndex_[p] = i;
    }
}

void Engine::physicsStep() {
    time_.inPhysicsStep_ = true;
    FrameProfiler::instance().addPhysicsStep();
    runPhase(kFixedUpdate, [](Component& c) { c.fixedUpdate(); });
    scheduler_->resumePhysicsStep();
    const float dt = time_.fixedDeltaTime();
    // Two loops, so that every module has finished its step before any module's afterPhysicsStep
    // runs. Both come after fixedUpdate, so what components set there counts in this same step.
    for (auto* m : modules_) m->physicsStep(dt);
    for (auto* m : modules_) m->afterPhysicsStep();
    time_.inPhysicsStep_ = false;
    ++time_.physicsSteps_;
}

void Engine::runFrame(std::int64_t frameMicros) {
    assert(!inFrame_ && "runFrame: called from inside a frame");
    assert(frameMicros >= 0 && "runFrame: a frame cannot last a negative time");
    inFrame_ = true;
    Time& t = time_;
    ++t.frameCount_;
    t.unscaledDeltaMicros_ = frameMicros;
    t.unscaledMicros_ += frameMicros;
    // Unscaled time takes the full frame length, but scaled time advances by at most
    // kMaxFrameMicros before scaling, so a long stall does not turn into a huge jump in game time.
    const std::int64_t clamped = std::min(frameMicros, Time::kMaxFrameMicros);
    t.scaledDeltaMicros_ =
        static_cast<std::int64_t>(std::llround(static_cast<double>(clamped) * t.timeScale_));
    t.scaledMicros_ += t.scaledDeltaMicros_;
    t.accumulator_ += t.scaledDeltaMicros_;

    FrameProfiler& prof = FrameProfiler::instance();
    prof.beginFrame();
    // 1. input and scene loads
    {
        ScopedStageTimer timer(FrameStage::Input);
        for (auto* m : modules_) m->beginFrame();
    }
    {
        ScopedStageTimer timer(FrameStage::Other);
        scenes_->advanceAsync();
        runPendingStarts();
    }

    // 2. physics steps
    {
        ScopedStageTimer timer(FrameStage::Physics);
        int steps = 0;
        // Leftover time stays in the accumulator for later frames. With 0.02 s steps and an empty
        // accumulator, a first frame of 50000 scaled microseconds runs two steps, at fixed times
        // 20000 and 40000, and keeps 10000.
        while (t.accumulator_ >= Time::kFixedStepMicros && steps < Time::kMaxStepsPerFrame) {
            t.accumulator_ -= Time::kFixedStepMicros;
            t.fixedMicros_ = t.scaledMicros_ - t.accumulator_;
            physicsStep();
            ++steps;
        }
        // At the step limit the whole steps still owed are dropped and only the fraction is kept,
        // so slow frames do not pile up ever more physics work.
        if (steps == Time::kMaxStepsPerFrame) t.accumulator_ %= Time::kFixedStepMicros;
    }

    // 3. components that became ready during the steps
    {
        ScopedStageTimer timer(FrameStage::Other);
        runPendingStarts();
    }

    // 4. per-frame work, then waits and delayed calls
    {
        ScopedStageTimer timer(FrameStage::Update);
        runPhase(kUpdate, [](Component& c) { c.update(); });
        scheduler_->resumeFrame();
        scheduler_->runDueInvokes();
    }

    // 5. after-frame work, drawing, GUI, end of frame, removals
    {
        ScopedStageTimer timer(FrameStage::LateUpdate);
        runPhase(kLateUpdate, [](Component& c) { c.lateUpdate(); });
    }
    {
        ScopedStageTimer timer(FrameStage::Render);
        for (auto* m : modules_) m->render();
        for (auto* m : modules_) m->guiBegin();
        runPhase(kOnGUI, [](Component& c) { c.onGUI(); });
        for (auto* m : modules_) m->guiEnd();
    }
    {
        ScopedStageTimer timer(FrameStage::Present);
        for (auto* m : modules_) m->present();
    }
    scenes_->framePresented();  // a scene loaded before this frame has now been seen
    {
        ScopedStageTimer timer(FrameStage::Other);
        scheduler_->resumeEndOfFrame();
        // Removals run on both sides of the scene work: first those requested during the frame,
        // then those requested by callbacks while scenes were loaded or unloaded. Compaction comes
        // last, when no phase is walking the lists.
        processRemovals();
        scenes_->processQueued();
        processRemovals();
        for (auto* m : modules_) m->endFrame();
        compactLists();
    }
    prof.endFrame();
    inFrame_ = false;
}

std::size_t Engine::liveComponentCount() const {
    return static_cast<std::size_t>(
        std::count_if(live_.begin(), live_.end(), [](Component* c) { return c != nullptr; }));
}

std::size_t Engine::objectCount() const {
    std::size_t n = 0;
    for (Scene* s : scenes_->allScenes()) n += s->objects_.size();
    return n;
}

// ---- objects ------------------------------------------------------------------------------

Object* Engine::createObject(const std::string& name) {
    Scene& scene = scenes_->ensureActiveScene();
    auto obj = std::make_unique<Object>(*this, name);
    Object* raw = obj.get();
    raw->scene_ = &scene;
    scene.objects_.push_back(std::move(obj));
    return raw;
}

// The whole subtree is flagged at once, so runPhase stops calling its components within the same
// frame. Only the root is queued, because removeNow collects the descendants itself. A repeated
// request does nothing.
void Engine::destroy(Object* object) {
    if (!object || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    // Children go with their parent.
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (auto& c : o->components_) c->destroyRequested_ = true;
        for (Transform* ch : o->transform_.children_) stack.push_back(&ch->object());
    }
    pendingObjectRemovals_.emplace_back(object);
    if (!inFrame_ && callbackDepth_ == 0) processRemovals();
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingComponentRemovals_.emplace_back(component);
    if (!inFrame_ && callbackDepth_ == 0) processRemovals();
}

void Engine::processRemovals() {
    // Loops until both queues are empty, since onDisable and onDestroy may request further
    // removals. Each batch is swapped out first, so new requests do not disturb the walk.
    while (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()) {
        std::vector<Handle<Component>> comps;
        comps.swap(pendingComponentRemovals_);
        for (auto& h : comps)
            if (Component* c = h.get()) removeComponentNow(*c);
        std::vector<Handle<Object>> objs;
        objs.swap(pendingObjectRemovals_);
        for (auto& h : objs)
            if (Object* o = h.get()) removeNow(*o);
    }
}

void Engine::removeComponentNow(Component& c) {
    if (c.awoken_) {
        disableComponent(c);
        c.onDestroy();
    }
    c.stopAllSequences();
    Object& o = *c.object_;
    // This frees c, so nothing may use it afterwards; the owner was fetched beforehand for that
    // reason.
    std::erase_if(o.components_,
                  [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::removeNow(Object& root) {
    std::vector<Object*> tree;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        // Pushing children in reverse makes them come off the stack in their own order, so tree
        // lists parents before children and siblings from first to last.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
            stack.push_back(&(*it)->object());
    }
    // Everything is disabled before the first onDestroy, and nothing is freed until all of them
    // have run, so these callbacks can still reach the other objects of the tree.
    for (Object* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_) disableComponent(*c);
    for (Object* o : tree)
        for (auto& c : o->components_) {
            if (c->awoken_) c->onDestroy();
            c->stopAllSequences();
        }
    if (Transform* p = root.transform_.parent_) std::erase(p->children_, &root.transform_);
    root.transform_.parent_ = nullptr;
    // Only the root's scene is searched, so the whole tree must belong to that one scene.
    std::unordered_set<Object*> doomed(tree.begin(), tree.end());
    if (Scene* s = root.scene_)
        std::erase_if(s->objects_,
                      [&](const std::unique_ptr<Object>& p) { return doomed.count(p.get()) != 0; });
}

void Engine::keepAcrossLoads(Object* object) {
    if (!object) return;
    // A child is detached first, so that it moves as a root and leaves its parent behind.
    if (object->transform_.parent()) object->transform_.setParent(nullptr, true);
    scenes_->moveTree(*object, scenes_->persistentScene());
}

void Engine::forEachObject(const std::function<void(Object&)>& fn) const {
    for (Scene* s : scenes_->allScenes())
        for (auto& o : s->objects_) fn(*o);
}

// A plain name matches objects at any depth. For "A/B/C", only roots named "A" are tried and "B/C"
// is looked up below them; if that leads to nothing active, the search goes on to the next such
// root.
Object* Engine::find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    for (Scene* s : scenes_->allScenes()) {
        if (!s->loaded_) continue;
        for (auto& o : s->objects_) {
            if (slash == std::string_view::npos) {
                if (o->name() == first && o->activeInHierarchy()) return o.get();
            } else if (!o->transform_.parent() && o->name() == first) {
                Transform* t = o->transform_.find(name.substr(slash + 1));
                if (t && t->object().activeInHierarchy()) return &t->object();
            }
        }
    }
    return nullptr;
}

Object* Engine::instantiate(const Object& original, Transform* parent) {
    return SceneIO::copy(*this, original, parent);
}

Object* Engine::instantiate(const JsonAsset& prefab, Transform* parent) {
    return SceneIO::instantiatePrefab(*this, prefab, parent);
}

}  // namespace engine
