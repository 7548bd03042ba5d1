/*
 * Registers the flight components by calling each class's own registerType, in two separate
 * groups. Neither function calls the other, so a program that needs both groups has to call both.
 */
#include "game/flight/FlightTypes.h"

#include "game/common/GameTypes.h"
#include "game/flight/AviatorController.h"
#include "game/flight/AviatorFigure.h"
#include "game/flight/AviatorGUI.h"
#include "game/flight/AviatorManager.h"
#include "game/flight/FlightRangeGround.h"
#include "game/flight/FlightRangePilot.h"
#include "game/flight/FlightTrackRecorder.h"
#include "game/flight/GhostFlyer.h"
#include "game/flight/JointsPoseController.h"
#include "game/flight/RangeFollowCamera.h"
#include "game/flight/SuitMembrane.h"
#include "game/flight/SuitWearer.h"

void registerFlightTypes() {
    registerGameTypes();
    JointsPoseController::registerType();
    AviatorController::registerType();
    AviatorManager::registerType();
    FlightRangePilot::registerType();
    SuitMembrane::registerType();
    FlightRangeGround::registerType();
    RangeFollowCamera::registerType();
    AviatorGUI::registerType();
    AviatorGUISwitch::registerType();
}

// Leaves out registerGameTypes, which registerFlightTypes runs before its own types.
void registerSuitTypes() {
    SuitWearer::registerType();
    FlightTrackRecorder::registerType();
    GhostFlyer::registerType();
    AviatorFigure::registerType();
}
