// Registers the scene flow's component types for scene files: world-part streaming (the world
// manager and its parts) and the intro, pre-loader and intro video. Called once at start-up
// (idempotent).
#pragma once

void registerStreamingTypes();
void registerSceneFlowTypes();
