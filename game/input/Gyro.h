// Records a tilt reference for the developer's flight panel: the gravity's y component on the
// first frame in which the device moves by more than 0.075 g. The panel reads both fields and
// clears isActive to record again. Relies on the input manager having enabled the gyroscope.
#pragma once

#include "engine/core/Component.h"

class Gyro : public engine::Component {
  public:
    bool isActive = false;           // a reference has been recorded
    float controlStartPosition = 0;  // gravity y (g) when it was recorded

    static void registerType();

  protected:
    void update() override;
};
