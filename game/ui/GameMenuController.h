// The game scene's controller, on the object that carries the in-game page engine: it allows
// one return to the menu, lets the game manager open the end-of-flight page through the
// engine when a flight ends, and answers the back key during a flight: from the in-flight
// display it opens the settings page (the pause), on that page it resumes the flight.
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
    void update() override;

  private:
    // An interstitial was up at the last frame: the back key that closes it is not a pause.
    bool adWasShowing_ = false;
};
