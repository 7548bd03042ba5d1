// The controls' values: clamping and rounding, the rule that an event fires only on a real
// change, toggle groups and drop-down indices.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace uitest;
using engine::ui::Dropdown;
using engine::ui::Slider;
using engine::ui::Toggle;
using engine::ui::ToggleGroup;
using Log = std::vector<std::string>;

namespace {

struct Controls : ::testing::Test {
    Controls() {
        content.scenes({{"Controls", kControlsScene}});
        EXPECT_TRUE(w.engine.scenes().loadScene("Controls"));
        slider = w.engine.find("Canvas/Volume")->getComponent<Slider>();
        low = w.engine.find("Canvas/Low")->getComponent<Toggle>();
        high = w.engine.find("Canvas/High")->getComponent<Toggle>();
        list = w.engine.find("Canvas/List")->getComponent<Dropdown>();
        log = &probeLog(w.engine);
    }
    ScratchContent content{"controls"};
    UiWorld w{content.path()};
    Slider* slider = nullptr;
    Toggle *low = nullptr, *high = nullptr;
    Dropdown* list = nullptr;
    Log* log = nullptr;
};

TEST_F(Controls, AnAuthoredValueOutsideTheRangeIsClampedSilently) {
    EXPECT_EQ(slider->value(), 100.0f);
    EXPECT_TRUE(log->empty());
}

struct SliderCase {
    float min, max;
    bool whole;
    float start, set, expect;
    bool fires;
};

TEST_F(Controls, SliderClampsRoundsAndFiresOnlyOnChange) {
    const SliderCase cases[] = {
        {0, 1, false, 0.5f, 1.7f, 1.0f, true},    // above the range
        {0, 1, false, 0.5f, -3.0f, 0.0f, true},   // below the range
        {0, 1, false, 1.0f, 5.0f, 1.0f, false},   // clamps to what it already is
        {0, 100, true, 40, 42.7f, 43, true},      // whole numbers round
        {0, 100, true, 43, 42.6f, 43, false},     // rounds to the same value
        {0.5f, 2, false, 1, 1.25f, 1.25f, true},  // an offset range
        {0, 100, false, 10, 10, 10, false},       // the same value
    };
    for (const SliderCase& c : cases) {
        slider->setMinValue(c.min);
        slider->setMaxValue(c.max);
        slider->setWholeNumbers(c.whole);
        slider->setValueWithoutNotify(c.start);
        log->clear();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expect) << c.set << " in " << c.min << ".." << c.max;
        EXPECT_EQ(log->size(), c.fires ? 1u : 0u) << c.set << " in " << c.min << ".." << c.max;
    }
}

TEST_F(Controls, SetWithoutNotifyAndRangeChanges) {
    slider->setValueWithoutNotify(30);
    EXPECT_EQ(slider->value(), 30.0f);
    EXPECT_TRUE(log->empty());
    slider->setMaxValue(20);  // the value no longer fits: it follows, and says so
    EXPECT_EQ(slider->value(), 20.0f);
    EXPECT_EQ(*log, (Log{"value 20.000000"}));
    slider->setNormalizedValue(0.5f);
    EXPECT_EQ(slider->value(), 10.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

TEST_F(Controls, ToggleFiresOnlyOnChange) {
    low->setIsOn(true);  // already on
    EXPECT_TRUE(log->empty());
    high->setIsOnWithoutNotify(false);
    EXPECT_TRUE(log->empty());
}

TEST_F(Controls, ToggleGroupKeepsOneOnAndTellsTheOneSwitchedOff) {
    high->setIsOn(true);
    EXPECT_TRUE(high->isOn());
    EXPECT_FALSE(low->isOn());
    EXPECT_EQ(*log, (Log{"flag off", "name high"})) << "the toggle switched off hears it first";

    log->clear();
    high->setIsOn(false);  // the only one on, and the group does not allow none
    EXPECT_TRUE(high->isOn());
    EXPECT_TRUE(log->empty());

    auto* group = w.engine.find("Canvas/Quality")->getComponent<ToggleGroup>();
    group->allowSwitchOff = true;
    high->setIsOn(false);
    EXPECT_FALSE(high->isOn());
    EXPECT_FALSE(group->anyTogglesOn());
}

TEST_F(Controls, RunTimeListenersOnAToggleFollowTheSettingsPagePattern) {
    // Rewire as a settings page does: remove run-time listeners, set the flag, then listen.
    int heard = 0;
    low->onValueChanged.addListener([&](bool) { ++heard; });
    low->onValueChanged.removeAllListeners();
    low->setIsOn(true);
    low->onValueChanged.addListener([&](bool on) { heard += on ? 100 : 1; });
    high->setIsOn(true);  // the group switches the low toggle off
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(*log, (Log{"flag off", "name high"})) << "the scene binding heard it too";
}

TEST_F(Controls, AToggleLeavingTheHierarchyLeavesItsGroup) {
    w.engine.find("Canvas/Low")->setActive(false);
    high->setIsOn(true);
    EXPECT_TRUE(low->isOn()) << "an inactive toggle is not in the group";
}

TEST_F(Controls, DropdownClampsItsIndex) {
    list->setValue(5);
    EXPECT_EQ(list->value(), 2);
    EXPECT_EQ(*log, (Log{"index 2"}));
    list->setValue(2);
    list->setValue(-1);
    EXPECT_EQ(list->value(), 0);
    EXPECT_EQ(*log, (Log{"index 2", "index 0"}));
    list->setOptions({"Only"});
    EXPECT_EQ(*list->selectedOption(), "Only");
}

}  // namespace
