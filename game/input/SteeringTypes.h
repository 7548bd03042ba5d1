// Registers the steering and sound types for scene files: the input manager, the tilt
// reference, the on-screen buttons and touch fields, the aviator manager, the two sound players
// and the wind. Called once at start-up (idempotent).
#pragma once

void registerSteeringTypes();
