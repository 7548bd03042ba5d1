/*
 * Ties an object's active flag and components to the engine's wake and stop steps. An object is
 * active only in a loaded scene with its own flag and every ancestor's set; changes made while
 * that cannot hold are just stored.
 */
#include "engine/core/Object.h"

#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

Object::Object(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

// Defined here because destroying components_ needs the complete Component type.
Object::~Object() = default;

void Object::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "setLayer: layers are numbered 0 to 31");
    layer_ = layer;
}

bool Object::activeInHierarchy() const {
    if (!scene_ || !scene_->loaded_) return false;
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive =
        scene_ && scene_->loaded_ &&
        (!transform_.parent() || transform_.parent()->object().activeInHierarchy());
    activeSelf_ = active;
    // Under an inactive parent the effective state stays the same, so nothing is run.
    if (!parentActive) return;
    if (active)
        engine_.activateTree(*this);
    else
        engine_.deactivateTree(*this);
}

Component* Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and list are set before waking, so woken code can already reach both.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy()) {
        engine_.wakeComponent(*raw);
    }
    return raw;
}

}  // namespace engine
