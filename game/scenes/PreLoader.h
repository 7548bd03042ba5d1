// The preloader scene's component: between two main scenes it shows an interstitial, waits for
// the pending unload, lets go of assets nothing uses any more and loads the next scene that
// WorldManager recorded.
#pragma once

#include "engine/core/Component.h"

class PreLoader : public engine::Component {
  protected:
    void start() override;

  private:
    engine::Sequence run();
};
