// The menu's backdrop: a camera that circles slowly around a point of the world (the jump-off
// peak of the world the builder made), looking at it from a set distance and height.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class MenuBackdropCamera : public engine::Component {
  public:
    engine::Vec3 center{0, 0, 0};  // world units; with followWorld, offset from the jump-off
    bool followWorld = true;       // circle the world builder's jump-off point
    float radius = 900;            // units from the centre, horizontally
    float height = 260;            // units above the centre
    float lookDown = 40;           // the point looked at, units below the centre
    float degreesPerSecond = 3;    // orbit speed, unscaled time
    float startAngle = 200;        // degrees about the vertical, 0 = looking north

    // Where the camera stands and looks at `angle` degrees around `c`.
    engine::Vec3 positionAt(const engine::Vec3& c, float angle) const;
    // Circles another world's jump-off from now on (world selection calls it when the backdrop
    // shows another world); keeps the angle it has reached. Nothing without followWorld.
    void follow(const engine::Vec3& jumpOff);

    static void registerType();

  protected:
    void start() override;
    void lateUpdate() override;

  private:
    void place();
    engine::Vec3 pivot_{0, 0, 0};
    float angle_ = 0;
};
