// The demo pilot (--autopilot): flies the aviator through exactly the player's controls — it
// sets the "Vertical" and "Horizontal" axes the input manager reads — skimming the ground to
// earn bonuses, going for the coins ahead on its way, steering for the next bonus zone ahead
// or else down the lower side of the valley, and pulling up when the ground ahead rises.
#pragma once

#include "engine/core/Component.h"
#include "game/world/WorldPlan.h"

class Autopilot : public engine::Component {
  public:
    float clearance = 35.0f;    // height above the ground it aims for, units
    float lookAhead = 2.0f;     // seconds of flight ahead it watches
    float gain = 0.02f;         // steering per unit of height error
    float zoneReach = 1500.0f;  // bonus zones closer than this pull it towards them, units
    float coinReach = 450.0f;   // coins ahead closer than this pull it towards them, units
    float coinGain = 0.05f;     // steering per unit/s of climb or sink off a coin's path
    // A run given no --frames or --seconds stops 8 s after the crash (the end page is up);
    // with --flights N it flies again from the end page until N flights are flown.
    bool quitAfterFlight = true;

    float lastVertical = 0, lastHorizontal = 0;

  protected:
    void update() override;
    void onDisable() override;

  private:
    // Top of what stands below x, z of q (ground, trees, rocks, islands) and the underside of
    // what hangs above it in a cave, seen from `altitude`.
    bool floorAt(engine::Vec3 q, float altitude, float& h) const;
    bool roofAt(engine::Vec3 q, float altitude, float& h) const;
    // The coin it goes for: the nearest ahead of p, flying along dir, within coinReach.
    const engine::Vec3* nextCoin(const world::WorldPlan& plan, engine::Vec3 p,
                                 engine::Vec3 dir) const;
    engine::Vec3 lastPosition_{0};
    bool hasLast_ = false;
    float crashedAt_ = -1;
    bool restartRequested_ = false;  // this crash's restart (or quit) is under way
    int flightsFlown_ = 0;
};
