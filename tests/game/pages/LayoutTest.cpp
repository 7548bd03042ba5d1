// Every page of the shipped menu and world scenes laid out at the screen sizes players have,
// from a small landscape window to a large phone: no control past the screen's free area and no
// two neighbouring controls overlapping; and the same with the corner that the metrics readout
// keeps for itself.
#include "PagesTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "game/cameras/CameraTypes.h"
#include "game/sandbox/SandboxProbe.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldMeshes.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageLayout.h"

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
    box("Label", card, {10, 10}, {100, 40});   // inside its card: fine
    box("Value", card, {10, 10}, {100, 40});   // the same place as its neighbour: held
    box("Badge", card, {90, 30}, {100, 40});   // half over Label and Value
    box("Button", &p->object(), {250, 150}, {200, 100});  // half over Card
    box("Tab", &p->object(), {900, 450}, {200, 100});     // past the screen's corner
    box("Under", &p->object(), {850, 20}, {100, 100});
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
