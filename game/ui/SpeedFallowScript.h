// Where the speed label rides: every frame it projects the followed object (the aviator) to the
// screen with the camera that is rendering, keeps the point inside a box and eases the shared
// screen position (GameManager::playerUIPosition) towards it; when it is created it puts that
// position in the middle of its box.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SpeedFallowScript : public engine::Component {
  public:
    float lerpSpeed = 0.1f;                            // easing rate, per second
    engine::Handle<engine::Transform> targetransform;  // the followed object
    engine::Vec3 currentPosition{0, 0, 0};             // last clamped screen point, pixels
    // The box, in screen pixels (origin bottom-left), taken from the screen when created.
    float screenWidthMin = 0, screenWidthMax = 0, screenHeightMin = 0, screenHeightMax = 0;

    // Lower bound tested first: below the minimum gives the minimum, else above the maximum
    // gives the maximum (so a box whose minimum passes its maximum still gives one of them).
    static float clampToBox(float v, float min, float max);
    // Sets the box from a screen of w x h pixels.
    void setBox(float w, float h);

    static void registerType();

  protected:
    void awake() override;
    void update() override;
};
