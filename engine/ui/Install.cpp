#include "engine/ui/Install.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/Registration.h"

namespace engine::ui {
namespace {
std::unique_ptr<EventSystem> gEvents;
std::unique_ptr<ImGuiLayer> gGui;
}  // namespace

void install(Engine& engine) {
    registerTypes();
    if (!gEvents) {
        gEvents = std::make_unique<EventSystem>();
        engine.addModule(gEvents.get());
    }
    if (!gGui) {
        gGui = std::make_unique<ImGuiLayer>();
        engine.addModule(gGui.get());
    }
}

void uninstall(Engine& engine) {
    if (gGui) engine.removeModule(gGui.get());
    if (gEvents) engine.removeModule(gEvents.get());
    gGui.reset();
    gEvents.reset();
}

}  // namespace engine::ui
