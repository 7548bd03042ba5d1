// Registers the world's component types for scene files: crash detection, zones and coins, the
// world builder and its scatter, islands, rock columns, snow, previews, the autopilot and the
// flight record; and, apart, the helipad's (the helicopter, the world anchor, the spinners).
// Called once at start-up (idempotent).
#pragma once

void registerWorldTypes();
void registerHelicopterTypes();
