// A settings page built in code as the scenes build it: control-type and quality toggles in
// groups with their scene bindings, three level sliders 0..100 with mute toggles, a
// sensitivity slider 0.5..2 and a hidden result list; the page sits in a page engine beside a
// menu page and an in-flight display.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/scenes/WorldManager.h"
#include "game/settings/Device.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/LevelSliderScripts.h"
#include "game/ui/LoadingPageScript.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/SensitivitySliderScript.h"
#include "game/ui/SettingsPageScript.h"
#include "tests/game/ui/PagesTestSupport.h"

namespace settingstest {

// Builds a working settings page in code and lets tests use it as a player would. SetUp creates
// the pages inactive, wires the controls into SettingsPageScript and adds the page engine last,
// when all of them are in place. Tests then call open() and close() to change pages, tap() to
// press a toggle, and read the results from the labels, from GameSettings and from renderLevels.
// The device overrides and the quality hook reach beyond the fixture, so TearDown must undo them
// before the base class cleans up.
class Page : public pagestest::Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        // The hook captures this fixture, so it must not outlive it; TearDown replaces it with an
        // empty one. Levels are kept in the order they arrive, so repeated calls show as repeated
        // entries.
        device::onRenderQualityLevel([this](int level) { renderLevels.push_back(level); });
        // A phone with tilt sensors that also has a keyboard: every control type is offered.
        device::overrideTiltSensors(true);
        device::overrideKeyboardOrMouse(true);
        engine::Object* canvas = child("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        engine::Object* engineObject = child("Pages", canvas);
        engineObject->addComponent<engine::ui::RectTransform>();
        menu = page<MenuPageScript>("Menu page", engineObject, false);
        hud = page<GameUIScript>("Display", engineObject, false);
        loading = page<LoadingPageScript>("Loading", engineObject, false);
        // Inactive while it is being built, so the page does not become active before its toggles,
        // sliders and notes are assigned.
        engine::Object* o = child("Settings page", engineObject, false);
        o->addComponent<engine::ui::RectTransform>();
        settings = o->addComponent<SettingsPageScript>();

        // The group is an object of its own, but its toggles are children of the page and join it
        // through setGroup, because toggle() aims its handler at the parent object.
        controlGroup = child("Control group", o)->addComponent<engine::ui::ToggleGroup>();
        uiToggle = toggle("UI", o, controlGroup, "UiControllType");
        gyroToggle = toggle("Gyro", o, controlGroup, "GyroControllType");
        mouseToggle = toggle("Mouse", o, controlGroup, "MouseControllType");
        controlsNote = label("Controls note", o);
        qualityGroup = child("Quality group", o)->addComponent<engine::ui::ToggleGroup>();
        low = toggle("Low", o, qualityGroup, "onLowQuality");
        medium = toggle("Medium", o, qualityGroup, "onMediumQuality");
        high = toggle("High", o, qualityGroup, "onHighQuality");
        qualityText = label("Quality", o);
        qualityNote = label("Quality note", o);

        music = level<MusicSliderScript>("Music", o);
        sound = level<SoundSliderScript>("Sound", o);
        volume = level<VolumeSliderScript>("Volume", o);
        // Made with slider() rather than level(), so it has its own range of 0.5 to 2 and no mute
        // toggle.
        sensitivity = slider<SliderUIScript>("Sensitivity", o, 0.5f, 2.0f);

        // Inactive, and its row and label references are left unset here, unlike a table meant to
        // show results.
        table = child("Table", o, false);
        table->addComponent<HighScoerTable>();

        settings->UIToggle = uiToggle;
        settings->gyroToggle = gyroToggle;
        settings->mouseToggle = mouseToggle;
        settings->controlsNote = controlsNote;
        settings->lowToggle = low;
        settings->mediumToggle = medium;
        settings->highToggle = high;
        settings->qualityText = qualityText;
        settings->qualityNote = qualityNote;
        settings->musicSlider = music;
        settings->soundSlider = sound;
        settings->valumeSlider = volume;
        settings->sensitivitySlider = sensitivity;
        settings->highScoreTable = table;

        pages = engineObject->addComponent<PageEngineScript>();
    }
    void TearDown() override {
        // Drops the callback that holds this fixture; a quality change after the test would
        // otherwise write into a destroyed renderLevels.
        device::onRenderQualityLevel({});
        // An empty optional removes the override, so the next test does not inherit this one's
        // sensors and keyboard.
        device::overrideTiltSensors(std::nullopt);
        device::overrideKeyboardOrMouse(std::nullopt);
        Fresh::TearDown();
    }

    // A null group leaves the toggle standing alone and an empty handler adds no scene binding;
    // the mute toggles use both. With a handler, the parent must carry a SettingsPageScript, since
    // the call names that type on that object.
    engine::ui::Toggle* toggle(const std::string& name, engine::Object* parent,
                               engine::ui::ToggleGroup* group, const std::string& handler) {
        engine::Object* o = child(name, parent);
        o->addComponent<engine::ui::RectTransform>();
        auto* t = o->addComponent<engine::ui::Toggle>();
        if (group) t->setGroup(group);
        if (!handler.empty())
            t->onValueChanged.addPersistentCall(
                {&parent->transform().object(), "SettingsPageScript", handler, {}});
        return t;
    }
    // S must have slider and percentText members. The percent label becomes a child of the slider
    // object, so "Music" gets a label named "Music %".
    template <class S>
    S* slider(const std::string& name, engine::Object* parent, float lo, float hi) {
        engine::Object* o = child(name, parent);
        o->addComponent<engine::ui::RectTransform>();
        auto* s = o->addComponent<engine::ui::Slider>();
        s->setMaxValue(hi);
        s->setMinValue(lo);
        S* script = o->addComponent<S>();
        script->slider = s;
        script->percentText = label(name + " %", o);
        return script;
    }
    // S must also have a toggle member. The mute toggle is a sibling of the slider, not its child,
    // so level("Music", o) puts "Music" and "Music mute" side by side under o.
    template <class S>
    S* level(const std::string& name, engine::Object* parent) {
        S* s = slider<S>(name, parent, 0, 100);
        s->toggle = toggle(name + " mute", parent, nullptr, "");
        return s;
    }

    // Shows the settings page through the engine, as its buttons do.
    void open() { pages->change<SettingsPageScript>(); }
    void close() { pages->change<MenuPageScript>(); }
    // Goes through the pointer click instead of setting the value, so the toggle reacts as it does
    // to a press, group and listeners included.
    static void tap(engine::ui::Toggle* t) { t->onPointerClick(engine::ui::PointerEventData{}); }
    // Declaring this overload hides the label() inherited from Fresh, which SetUp and slider() use
    // to create texts; the using declaration below brings it back.
    static std::string label(const SliderUIScript* s) { return s->percentText->text; }
    // Counts only listeners added in code, not the persistent calls that toggle() binds, so a
    // listener added twice or left behind when the page closes shows in the number.
    static std::size_t runtime(const engine::ui::Toggle* t) {
        return t->onValueChanged.runtimeListenerCount();
    }
    using pagestest::Fresh::label;

    // A reference to the live shared settings, not a snapshot: a value to compare with later must
    // be copied before the page changes it.
    GameSettings& stored() { return GameSettings::instance(); }

    // These pointers are null until SetUp has run, and SetUp assigns them anew for each test.
    PageEngineScript* pages = nullptr;
    MenuPageScript* menu = nullptr;
    GameUIScript* hud = nullptr;
    LoadingPageScript* loading = nullptr;
    SettingsPageScript* settings = nullptr;
    engine::ui::ToggleGroup *controlGroup = nullptr, *qualityGroup = nullptr;
    engine::ui::Toggle* mouseToggle = nullptr;
    engine::ui::Text* controlsNote = nullptr;
    engine::ui::Toggle *uiToggle = nullptr, *gyroToggle = nullptr, *low = nullptr,
                       *medium = nullptr, *high = nullptr;
    engine::ui::Text* qualityText = nullptr;
    engine::ui::Text* qualityNote = nullptr;
    MusicSliderScript* music = nullptr;
    SoundSliderScript* sound = nullptr;
    VolumeSliderScript* volume = nullptr;
    SliderUIScript* sensitivity = nullptr;
    engine::Object* table = nullptr;
    std::vector<int> renderLevels;
};

}  // namespace settingstest
