// The game scene's controller, on the object that carries the in-game page engine: it allows
// one return to the menu and lets the game manager open the end-of-flight page through the
// engine when a flight ends. (The back key is the page engine's: the in-flight display pauses,
// the settings page resumes, the end page leaves for the menu.)
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/PageEngineScript.h"

class GameMenuController : public engine::Component {
  public:
    static inline engine::Handle<GameMenuController> instance;  // the game scene's controller
    engine::Handle<PageEngineScript> pageEngine;                // on the same object

    // Changes the in-game pages to type T. The game scene carries the engine on this object;
    // a controller without one does nothing rather than fail.
    template <class T>
    void changePage() {
        if (PageEngineScript* e = pageEngine.get()) e->template change<T>();
    }

    static void registerType();

  protected:
    void awake() override;
};
