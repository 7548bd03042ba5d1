// Registers the scene components of the game state, settings, services and scene flow with
// the scene loader: the ads object, the intro and preloader components and the countdown.
#pragma once

void registerGameStateTypes();
