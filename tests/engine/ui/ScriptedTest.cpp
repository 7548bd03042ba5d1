// The pages' controls driven by an input script, as demos and end-to-end runs drive them, and
// the gallery scene: every control present, drawn legibly on a small and a wide screen.
#include <gtest/gtest.h>

#include <set>

#include "UiTestSupport.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace uitest;
using Log = std::vector<std::string>;

namespace {

// Timed input scripts and the shipped gallery scene are run through the whole engine, frame by
// frame. The first test parses a script, plays the events that are due before each frame, then
// checks the control values and the probe's log. The second loads the gallery once per screen
// size, collects the registered component types, and inspects what a single frame draws.
TEST(Scripted, AScriptPressesButtonsAndDragsSliders) {
    ScratchContent content("scripted");
    content.scenes({{"Controls", kControlsScene}});
    UiWorld w(content.path());
    ASSERT_TRUE(w.engine.scenes().loadScene("Controls"));
    auto script = engine::InputScript::parse(R"(
        0.0   pointer down 960 740        # the mouse clicks Play
        0.05  pointer up 960 740
        0.1   pointer down 700 540 0      # a finger drags the volume to the end
        0.15  pointer move 1000 540 0
        0.2   pointer move 1700 540 0
        0.25  pointer up 1700 540 0
        0.3   pointer down 1200 390 1     # another finger picks the high quality
        0.35  pointer up 1200 390 1
    )",
                                             "test script");
    // Thirty frames of 16,667 microseconds make about 0.5 seconds, enough to pass the last event
    // at 0.35.
    for (int i = 0; i < 30; ++i) {
        // Played before the frame, so that events now due are handled in it.
        script.playUntil(w.engine.time().unscaledMicros());
        w.frame();
    }
    const Log& log = probeLog(w.engine);
    // Guards the indexing below. The number of values logged by the drag is not fixed, so only the
    // first two entries and the last are compared.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "play");
    EXPECT_EQ(log[1], "index 7");
    // The drag ends at x 1700, past the slider's end, which clamps to the maximum.
    EXPECT_EQ(w.engine.find("Canvas/Volume")->getComponent<engine::ui::Slider>()->value(), 100.0f);
    EXPECT_TRUE(w.engine.find("Canvas/High")->getComponent<engine::ui::Toggle>()->isOn());
    EXPECT_EQ(log.back(), "name high");
}

TEST(Gallery, HoldsEveryControlLegiblyOnSmallAndWideScreens) {
    for (auto [wd, ht] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        UiWorld w({}, wd, ht);  // the game's own content folder
        ASSERT_TRUE(w.engine.scenes().loadScene("UiGallery"));
        std::set<std::string> types;
        // Types without a registered name yield null and are left out.
        for (auto* c : w.engine.findAll<engine::Component>())
            if (auto* t = engine::TypeRegistry::instance().typeOf(*c)) types.insert(t->name);
        for (const char* need : {"Canvas", "RectTransform", "Text", "Image", "Button", "Slider",
                                 "Toggle", "ToggleGroup", "Dropdown", "GuiSample"})
            EXPECT_TRUE(types.count(need)) << need;

        // Cleared so that the checks see the calls of one frame.
        w.painter.calls.clear();
        w.frame();
        ASSERT_FALSE(w.painter.calls.empty());
        for (const auto& c : w.painter.calls) {
            // Everything on the screen; text no smaller than a phone can read.
            EXPECT_GE(c.r.x, -1.0f) << c.text;
            // One pixel of slack on either side allows for rounding.
            EXPECT_LE(c.r.x + c.r.w, static_cast<float>(wd) + 1) << c.text;
            if (c.isText) {
                // The limit applies to the size handed to the painter; at a canvas scale of 2/3,
                // text needs 27 canvas units to reach 18.
                EXPECT_GE(c.size, 18.0f) << c.text << " at " << wd << "x" << ht;
            }
        }
    }
}

}  // namespace
