// Puts the game into the application: registers every component type the scenes use, adds
// the platform modules the options call for, and the game's sections of the run report.
#pragma once

namespace engine {
class Application;
}

namespace game {

// The game's own command-line switches (the developer's flight panel); before parsing.
void addOptions();

void setUp(engine::Application& app);

}  // namespace game
