// Wind streaks around the camera that show how fast the flight is: thin bright strokes hang in
// the air and slide past as the camera flies through them, longer and more of them the faster
// the aviator goes. Put it on the main camera's object.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class SpeedStreaks : public engine::Component {
  public:
    int count = 160;              // strokes at full speed
    float radius = 28.0f;         // they live in a box this far around the camera, units
    float startSpeed = 90.0f;     // km/h at which they begin to show
    float fullSpeed = 220.0f;     // km/h at which all of them show at full length
    float lengthSeconds = 0.06f;  // a stroke is the distance flown in this long
    float width = 0.05f;          // units

  protected:
    void awake() override;
    void lateUpdate() override;

  private:
    std::vector<engine::Vec3> points_;
    std::shared_ptr<engine::Mesh> mesh_;
    std::shared_ptr<engine::Material> material_;
    engine::Handle<engine::Object> holder_;
    engine::Vec3 lastPosition_{0};
    bool hasLast_ = false;
    std::uint32_t seed_ = 12345;
    float rand01();
};
