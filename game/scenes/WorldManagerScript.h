// Streams a world's parts around the player: once a second of game time it loads every part
// closer than `distenc` and removes every part at that distance or farther, so only the
// player's surroundings occupy memory.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class WorldPartScript;

class WorldManagerScript : public engine::Component {
  public:
    std::vector<engine::Handle<WorldPartScript>> worldParts;  // registered (or authored) parts
    engine::Handle<engine::Object> Player;                    // whose position is the player's
    float distenc = 120.0f;                                   // streaming radius, units

    // The streamer of the current scene (empty when none exists).
    static WorldManagerScript* instance() { return instance_.get(); }
    void addWorldPart(WorldPartScript* worldPart);

  protected:
    void awake() override;
    void start() override;

  private:
    engine::Sequence updateParts();
    static engine::Handle<WorldManagerScript> instance_;
};
