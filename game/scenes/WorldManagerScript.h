// Streams a world's parts around the player: once a second of game time it loads every part
// closer than `distenc` and removes every part at that distance or farther, so only the
// player's surroundings occupy memory. The end page's replay moves the streaming to its figure
// for a while (the game is paused behind it).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class WorldPartScript;

class WorldManagerScript : public engine::Component {
  public:
    std::vector<engine::Handle<WorldPartScript>> worldParts;  // registered (or authored) parts
    engine::Handle<engine::Object> Player;                    // whose position is the player's
    float distenc = 120.0f;                                   // streaming radius, units

    // The streamer of the current scene (empty when none exists).
    static WorldManagerScript* instance() { return instance_.get(); }
    void addWorldPart(WorldPartScript* worldPart);

    // Streams around `focus` instead of the player: at once, then once a second of unscaled
    // time, paused game or not (the replay's figure flying the flight again behind the end
    // page). nullptr hands the streaming back to the player, with a pass around it at once.
    void setFocus(engine::Transform* focus);
    // Of the parts closer than the radius to `at`: how many there are, and how many are loaded.
    struct Near {
        int parts = 0, loaded = 0;
    };
    Near partsNear(engine::Vec3 at) const;

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    engine::Sequence updateParts();
    // One pass: loads the parts closer than the radius to `around`, removes the others.
    void stream(engine::Vec3 around);
    engine::Handle<engine::Transform> focus_;
    float sinceFocusPass_ = 0;  // unscaled seconds
    static engine::Handle<WorldManagerScript> instance_;
};
