#include "game/world/HelicopterTypes.h"

#include "game/ui/GradientTool.h"
#include "game/world/PilotController.h"

void registerHelicopterTypes() {
    HelicopterAnimator::registerType();
    PilotController::registerType();
    HelicopterRotor::registerType();
    HelicopterRide::registerType();
    WorldAnchor::registerType();
    HelipadExit::registerType();
    HelipadEntrance::registerType();
    GizmoBox::registerType();
    GradientTool::registerType();
    Colors::registerType();
    ObjectRotation::registerType();
    Rotate::registerType();
}
