#include "game/GameSetup.h"

#include <optional>

#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreLifecycle.h"
#include "engine/ui/Install.h"
#include "game/cameras/CameraTypes.h"
#include "game/flight/AviatorGUI.h"
#include "game/flight/AviatorManager.h"
#include "game/flight/FlightTrackRecorder.h"
#include "game/flight/FlightTypes.h"
#include "game/flight/GhostFlyer.h"
#include "game/input/SteeringTypes.h"
#include "game/sandbox/SandboxProbe.h"
#include "game/scenes/IntroLoader.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/settings/Device.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"
#include "game/state/GameStateTypes.h"
#include "game/ui/FlightPlot.h"
#include "game/ui/FlightReplay.h"
#include "game/ui/GhostGapLabel.h"
#include "game/ui/PageTypes.h"
#include "game/ui/PhotoMode.h"
#include "game/world/Autopilot.h"
#include "game/world/FlightRecorder.h"
#include "game/world/PilotController.h"
#include "game/world/SharedTerrain.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldMeshes.h"
#include "game/world/WorldTypes.h"

namespace game {

namespace {
std::unique_ptr<engine::PhysicsWorld> gPhysics;
std::optional<engine::PhysicsWorld::Stats> gPhysicsStats;  // kept for the report at exit
// The stored picture quality renders from the first frame, so the settings page shows what
// the player sees. A --quality option (tests, benchmarks) wins for the run: the page shows it,
// the store keeps the player's choice.
void applyQualityAtLaunch(const std::string& option) {
    GameSettings& s = GameSettings::instance();
    if (option == "Low") s.quality = static_cast<int>(Quality::Low);
    if (option == "Medium") s.quality = static_cast<int>(Quality::Medium);
    if (option == "High") s.quality = static_cast<int>(Quality::High);
    GameSettings::applyRenderQuality(s.currentQuality());
}

// The project's input settings: mouse movement into the named steering axes, so the
// keys-and-mouse control type steers by mouse as well as by keys.
void bindMouseSteering(const engine::JsonAsset& settings) {
    engine::Input::clearMouseSteering();
    const auto input = settings.json.find("input");
    if (input == settings.json.end() || !input->contains("mouseSteering")) return;
    const nlohmann::json& axes = (*input)["mouseSteering"];
    if (!axes.is_object()) {
        engine::log::error(settings.file + ": input.mouseSteering must be an object of axes");
        return;
    }
    for (const auto& item : axes.items()) {
        // Named, not a structured binding: the lambda below uses it (older clang cannot).
        const std::string& axis = item.key();
        const nlohmann::json& b = item.value();
        engine::Input::MouseSteering m;
        bool ok = b.is_object();
        auto number = [&](const char* key, float fallback) {
            const auto it = ok ? b.find(key) : b.end();
            if (it == b.end()) return fallback;
            if (!it->is_number()) ok = false;
            return it->is_number() ? it->get<float>() : fallback;
        };
        const auto mouse = ok ? b.find("mouse") : b.end();
        ok = ok && mouse != b.end() && (*mouse == "x" || *mouse == "y");
        m.fullDeflection = number("fullDeflection", m.fullDeflection);
        m.recentrePerSecond = number("recentrePerSecond", m.recentrePerSecond);
        if (!ok || m.fullDeflection <= 0 || m.recentrePerSecond < 0) {
            engine::log::error(settings.file + ": input.mouseSteering." + axis +
                               " needs \"mouse\": \"x\" or \"y\", a positive "
                               "\"fullDeflection\" and a \"recentrePerSecond\" of 0 or more; "
                               "not bound");
            continue;
        }
        m.mouseAxis = mouse->get<std::string>()[0];
        engine::Input::bindMouseSteering(axis, m);
    }
}

}  // namespace

void addOptions() {
    engine::setCommandLineDescription("Wingsuit: a wingsuit-flying game");
    engine::addCommandLineFlag("--debug-panel",
                               "show the developer's flight panel (F2 toggles it)");
    engine::addCommandLineFlag("--autopilot", "a built-in pilot flies the aviator");
    engine::addCommandLineFlag("--tilt-sensor",
                               "play as a phone with a tilt sensor (the tilt comes from "
                               "--input-script's tilt lines), so TILT can be chosen");
    engine::addCommandLineNumber("--flights",
                                 "with --autopilot: fly N flights back to back (each restarted "
                                 "from its end page), then quit");
}

void setUp(engine::Application& app) {
    // A world started directly (--scene) waits for its terrain the most: it is begun on worker
    // threads before anything else starts.
    app.addSetup([](engine::Application& a) {
        if (!a.options().scene.empty())
            world::prefetchWorldsOfScene(a.engine().resources(), a.options().scene);
    });
    // The physics world runs in every mode (also --no-render); its layer pairs come from the
    // project settings ("physics").
    app.addSetup([](engine::Application& a) {
        gPhysics = std::make_unique<engine::PhysicsWorld>(a.engine());
        if (auto settings = a.engine().resources().load<engine::JsonAsset>("ProjectSettings")) {
            if (settings->json.contains("physics")) gPhysics->configure(settings->json["physics"]);
            bindMouseSteering(*settings);
        }
        // Blob shadows (the aviator's) land on the terrain's collider straight below.
        engine::BlobShadow::setGroundProbe(
            [](const engine::Vec3& from, engine::Vec3& point, engine::Vec3& normal) {
                engine::RaycastHit hit;
                if (!engine::physics::raycast(from, {0, -1, 0}, 2000.0f,
                                              engine::layers::getMask({"Terrain"}), hit))
                    return false;
                point = hit.point;
                normal = hit.normal;
                return true;
            });
    });
    app.addShutdown([](engine::Application&) {
        if (gPhysics) gPhysicsStats = gPhysics->stats();
        gPhysics.reset();
    });
    app.addReportSection([](nlohmann::json& r) {
        if (!gPhysicsStats) return;
        const auto& s = *gPhysicsStats;
        r["physics"] = {{"steps", s.steps},
                        {"bodies", s.bodies},
                        {"colliders", s.colliders},
                        {"meanStepMs", s.steps ? s.totalStepMs / double(s.steps) : 0.0},
                        {"maxStepMs", s.maxStepMs}};
    });
    sandbox::registerTypes();
    registerStreamingTypes();
    registerFlightTypes();
    registerSteeringTypes();
    // Platform services: input (with the --input-script replay), audio (silent without a
    // sound device), the settings store in the data folder (flushed on quit and when the app
    // goes to the background), analytics and the interstitial-ad service.
    app.addSetup([](engine::Application& a) {
        if (a.options().flag("--tilt-sensor")) device::overrideTiltSensors(true);
        engine::installInput(a.engine(), a.options().inputScript);
        engine::installAudio(a.engine());
        // The sounds are decoded on a worker while the rest starts, not when a scene needs them.
        engine::AudioClip::prefetchFolder(a.engine().resources(), "Audio");
        engine::SettingsStore::instance().open(a.options().dataDir);
        engine::flushWhenBackgrounded(engine::SettingsStore::instance());
        engine::Analytics::open(a.options().dataDir);
    });
    // The terrain of the worlds about to be seen is made on worker threads from here on, while
    // the window, the renderer and the rest start: a world started directly, or, on the road
    // through the intro, the menu's backdrop and the selected world (ready by the time the
    // intro ends). The selected world needs the settings store, open by now; a world started
    // directly is begun first of all (see the top of setUp).
    app.addSetup([](engine::Application& a) {
        auto& res = a.engine().resources();
        if (!a.options().scene.empty()) return;
        world::prefetchWorldsOfScene(res, nameOf(GameSettings::instance().currentGameWorldType()));
        world::prefetchWorldsOfScene(res, "Menu");
    });
    // Rendering: the window or offscreen frame (not with --no-render), screenshots.
    engine::addRendering(app);
    // The sun's shadows fall around the aviator and what it skims past: the aviator (about 4.5
    // units), rocks and crates within about nine of its lengths cast them.
    app.addSetup([](engine::Application&) {
        constexpr float kShadowReach = 40.0f;  // units
        if (engine::Renderer* r = engine::Renderer::current()) r->setShadowReach(kShadowReach);
    });
    app.addSetup([](engine::Application& a) { applyQualityAtLaunch(a.options().quality); });
    // The user interface: pointer events on the pages' controls, the developer panel.
    app.addSetup([](engine::Application& a) { engine::ui::install(a.engine()); });
    app.addShutdown([](engine::Application& a) { engine::ui::uninstall(a.engine()); });
    // The interstitial page draws over the pages, so its service comes after the UI.
    // Offline there is no ad network: no interstitial is ever ready unless --test-ads asks for
    // the built-in test page.
    app.addSetup([](engine::Application& a) {
        engine::AdService::setTestAds(a.options().testAds);
        engine::installAdService(a.engine());
    });
    app.addShutdown([](engine::Application& a) {
        engine::SettingsStore::instance().flush();
        engine::uninstallAdService(a.engine());
        engine::uninstallAudio(a.engine());
        engine::uninstallInput(a.engine());
    });
    registerGameStateTypes();
    // Quitting the game banks the flight it leaves (the score sum flushes itself).
    app.addShutdown([](engine::Application&) { GameManager::instance().GetScoreSum(); });
    registerWorldTypes();
    registerCameraTypes();
    registerPageTypes();
    registerHelicopterTypes();
    addPageReport(app);
    app.addSetup([](engine::Application& a) { world::addWorldMeshes(a.engine().resources()); });
    // The developer's flight panel: F2 shows and hides it in every world, --debug-panel starts
    // with it shown.
    app.addSetup([](engine::Application& a) {
        engine::Object* o = a.engine().createObject("AviatorGUISwitch");
        a.engine().keepAcrossLoads(o);
        o->addComponent<AviatorGUISwitch>()->shown = a.options().flag("--debug-panel");
    });
    app.addReportSection([](nlohmann::json& r) {
        const AviatorGUI* p = AviatorGUI::lastShown;
        if (!p) return;
        nlohmann::json buttons = nlohmann::json::object();
        for (const auto& b : p->lastButtons()) buttons[b.caption] = {b.x, b.y, b.width, b.height};
        r["debugPanel"] = {{"shown", p->isActiveAndEnabled()},
                           {"rows", p->lastRows()},
                           {"buttons", buttons},
                           {"suitNumber", p->suitNumber},
                           {"suits", p->suits.size()}};
    });
    app.addReportSection([](nlohmann::json& r) {
        const auto& h = HelicopterRide::last;
        if (!h.present) return;
        nlohmann::json j = {{"takeOffs", h.takeOffs},           {"landings", h.landings},
                            {"maxDistance", h.maxDistance},     {"atStart", h.atStart},
                            {"cameraAtStart", h.cameraAtStart}, {"pickerShown", h.pickerShown}};
        if (engine::Engine::exists())
            if (auto m = engine::Engine::current().resources().load<engine::Material>(
                    "Materials/HelicopterBody")) {
                const engine::Color c = m->color("_Color");
                j["bodyColor"] = {c.x, c.y, c.z, c.w};
            }
        r["helipad"] = j;
    });
    // --autopilot: the demo pilot lives for the whole run and flies whatever aviator the
    // current world has, through the player's own controls.
    app.addSetup([](engine::Application& a) {
        if (!a.options().flag("--autopilot")) return;
        engine::Object* pilot = a.engine().createObject("Autopilot");
        a.engine().keepAcrossLoads(pilot);
        pilot->addComponent<Autopilot>();
    });
    app.addReportSection([](nlohmann::json& r) {
        if (auto* f = FlightRecorder::last) r["flight"] = f->report();
    });
    app.addReportSection([](nlohmann::json& r) {
        if (const FlightPlot* p = FlightPlot::last.get()) r["endPage"] = p->report();
    });
    app.addReportSection([](nlohmann::json& r) {
        if (const PhotoMode* p = PhotoMode::last.get()) r["photo"] = p->report();
    });
    app.addReportSection([](nlohmann::json& r) {
        if (const FlightTrackRecorder* t = FlightTrackRecorder::last.get())
            r["flightTrack"] = t->report();
        if (const GhostFlyer* g = GhostFlyer::current.get()) {
            r["ghost"] = g->report();
            if (const GhostGapLabel* l = GhostGapLabel::last.get())
                r["ghost"]["label"] = l->shown() ? l->text() : std::string();
        }
        if (const FlightReplay* p = FlightReplay::last.get()) r["replay"] = p->report();
    });
    app.addReportSection([](nlohmann::json& r) {
        const auto& s = AviatorManager::record;
        if (!s.present) return;
        r["steering"] = {{"boostRequests", s.boostRequests},
                         {"boostPeak", s.boostPeak},
                         {"parachuteOpenedAt", s.parachuteOpenedAt},
                         {"headingLeft", s.headingLeft},
                         {"headingRight", s.headingRight}};
    });
    app.addReportSection([](nlohmann::json& r) {
        const auto& i = IntroRecord::last;
        if (!i.present) return;
        r["intro"] = {
            {"firstFrameMs", i.firstFrameMs}, {"frameCount", i.frameCount}, {"frame", i.frame},
            {"endedAt", i.endedAt},           {"skipped", i.skipped},       {"failed", i.failed}};
    });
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
