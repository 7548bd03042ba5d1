// Registers the flight model's component types (pose controller, flight controller, aviator
// manager, suit membranes, the flight range, the debug panel) and the shared enumerations with
// the scene loader.
#pragma once

void registerFlightTypes();
