// Registers the flight model's component types (pose controller, flight controller, aviator
// manager, suit membranes, the flight range, the debug panel) and the shared enumerations with
// the scene loader.
#pragma once

void registerFlightTypes();
// The suit wearer, which puts the stored suit on the aviator's materials (the pages' and the
// game's registration; flight tests leave it out).
void registerSuitTypes();
