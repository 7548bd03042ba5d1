// Registers the flight cameras' component types for scene files: the camera manager, the
// follow camera, the ground clearance and the speed streaks. Called once at start-up
// (idempotent).
#pragma once

void registerCameraTypes();
