// Registers the services' component types for scene files: the ads object and its test
// button. Called once at start-up (idempotent).
#pragma once

void registerServiceTypes();
