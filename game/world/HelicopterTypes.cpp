/*
 * Registers the helipad's component types through each class's own static registerType, so a type
 * added to this group needs its own call here.
 */
#include "game/world/HelicopterTypes.h"

#include "game/world/ObjectRotation.h"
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
    ObjectRotation::registerType();
    Rotate::registerType();
}
