// Registers the game state's component types for scene files (the countdown, the result lists
// and the score label), after the services' and the scene flow's that its scenes hold.
#pragma once

void registerGameStateTypes();
