// Every page of the shipped menu and world scenes laid out at the screen sizes players have,
// from a small landscape window to a large phone: no control past the screen's free area and no
// two neighbouring controls overlapping; and the same with the corner that the metrics readout
// keeps for itself.
#include <functional>

#include "PagesTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "game/cameras/CameraTypes.h"
#include "game/sandbox/SandboxProbe.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/state/GameManager.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/ComfortPanel.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/KeysPanel.h"
#include "game/ui/PageLayout.h"
#include "game/ui/SettingsPageScript.h"
#include "game/ui/SpeedFallowScript.h"
#include "game/ui/TiltCalibration.h"
#include "game/ui/TiltPanel.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldMeshes.h"
#include "game/world/WorldTypes.h"

namespace {

class Layout : public pagestest::Fresh {
  protected:
    // The scene's canvases: the whole scene is loaded, as the game loads it.
    std::vector<engine::Object*> canvasesOf(const std::string& scene) {
        std::vector<engine::Object*> out;
        engine::registerRenderTypes();
        engine::registerAudioTypes();
        engine::PhysicsWorld::registerTypes();
        sandbox::registerTypes();
        registerStreamingTypes();
        registerWorldTypes();
        registerCameraTypes();
        world::addWorldMeshes(e->resources());
        // The project's layers, as the binary defines them.
        auto project = e->resources().require<engine::JsonAsset>("ProjectSettings");
        for (const auto& [index, name] : project->json["layers"].items())
            engine::layers::define(std::stoi(index), name.get<std::string>());
        if (!e->scenes().loadScene(scene)) return out;
        frame();
        for (engine::ui::Canvas* c : engine::ui::Canvas::roots()) out.push_back(&c->object());
        return out;
    }
};

struct Size {
    int w, h;
};
const Size kSizes[] = {{800, 360},   {800, 600},   {1024, 768},  {1100, 400},  {1280, 720},
                       {1440, 1080}, {1920, 1080}, {2400, 1080}, {2560, 1080}, {3200, 1440}};

TEST_F(Layout, EveryPageOfTheMenuAndTheWorldFitsFrom800x360To3200x1440) {
    for (const char* scene : {"Menu", "Mountains"}) {
        const auto canvases = canvasesOf(scene);
        ASSERT_FALSE(canvases.empty()) << scene;
        std::vector<AbstractUIScript*> pages;
        for (engine::Object* c : canvases)
            for (AbstractUIScript* p : c->getComponentsInChildren<AbstractUIScript>(true))
                pages.push_back(p);
        ASSERT_GE(pages.size(), 4u) << scene;
        for (AbstractUIScript* page : pages) {
            for (AbstractUIScript* other : pages) other->object().setActive(other == page);
            frame();
            // With the readout's corner kept free: a column at the right, a strip at the top.
            const engine::screen::Insets keep[] = {{}, {0, 0, 420, 0}, {0, 0, 0, 120}};
            for (const Size s : kSizes)
                for (const auto& in : keep) {
                    engine::screen::set(s.w, s.h);
                    engine::screen::setInsets(in);
                    const auto faults = layoutFaults(*page);
                    EXPECT_TRUE(faults.empty())
                        << scene << " " << page->object().name() << " at " << s.w << "x" << s.h
                        << " (insets right " << in.right << ", top " << in.top
                        << "): " << testing::PrintToString(faults);
                }
            engine::screen::setInsets({});
        }
    }
}

// Every fault of `page` at every size, with and without the readout's corner kept free.
std::vector<std::string> faultsAtEverySize(const AbstractUIScript& page, const std::string& what) {
    std::vector<std::string> all;
    const engine::screen::Insets keep[] = {{}, {0, 0, 420, 0}, {0, 0, 0, 120}};
    for (const Size s : kSizes)
        for (const auto& in : keep) {
            engine::screen::set(s.w, s.h);
            engine::screen::setInsets(in);
            for (const std::string& f : layoutFaults(page))
                all.push_back(what + " at " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                              " (insets right " + std::to_string(in.right) + ", top " +
                              std::to_string(in.top) + "): " + f);
        }
    engine::screen::setInsets({});
    return all;
}

// The settings page and the pause page as a player sees them, shown as the game shows them (so
// with the switches and buttons that code adds: the ghost switch, TILT, COMFORT, KEYS, PHOTO,
// RECENTRE), and with each of their panels open in turn.
TEST_F(Layout, TheSettingsAndPausePagesAndEachOfTheirPanelsFitAtEverySize) {
    for (const char* scene : {"Menu", "Mountains"}) {
        const auto canvases = canvasesOf(scene);
        ASSERT_FALSE(canvases.empty()) << scene;
        SettingsPageScript* page = nullptr;
        for (engine::Object* c : canvases)
            for (AbstractUIScript* p : c->getComponentsInChildren<AbstractUIScript>(true)) {
                if (auto* s = dynamic_cast<SettingsPageScript*>(p)) page = s;
                p->object().setActive(false);
            }
        ASSERT_NE(page, nullptr) << scene;
        page->show();
        frame();
        if (auto* c = page->getComponent<TiltCalibration>(); c && c->isOpen()) c->keepStandard();
        frame();
        const std::string name = std::string(scene) + " " + page->object().name();
        std::vector<std::string> faults = faultsAtEverySize(*page, name);
        auto* tilt = page->getComponent<TiltPanel>();
        auto* comfort = page->getComponent<ComfortPanel>();
        auto* keys = page->getComponent<KeysPanel>();
        auto* calibration = page->getComponent<TiltCalibration>();
        ASSERT_TRUE(tilt && comfort && keys && calibration) << name;
        const std::pair<const char*, std::function<void(bool)>> panels[] = {
            {"TILT", [&](bool o) { o ? tilt->open() : tilt->close(); }},
            {"COMFORT", [&](bool o) { o ? comfort->open() : comfort->close(); }},
            {"KEYS", [&](bool o) { o ? keys->open() : keys->close(); }},
            {"calibration", [&](bool o) { o ? calibration->open() : calibration->keepStandard(); }},
        };
        for (const auto& [label, openIt] : panels) {
            openIt(true);
            frame();
            for (const std::string& f : faultsAtEverySize(*page, name + " with " + label))
                faults.push_back(f);
            openIt(false);
            frame();
        }
        EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
    }
}

// In the BUTTONS control type the speed label, riding anywhere in its box, is never drawn over
// an on-screen steering button.
TEST_F(Layout, TheSpeedLabelNeverCoversTheSteeringButtons) {
    const auto canvases = canvasesOf("Mountains");
    GameUIScript* hud = nullptr;
    for (engine::Object* c : canvases)
        for (AbstractUIScript* p : c->getComponentsInChildren<AbstractUIScript>(true)) {
            if (auto* h = dynamic_cast<GameUIScript*>(p)) hud = h;
            p->object().setActive(false);
        }
    ASSERT_TRUE(hud && hud->uiControllerButtons && hud->speedTransform);
    hud->object().setActive(true);
    hud->showUIButtons();
    auto* marker = hud->speedTransform->object().getComponent<engine::ui::RectTransform>();
    ASSERT_NE(marker, nullptr);
    SpeedFallowScript box;
    for (const Size s : kSizes) {
        engine::screen::set(s.w, s.h);
        box.setBox(static_cast<float>(s.w), static_cast<float>(s.h));
        for (float x : {box.screenWidthMin, box.screenWidthMax})
            for (float y : {box.screenHeightMin, box.screenHeightMax}) {
                GameManager::playerUIPosition = {x, y, 0};
                frame();
                const engine::ui::Rect m = marker->screenRect();
                for (engine::Transform* t : hud->uiControllerButtons->transform().children()) {
                    const auto* rt = t->object().getComponent<engine::ui::RectTransform>();
                    if (!rt || !t->object().activeInHierarchy()) continue;
                    const engine::ui::Rect b = rt->screenRect();
                    const bool covers =
                        m.x < b.x + b.w && b.x < m.x + m.w && m.y < b.y + b.h && b.y < m.y + m.h;
                    EXPECT_FALSE(covers) << t->object().name() << " at " << s.w << "x" << s.h
                                         << " with the label riding at " << x << ", " << y;
                }
            }
    }
}

TEST_F(Layout, OverlapsAndOverhangsAreFound) {
    engine::screen::set(1000, 500);
    engine::Object* canvas = child("Canvas");
    canvas->addComponent<engine::ui::Canvas>()->referenceResolution = {1000, 500};
    auto* p = page<AbstractUIScript>("Page", canvas, true);
    auto box = [&](const char* name, engine::Object* parent, engine::Vec2 pos, engine::Vec2 size) {
        engine::Object* o = child(name, parent);
        auto* rt = o->addComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->addComponent<engine::ui::Image>();
        return o;
    };
    engine::Object* card = box("Card", &p->object(), {10, 10}, {300, 200});
    box("Label", card, {10, 10}, {100, 40});              // inside its card: fine
    box("Value", card, {10, 10}, {100, 40});              // the same place as its neighbour: held
    box("Badge", card, {90, 30}, {100, 40});              // half over Label and Value
    box("Button", &p->object(), {250, 150}, {200, 100});  // half over Card
    box("Tab", &p->object(), {900, 450}, {200, 100});     // past the screen's corner
    box("Under", &p->object(), {850, 20}, {100, 100});
    // A drawing made of parts: the parts lie over each other by design.
    engine::Object* gauge = box("Gauge", &p->object(), {400, 300}, {100, 100});
    gauge->addComponent<LayoutFigure>();
    box("Cross bar", gauge, {10, 45}, {80, 10});
    box("Cross post", gauge, {45, 10}, {10, 80});
    frame();
    const std::vector<std::string> want = {"'Label' overlaps 'Badge'", "'Value' overlaps 'Badge'",
                                           "'Card' overlaps 'Button'",
                                           "'Tab' reaches past the screen"};
    auto faults = layoutFaults(*p);
    std::sort(faults.begin(), faults.end());
    auto sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(faults, sorted);
    // A corner kept free: what lies there overhangs the free area.
    engine::screen::setInsets({0, 0, 350, 0});
    faults = layoutFaults(*p);
    EXPECT_NE(std::find(faults.begin(), faults.end(), "'Under' reaches past the screen"),
              faults.end())
        << testing::PrintToString(faults);
    engine::screen::setInsets({});
}

}  // namespace
