// The virtual camera rig. Each VirtualCamera is a view the game can switch to by enabling its
// object (the flight's chase views, the death camera); the most recently enabled one is active.
// A CameraBrain on the main camera copies the active view's placement and field of view each
// frame, blending for blendTime seconds when the active view changes (unless either view asks
// for a cut).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class VirtualCamera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // When set, the view sits at follow's position + followOffset (world axes) every frame.
    Handle<Transform> follow;
    Vec3 followOffset{0, 2, -8};
    // When set, the view turns to look at this target every frame.
    Handle<Transform> lookAt;
    // The brain cuts to this view and away from it instead of blending: for a view that starts
    // far from the one before it (a blend would sweep the camera through the ground between).
    bool cut = false;

    // The most recently enabled view; nullptr when none is enabled.
    static VirtualCamera* active();
    static const std::vector<VirtualCamera*>& allEnabled();
    // Moves the view to its follow and look targets (the rig does it before each frame).
    void place();

  protected:
    void onEnable() override;
    void onDisable() override;
};

class CameraBrain : public Component {
  public:
    float blendTime = 0.3f;  // seconds of unscaled time

    // Places the camera on this object for the active view (once per frame; the renderer calls
    // it before drawing, or the brain's own late step when nothing renders).
    void step();
    bool blending() const { return blendFrom_ && blendT_ < 1.0f; }

    static void stepAll();

  protected:
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    Handle<VirtualCamera> live_;
    bool blendFrom_ = false;
    float blendT_ = 1.0f;
    Vec3 fromPos_{0};
    Quat fromRot_{1, 0, 0, 0};
    float fromFov_ = 60.0f;
    std::int64_t lastFrame_ = -1;
};

}  // namespace engine
