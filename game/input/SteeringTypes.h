// Registers the steering types for scene files: the input manager, the tilt reference, the
// on-screen buttons and touch fields. Called once at start-up (idempotent).
#pragma once

void registerSteeringTypes();
