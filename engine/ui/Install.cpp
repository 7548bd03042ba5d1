/*
 * Creates the event system, the GUI layer and, when the overlay is compiled in, its painter, and
 * owns them here while the engine is given plain pointers. Each is created only if its pointer is
 * empty, so a repeated install makes no second copy. Removal runs in the reverse order.
 */
#include "engine/ui/Install.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/Registration.h"

#ifdef WINGSUIT_UI_OVERLAY
#include "engine/render/Overlay2D.h"
#include "engine/ui/Overlay2DPainter.h"
#endif

namespace engine::ui {
namespace {
std::unique_ptr<EventSystem> gEvents;
std::unique_ptr<ImGuiLayer> gGui;
#ifdef WINGSUIT_UI_OVERLAY
std::unique_ptr<Overlay2DPainter> gPainter;
int gDrawCallback = 0;
#endif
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
#ifdef WINGSUIT_UI_OVERLAY
    // The overlay asks for its draw calls just before it draws, whatever the module order.
    if (!gPainter) {
        gPainter = std::make_unique<Overlay2DPainter>();
        gDrawCallback =
            Overlay2D::instance().addDrawCallback([] { EventSystem::paintAll(*gPainter); });
    }
#endif
}

void uninstall(Engine& engine) {
#ifdef WINGSUIT_UI_OVERLAY
    // The callback uses gPainter, so it is removed before the painter is destroyed.
    if (gDrawCallback) Overlay2D::instance().removeDrawCallback(gDrawCallback);
    gDrawCallback = 0;
    gPainter.reset();
#endif
    // Modules leave the engine before their owners free them, so it is not left with dangling
    // pointers.
    if (gGui) engine.removeModule(gGui.get());
    if (gEvents) engine.removeModule(gEvents.get());
    gGui.reset();
    gEvents.reset();
}

}  // namespace engine::ui
