#include "game/flight/FlightTypes.h"

#include "game/common/GameTypes.h"
#include "game/flight/AviatorController.h"
#include "game/flight/AviatorGUI.h"
#include "game/flight/AviatorManager.h"
#include "game/flight/FlightRangeGround.h"
#include "game/flight/FlightRangePilot.h"
#include "game/flight/JointsPoseController.h"
#include "game/flight/RangeFollowCamera.h"
#include "game/flight/SuitMembrane.h"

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
