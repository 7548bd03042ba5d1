/*
 * Makes the UI's component types known to the engine and writes the UI's part of the run report.
 * The two functions are independent: one runs through the registerType calls, bases ahead of the
 * types built on them, and the other installs a callback that reads the page engine's shared state
 * each time the report calls it.
 */
#include "game/ui/PageTypes.h"

#include "game/flight/FlightTypes.h"
#include "game/state/GameStateTypes.h"
#include "game/world/WorldTypes.h"

#include "engine/app/Application.h"
#include "engine/core/Screen.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/ComfortPanel.h"
#include "game/ui/CustomizePageScript.h"
#include "game/ui/EndGamePageScript.h"
#include "game/ui/FlightPlot.h"
#include "game/ui/FlightReplay.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/GradientTool.h"
#include "game/ui/KeysPanel.h"
#include "game/ui/LoadingAnimationControllerScript.h"
#include "game/ui/LoadingPageScript.h"
#include "game/ui/MainMenuController.h"
#include "game/ui/MenuBackdropCamera.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/MenuWorldPlate.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/PageLayout.h"
#include "game/ui/PhotoMode.h"
#include "game/ui/SensitivitySliderScript.h"
#include "game/ui/SettingsPageScript.h"
#include "game/ui/SettingsReport.h"
#include "game/ui/SoundEffects.h"
#include "game/ui/SpeedFallowScript.h"
#include "game/ui/SuitControllerScript.h"
#include "game/ui/SuitPreviewFigure.h"
#include "game/ui/TiltCalibration.h"
#include "game/ui/TiltPanel.h"
#include "game/ui/VelkorSoundEffects.h"
#include "game/ui/WindSound.h"
#include "game/ui/WorldControllerScript.h"
#include "game/ui/WorldPageScript.h"

// When adding a type, place it after the type it inherits operations from; moving a base below its
// derived types breaks that order.
void registerPageTypes() {
    registerGameStateTypes();          // the result lists and score labels on the pages
    registerSuitTypes();               // the suit the suit page dresses
    registerHelicopterTypes();         // the menu's way to the helipad, and the helipad's own
    AbstractUIScript::registerType();  // first: the pages inherit its operations
    SoundEffects::registerType();
    // A separate class from the global SoundEffects above; only the namespace tells them apart, so
    // both calls are needed.
    Velkor::SoundEffects::registerType();
    WindSound::registerType();
    GradientTool::registerType();
    Colors::registerType();
    PageEngineScript::registerType();
    MainMenuController::registerType();
    GameMenuController::registerType();
    MenuPageScript::registerType();
    WorldPageScript::registerType();
    CustomizePageScript::registerType();
    SliderUIScript::registerType();  // the slider family, bases first
    SliderToggleUIScript::registerType();
    MusicSliderScript::registerType();
    SoundSliderScript::registerType();
    VolumeSliderScript::registerType();
    SensitivitySliderScript::registerType();
    musicsliderListener::registerType();
    SettingsPageScript::registerType();
    ComfortPanel::registerType();
    KeysPanel::registerType();
    TiltPanel::registerType();
    TiltCalibration::registerType();
    FlightPlot::registerType();
    PhotoMode::registerType();
    FlightReplay::registerType();
    LoadingPageScript::registerType();
    LoadingAnimationControllerScript::registerType();
    EndGamePageScript::registerType();
    GameUIScript::registerType();
    SpeedFallowScript::registerType();
    MenuBackdropCamera::registerType();
    WorldControllerScript::registerType();
    SuitControllerScript::registerType();
    SuitPreviewFigure::registerType();
    MenuWorldPlate::registerType();
}

// The callback captures nothing and asks for the page engine afresh on each run, so it follows
// scene changes and keeps no pointer to a page that may be gone.
void addPageReport(engine::Application& app) {
    app.addReportSection([](nlohmann::json& r) {
        // Without a page engine the report has no "page" or "layout" key, but the history and
        // settings below are still written.
        if (PageEngineScript* e = PageEngineScript::last()) {
            const std::string page = e->currentPageType();
            if (!page.empty()) r["page"] = page;
            // Layout is measured only for a visible page. layoutFaults skips inactive objects, so
            // a hidden page would give an empty list that reads like a good layout. The current
            // page can be hidden: photo mode switches its object off without changing the current
            // page.
            if (AbstractUIScript* p = e->currentPage.get(); p && p->isVisible()) {
                const engine::screen::Insets in = engine::screen::insets();
                // The insets go out in the order left, bottom, right, top, which readers of the
                // report must follow.
                r["layout"] = {{"insets", {in.left, in.bottom, in.right, in.top}},
                               {"faults", layoutFaults(*p)}};
            }
        }
        // The history is static, so it needs no live page engine.
        r["pageHistory"] = PageEngineScript::history();
        r["settings"] = settingsReport();
    });
}
