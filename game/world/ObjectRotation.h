// Spinners for display models and camera rigs: ObjectRotation turns its object about its own up
// axis at a set speed (the helicopter's camera rig looks for one above the camera); Rotate turns
// it at 10 degrees per second for its first 200 seconds.
#pragma once

#include "engine/core/Component.h"

class ObjectRotation : public engine::Component {
  public:
    float speed = 0;  // degrees per second about the object's own up axis
    static void registerType();

  protected:
    void update() override;
};

class Rotate : public engine::Component {
  public:
    float timer = 0;  // seconds of spinning so far; it stops after 200
    static void registerType();

  protected:
    void update() override;
};
