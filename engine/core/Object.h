// A scene object: a name, a layer, an active flag, a Transform and components. Objects live in
// a Scene, which owns them; the game refers to them through Handle<Object>. Create them with
// Engine::createObject or by loading a scene or a prefab; destroy them with Engine::destroy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
class Engine;

class Object {
  public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer);

    // Own flag, and whether the object and every ancestor are active in a loaded scene.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activating runs the components' created/enabled steps (created only the first time);
    // deactivating runs their disabled step and ends their timed sequences.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    Engine& engine() const { return engine_; }
    const LifeToken& lifeToken() const { return life_; }
    // True once Engine::destroy was called for it (it still exists until the frame ends).
    bool destroyRequested() const { return destroyRequested_; }

    // Adds a component. On an object active in a loaded scene it is created and enabled at once;
    // otherwise on first activation.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the scene loader's factory).
    Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    // Components whose removal was asked for this frame are still found until the frame ends.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    Component* attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->object().collectInChildren<T>(out, includeInactive);
    }

    Engine& engine_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_ = makeLifeToken();

    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend struct SceneIO;
};

}  // namespace engine
