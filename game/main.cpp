// The wingsuit executable: the game, the demo flight and the test harness in one.
#include <iostream>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    game::addOptions();
    auto options = engine::parseCommandLine(argc, argv, error, help);
    if (!options) {
        if (help) return 0;
        std::cerr << "wingsuit: " << error << "\n";
        return 2;
    }
    engine::Application app(std::move(*options));
    game::setUp(app);
    return app.run();
}
