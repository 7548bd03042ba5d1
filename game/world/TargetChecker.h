// A coin: the first collider that enters its trigger adds its prize to the coin count, plays
// its chime, shows the count on the label named "Coins" and removes the coin once the chime has
// finished.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

class TargetChecker : public engine::Component {
  public:
    static int coins;  // collected since the last coin was created
    int prize = 0;
    bool isChecked = false;
    engine::Handle<engine::AudioSource> hitAudio;

    void onTriggerEnter(engine::Collider& other) override;

  protected:
    void awake() override;

  private:
    engine::Sequence WaitWhenPlayed();
    static void showCount(engine::Engine& e);
};
