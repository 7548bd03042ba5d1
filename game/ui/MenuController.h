// The generic base of a scene's menu controller, sitting beside the page engine: it makes the
// controller reachable class-wide (instance, one per controller type) and offers the back-key
// check and delayed calls by name to its subclasses.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

template <class T>
class MenuController : public engine::Component {
  public:
    // The scene's controller of type T (the last one created; empty once it is destroyed).
    static inline engine::Handle<T> instance;

    // Calls this component's registered operation `method` once, `invokeTime` seconds of game
    // time from now.
    void invokeMethod(const std::string& method, float invokeTime) { invoke(method, invokeTime); }

  protected:
    void awake() override { instance = getComponent<T>(); }

    // The back key (Escape; a phone's back key arrives as Escape) went down this frame.
    void backButtonHandler() {
        if (engine::Input::getKeyDown(engine::Key::Escape)) backButtonPressed();
    }
    virtual void backButtonPressed() { engine::log::info("back button pressed"); }
};
