// The slider family: the level sliders' snap to whole numbers, their mute toggles and what
// they store; the master volume's toggle pausing the listener; the sensitivity slider's
// percentage and what it stores.
#include "SettingsPageSupport.h"

namespace {

using settingstest::Page;

// Adds lookups from a level slider to its stored values, so that one loop can make the same checks
// on music, sound and volume.
class Sliders : public Page {
  protected:
    // The level's stored value and state by slider.
    int levelOf(const SliderToggleUIScript* s) {
        if (s == music) return stored().music();
        if (s == sound) return stored().sound();
        // Anything that is neither music nor sound is taken for the volume, so pass these helpers
        // one of the three level sliders.
        return stored().volume();
    }
    // True means audible, the opposite of the toggle, which is on when muted.
    bool stateOf(const SliderToggleUIScript* s) {
        if (s == music) return stored().musicState();
        if (s == sound) return stored().soundState();
        return stored().volumeState();
    }
};

// A raw drag position and what it must become: the whole level stored, the label shown and whether
// the mute toggle lights.
struct DragCase {
    float to;
    int level;
    const char* shown;
    bool muted;
};

TEST_F(Sliders, DraggingALevelSnapsItStoresItAndSetsItsMuteToggle) {
    // The fraction is dropped, not rounded: 42.7 gives 42 and 99.99 gives 99. So 0.4 becomes 0,
    // which counts as muted, and the row after each zero must unmute again.
    const DragCase cases[] = {
        {42.7f, 42, "42%", false}, {0.4f, 0, "0%", true},      {100.0f, 100, "100%", false},
        {0.0f, 0, "0%", true},     {99.99f, 99, "99%", false}, {1.0f, 1, "1%", false},
    };
    open();
    for (SliderToggleUIScript* s : std::vector<SliderToggleUIScript*>{music, sound, volume}) {
        for (const DragCase& c : cases) {
            SCOPED_TRACE(s->object().name() + " to " + std::to_string(c.to));
            s->slider->setValue(c.to);
            EXPECT_EQ(levelOf(s), c.level);
            EXPECT_EQ(s->slider->value(), static_cast<float>(c.level)) << "snapped";
            EXPECT_EQ(label(s), c.shown);
            EXPECT_EQ(s->toggle->isOn(), c.muted);
            EXPECT_EQ(stateOf(s), !c.muted);
            // Snapping moves the slider and the toggle from inside a handler. The count of one
            // after each drag shows that the listeners are neither lost nor doubled on the way.
            EXPECT_EQ(s->slider->onValueChanged.runtimeListenerCount(), 1u);
            EXPECT_EQ(s->toggle->onValueChanged.runtimeListenerCount(), 1u);
        }
    }
    // Volume is the last slider and 1 its last row, so the gain ends at 1 / 100. Reordering either
    // list changes this number.
    EXPECT_EQ(engine::AudioListener::volume(), 0.01f) << "the last volume, 1";
    EXPECT_FALSE(engine::AudioListener::paused());
}

TEST_F(Sliders, TheVolumeMuteTogglePausesTheListenerAndKeepsTheStoredVolume) {
    stored().setVolume(70);
    open();
    EXPECT_EQ(volume->slider->value(), 70.0f);
    EXPECT_FALSE(volume->toggle->isOn());

    tap(volume->toggle.get());
    EXPECT_FALSE(stored().volumeState());
    // The slider drops to 0 while the stored 70 stays, which is what the second tap brings back.
    EXPECT_EQ(stored().volume(), 70);
    EXPECT_EQ(volume->slider->value(), 0.0f);
    EXPECT_EQ(label(volume), "0%");
    EXPECT_TRUE(engine::AudioListener::paused());

    tap(volume->toggle.get());
    EXPECT_TRUE(stored().volumeState());
    EXPECT_EQ(volume->slider->value(), 70.0f);
    EXPECT_EQ(label(volume), "70%");
    EXPECT_FALSE(engine::AudioListener::paused());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);
}

TEST_F(Sliders, MutingMusicAndSoundKeepsTheirLevels) {
    stored().setMusic(55);
    stored().setSound(35);
    open();
    for (SliderToggleUIScript* s : std::vector<SliderToggleUIScript*>{music, sound}) {
        SCOPED_TRACE(s->object().name());
        const int before = levelOf(s);
        tap(s->toggle.get());
        EXPECT_FALSE(stateOf(s));
        EXPECT_EQ(levelOf(s), before);
        EXPECT_EQ(s->slider->value(), 0.0f);
        tap(s->toggle.get());
        EXPECT_TRUE(stateOf(s));
        EXPECT_EQ(s->slider->value(), static_cast<float>(before));
    }
}

TEST_F(Sliders, TheSensitivityLabelIsThePercentageOfTheRange) {
    struct Case {
        float value;
        const char* shown;
    };
    // The range runs from 0.5 to 2.0, a width of 1.5. So 1.0 gives 0.5 / 1.5 = 33%, and 1.999
    // gives 99.9, cut to 99%.
    for (const Case& c : {Case{1.25f, "50%"}, Case{0.5f, "0%"}, Case{2.0f, "100%"},
                          Case{1.0f, "33%"}, Case{1.999f, "99%"}}) {
        stored().setSensitivity(c.value);
        // The label is filled in by a showing, so each value needs a new one. On the first pass
        // the page has not been opened yet.
        close();
        open();
        EXPECT_EQ(label(sensitivity), c.shown) << c.value;
        EXPECT_FLOAT_EQ(sensitivity->slider->value(), c.value);
    }
    // Dragging stores the value through the page and follows with the label.
    sensitivity->slider->setValue(0.875f);
    // 0.875 lies 0.375 above the minimum, and 0.375 / 1.5 is the 25% expected of the label.
    EXPECT_FLOAT_EQ(stored().sensitivity(), 0.875f);
    EXPECT_EQ(label(sensitivity), "25%");
}

TEST_F(Sliders, TheSensitivitySliderScriptStoresTheValueAndLogsIt) {
    auto* s = slider<SensitivitySliderScript>("Own sensitivity", &settings->object(), 0.5f, 2.0f);
    // The callback does nothing, so the value found in the settings after the drag was stored by
    // the slider script itself.
    s->init(1.25f, [](float) {});
    EXPECT_EQ(label(s), "50%");
    s->slider->setValue(1.5f);
    EXPECT_FLOAT_EQ(stored().sensitivity(), 1.5f);
    EXPECT_TRUE(engine::log::wasLogged("1.5"));
    EXPECT_EQ(label(s), "50%") << "this slider leaves its label as it is";
}

TEST_F(Sliders, ASliderWithoutACallbackIsNotInteractive) {
    // With no callback to run, init() must leave the slider disabled and without a listener.
    sensitivity->init(1.0f, nullptr);
    EXPECT_FALSE(sensitivity->slider->interactable);
    EXPECT_EQ(sensitivity->slider->onValueChanged.runtimeListenerCount(), 0u);
}

}  // namespace
