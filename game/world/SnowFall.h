// Falling snow around the camera (Winter): flakes drift down and sideways in a box that goes
// with the camera, and the ones the flight leaves behind come back on the far side, so the air
// is always full of snow however fast the aviator flies. Put it on the main camera's object.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class SnowFall : public engine::Component {
  public:
    int count = 700;
    float radius = 45.0f;     // the box around the camera, units
    float fallSpeed = 7.0f;   // units per second
    float drift = 3.0f;       // sideways wander, units per second
    float flakeSize = 0.14f;  // units

  protected:
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

  private:
    std::vector<engine::Vec3> flakes_;
    std::shared_ptr<engine::Mesh> mesh_;
    engine::Handle<engine::Object> holder_;
    std::uint32_t seed_ = 2024;
    float time_ = 0;
    float rand01();
};
