// Turns a world definition ("Worlds/Mountains") into the scene around the aviator when the
// scene loads: the generated terrain with its collider and ground checker, the sky, fog and
// sun, the extreme-bonus zones, the coins, and the world-part placeholders with their
// streamer; and stands the aviator on an outcrop at the rim of the jump-off ledge, facing the
// descent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/world/SharedTerrain.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldPlan.h"

class WorldBuilder : public engine::Component {
  public:
    std::string world = "Worlds/Mountains";
    engine::Handle<engine::Transform> aviator;  // stood on the ledge; the streamer follows it
    std::string coinPrefab = "Prefabs/Coin";
    // Objects that go with the aviator to the ledge, keeping their place relative to it (the
    // follow cameras).
    std::vector<engine::Handle<engine::Transform>> carry;
    // Pink posts at the bonus zones, for building worlds: off in play (the debug view, F4, shows
    // every trigger zone as well).
    bool showZones = false;
    // How high above its feet the aviator's origin (its hips) is when it stands: it is stood on
    // the ledge's rim this high above the ground (units).
    float standHeight = 2.2f;

    const world::WorldPlan& plan() const { return plan_; }
    const world::WorldDefinition* definition() const { return def_.get(); }
    static WorldBuilder* current() { return current_.get(); }
    // Horizontal distance from x, z to the flyable line, units (huge when there is none).
    float distanceToLine(engine::Vec2 xz) const;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void buildAtmosphere();
    void buildOutcrop();
    void buildZones();
    void buildCoins();
    void buildParts();
    std::shared_ptr<world::WorldDefinition> def_;
    std::shared_ptr<const world::WorldGround> ground_;  // shared by every scene of this world
    world::WorldPlan plan_;
    static engine::Handle<WorldBuilder> current_;
};
