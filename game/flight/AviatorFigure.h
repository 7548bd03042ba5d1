// A stand-in body of the aviator that has no flight of its own: the ghost of a world's best
// flight and the figure of the end page's replay. A copy of the aviator's look (its meshes and
// suit membranes, no colliders, no flight components) that a flight track poses sample by
// sample. The ghost's copy is see-through and tinted so it never passes for the player.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/FlightTrack.h"

class AviatorFigure : public engine::Component {
  public:
    enum class Look { Solid, Ghost };

    // Builds a figure from the live aviator (its pose controller's joints and its canopy),
    // inactive, as a root object named `name` in the active scene.
    static AviatorFigure* build(engine::Object& aviator, Look look, const std::string& name);

    // Puts the figure where the sample says, in its pose, the canopy out or away.
    void pose(const TrackSample& s);
    // Shows or hides every renderer of the figure (canopy as the last pose left it).
    void setVisible(bool visible);
    bool visible() const { return visible_; }
    Look look() const { return look_; }

    static void registerType();

  private:
    std::vector<engine::Handle<engine::Transform>> joints_;
    engine::Handle<engine::Transform> parachute_;
    std::vector<engine::Handle<engine::MeshRenderer>> renderers_, canopy_;
    Look look_ = Look::Solid;
    bool visible_ = true, canopyOut_ = false;
};
