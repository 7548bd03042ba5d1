// A light model of a world for the menu: the world's own landscape as a coarse mesh (the same
// generated shape, carved for the jump, at a fraction of the detail), a few of its landmarks
// (islands, pillars, trees, rocks), and its sky, fog and light from the world's definition.
// World selection puts one under the menu's backdrop and shows another world with show().
// Building takes a few tens of milliseconds; a world shown before is rebuilt from a cache.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/common/GameTypes.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldLayout.h"

namespace engine {
class Light;
class SceneAtmosphere;
}  // namespace engine

class WorldPreview : public engine::Component {
  public:
    GameWorlds world = GameWorlds::Mountains;  // shown when the component wakes
    int samples = 257;                         // terrain detail per side (2^n + 1)
    // Set the scene's sky, fog and sun from the world shown (a SceneAtmosphere and a light
    // on this object, made when missing).
    bool applyAtmosphere = true;
    int landmarks = 60;  // trees, rocks and such placed near the flight line

    // Replaces the model under this object with `w`'s. A world with no definition of its own
    // shows Mountains (and says so in the log). Returns false when nothing could be built.
    bool show(GameWorlds w);
    GameWorlds shown() const { return shown_; }
    // The world's sky, fog and light, as its definition gives them.
    const world::Atmosphere& atmosphere() const { return atmosphere_; }
    // The coarse layout shown: jump-off, heading, islands; the ground's shape.
    const world::WorldLayout* layout() const { return layout_.get(); }
    engine::Object* model() const { return model_.get(); }

    // The definition of world `w` ("Worlds/<name>"), or nullptr when it has none.
    static std::shared_ptr<world::WorldDefinition> definitionOf(engine::Engine& e, GameWorlds w);
    // Sets a scene's sky, fog and ambient colours and a sun light from an atmosphere.
    static void applyTo(const world::Atmosphere& a, engine::SceneAtmosphere& scene,
                        engine::Light* sun);

  protected:
    void awake() override;

  private:
    void buildModel(const world::WorldDefinition& def);
    GameWorlds shown_ = GameWorlds::Mountains;
    world::Atmosphere atmosphere_;
    std::shared_ptr<world::WorldLayout> layout_;
    engine::Handle<engine::Object> model_;
};
