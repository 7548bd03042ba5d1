// Registers the flight model's component types (pose controller, flight controller, suit
// membranes, flight recorder) and the shared enumerations with the scene loader.
#pragma once

void registerFlightTypes();
