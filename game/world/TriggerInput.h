// A trigger volume with a role: the ground checker ends the flight through the crash, and the
// extreme-bonus checker adds 20 to the score when the aviator is faster than 100 km/h as it
// enters. A solid collision reported to either runs the ground checker.
#pragma once

#include "engine/core/Component.h"
#include "game/common/GameTypes.h"

class TriggerInput : public engine::Component {
  public:
    TriggerType triggerType = TriggerType::GroundChecker;

    void ExtremeChecker();
    void groundChecker();

    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;
};
