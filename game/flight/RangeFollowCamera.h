// The flight test range's view: stays behind and above the aviator along its heading and looks
// at it, easing after it so turns read on screen. The game's own flight cameras replace it in
// the worlds.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class RangeFollowCamera : public engine::Component {
  public:
    engine::Handle<engine::Transform> target;  // what to follow (the aviator)
    float distance = 14.0f;                    // units behind the target, along its heading
    float height = 4.0f;                       // units above it
    float lookAhead = 6.0f;                    // units ahead of the target the view aims at
    float follow = 3.0f;                       // how fast it swings round after a turn (per second)

    static void registerType();

  protected:
    void start() override;
    void lateUpdate() override;

  private:
    engine::Vec3 desired() const;  // the offset from the target wanted now
    engine::Vec3 heading() const;
    void place();

    engine::Vec3 offset_{0, 0, 0};
};
