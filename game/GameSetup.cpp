#include "game/GameSetup.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "game/flight/FlightTypes.h"
#include "game/sandbox/SandboxProbe.h"
#include "game/scenes/WorldManagerScript.h"

namespace game {

void setUp(engine::Application& app) {
    sandbox::registerTypes();
    registerStreamingTypes();
    registerFlightTypes();
    app.addReportSection([](nlohmann::json& r) {
        if (auto* p = sandbox::SandboxProbe::last) {
            r["sandbox"] = {{"awakes", p->awakes},
                            {"starts", p->starts},
                            {"updates", p->updates},
                            {"lateUpdates", p->lateUpdates},
                            {"fixedUpdates", p->fixedUpdates},
                            {"ticks", p->ticks},
                            {"framesWaited", p->framesWaited},
                            {"stepsWaited", p->stepsWaited},
                            {"endOfFrames", p->endOfFrames},
                            {"invokes", p->invokes}};
        }
    });
}

}  // namespace game
