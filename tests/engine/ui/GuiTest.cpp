// The immediate-mode panel without a GL context: rows are built every GUI pass and injected
// mouse input clicks its buttons.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

using namespace uitest;

namespace {

class Panel : public engine::Component {
  public:
    int clicks = 0, passes = 0;

  protected:
    void onGUI() override {
        ++passes;
        if (engine::gui::button("Reload", 40)) ++clicks;
        engine::gui::label("     Ground height m: 12\n     Height m: 40");
        engine::gui::button("Reload", 40);  // the same caption twice is fine
    }
};

TEST(Gui, ButtonsClickInTheGuiPassOnly) {
    ScratchContent content("gui");
    content.scenes({{"Empty", R"({"objects": []})"}});
    engine::screen::set(1280, 720);
    engine::Engine e(content.path());
    engine::ImGuiLayer layer;
    e.addModule(&layer);
    auto* panel = e.createObject("Panel")->addComponent<Panel>();
    EXPECT_FALSE(engine::gui::button("outside", 20)) << "no pass, no button";

    for (int i = 0; i < 3; ++i) e.runFrame(kFrame);  // the panel takes its size
    EXPECT_GT(layer.lastTriangleCount(), 0);
    EXPECT_FALSE(layer.drawing()) << "no GL context here";

    // The first row sits at the panel's top-left (10 + padding) and is 40 high.
    const engine::Vec2 onButton{100, 720 - 45};
    mouseMove(onButton);
    e.runFrame(kFrame);
    mouseDown(onButton);
    mouseUp(onButton);  // together in one frame: still a click
    for (int i = 0; i < 3; ++i) e.runFrame(kFrame);
    EXPECT_EQ(panel->clicks, 1);

    // A page button under the panel does not hear presses that land on the panel.
    engine::ui::EventSystem events;
    e.addModule(&events);
    engine::Object* canvas = e.createObject("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    engine::Object* under = e.createObject("Under");
    under->transform().setParent(&canvas->transform(), false);
    under->addComponent<engine::ui::RectTransform>()->stretch();
    int pageClicks = 0;
    under->addComponent<engine::ui::Button>()->onClick.addListener([&] { ++pageClicks; });
    mouseDown(onButton);
    e.runFrame(kFrame);
    mouseUp(onButton);
    for (int i = 0; i < 3; ++i) e.runFrame(kFrame);
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(pageClicks, 0);

    const engine::Vec2 offPanel{1000, 100};
    mouseMove(offPanel);
    mouseDown(offPanel);
    mouseUp(offPanel);
    for (int i = 0; i < 3; ++i) e.runFrame(kFrame);
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(pageClicks, 1) << "off the panel, the page takes the press";
    EXPECT_EQ(panel->passes, 14);
    e.removeModule(&events);
    e.removeModule(&layer);
}

}  // namespace
