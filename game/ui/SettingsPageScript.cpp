/*
 * Fills the settings page from GameSettings each time it is shown and passes the player's changes
 * back. show() does most of the work: it adds or resets the helper panels, sets the toggles
 * silently, and hands the sliders their values and callbacks. Later changes arrive by two routes,
 * the run-time listeners wired there and the methods registered by name for scenes to bind.
 * update() polls the retry and pause controls, and restarting_ keeps it from acting again once a
 * reload has been asked for.
 */
#include "game/ui/SettingsPageScript.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/scenes/WorldManager.h"
#include "game/services/Ads.h"
#include "game/settings/Device.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"
#include "game/ui/ComfortPanel.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/GhostToggle.h"
#include "game/ui/KeysPanel.h"
#include "game/ui/LoadingPageScript.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/PhotoMode.h"
#include "game/ui/RetryKey.h"
#include "game/ui/TiltCalibration.h"
#include "game/ui/TiltPanel.h"
#include "game/world/FlightRecorder.h"

namespace {

GameSettings& settings() {
    return GameSettings::instance();
}

}  // namespace

void SettingsPageScript::show() {
    AbstractUIScript::show();
    // The comfort panel is a component added on the first showing and only reset on later ones, so
    // reopening the page does not stack up copies. The ghost toggle, tilt panel and calibration
    // screen follow the same pattern.
    if (ComfortPanel* c = getComponent<ComfortPanel>())
        c->reset();
    else
        object().addComponent<ComfortPanel>();
    KeysPanel::attach(*this);
    // Photo mode belongs to the game's page only. PhotoMode::last may point at another page's
    // instance, so its owner is compared as well; attaching is skipped only when it is already
    // this page's.
    if (world != MainScenes::Menu && !(PhotoMode::last && PhotoMode::last->page() == this))
        PhotoMode::attach(*this);
    if (GhostToggle* g = getComponent<GhostToggle>())
        g->refresh();
    else
        object().addComponent<GhostToggle>();
    // Tilt: its panel, RECENTRE on the pause page, and the calibration screen over both.
    TiltPanel* tiltPanel = getComponent<TiltPanel>();
    // The tilt panel and the calibration component must both exist before offerCalibration() is
    // called further down, because that method looks them up and skips whichever it does not find.
    if (!tiltPanel) tiltPanel = object().addComponent<TiltPanel>();
    if (world != MainScenes::Menu) tiltPanel->addRecentreButton();
    tiltPanel->reset();
    if (TiltCalibration* c = getComponent<TiltCalibration>())
        c->reset();
    else
        object().addComponent<TiltCalibration>();
    // Where tilt is already the choice (a phone's own default), the first showing of the page
    // offers the calibration screen that choosing TILT would.
    if (settings().controlType() == ControlType::Gyroscope) offerCalibration();
    // Read once so that the three toggles compare against the same value and at most one is set
    // on. With UI stored, UIToggle is set on and gets onUI, while the tilt and mouse toggles are
    // set off and get no run-time listener.
    const ControlType type = settings().controlType();
    setToggle(UIToggle.get(), type == ControlType::UI, &SettingsPageScript::onUI);
    engine::log::info(nameOf(type) + "12");
    setToggle(gyroToggle.get(), type == ControlType::Gyroscope, &SettingsPageScript::onGyroscope);
    engine::log::info(nameOf(type) + "12");
    offerControlTypes();
    setToggle(mouseToggle.get(), type == ControlType::Mouse, &SettingsPageScript::onMouse);

    const Quality q = settings().currentQuality();
    setQuality(q);
    setToggle(lowToggle.get(), q == Quality::Low, &SettingsPageScript::onLowQuality);
    engine::log::info(nameOf(q));
    setToggle(highToggle.get(), q == Quality::High, &SettingsPageScript::onHighQuality);
    engine::log::info(nameOf(q));
    setToggle(mediumToggle.get(), q == Quality::Medium, &SettingsPageScript::onMediumQuality);
    engine::log::info(nameOf(q));

    // The slider callbacks hold a handle instead of `this` and check it at each call, so a change
    // that arrives after the page is gone does nothing.
    const engine::Handle<SettingsPageScript> self(this);
    // The music and sound sliders are then set from their own stored state as the volume
    // slider is, so a muted level shows muted (0, toggle on) and its toggle answers at once.
    if (MusicSliderScript* m = musicSlider.get()) {
        // The two init overloads do different jobs. This one hands over the callback and the plain
        // level; the one without arguments then applies the mute state. In the opposite order the
        // plain level would be written over the muted display.
        m->init(static_cast<float>(settings().music()), [self](float v) {
            if (SettingsPageScript* p = self.get()) p->setMusic(v);
        });
        m->init();
    }
    // The volume slider gets no page callback, only its own init(), so setValume() is not reached
    // from here; it is registered for scenes to bind.
    if (VolumeSliderScript* v = valumeSlider.get()) v->init();
    if (SoundSliderScript* s = soundSlider.get()) {
        s->init(static_cast<float>(settings().sound()), [self](float v) {
            if (SettingsPageScript* p = self.get()) p->setSound(v);
        });
        s->init();
    }
    // What happens to the callback depends on the class behind the handle: a plain SliderUIScript
    // calls it and then updates its label, while a SensitivitySliderScript ignores it and stores
    // the value itself.
    if (SliderUIScript* s = sensitivitySlider.get())
        s->init(settings().sensitivity(), [self](float v) {
            if (SettingsPageScript* p = self.get()) p->setSensitivity(v);
        });
}

void SettingsPageScript::setToggle(engine::ui::Toggle* toggle, bool value,
                                   void (SettingsPageScript::*callback)(bool)) {
    if (!toggle) return;
    toggle->onValueChanged.removeAllListeners();
    // Showing the stored choice is not choosing it: the scene binds the choice handlers to the
    // toggles, so the change is made silently, and a group may give up its only toggle that is
    // on for a moment (the toggle of the stored choice is set on in turn).
    engine::ui::ToggleGroup* group = toggle->group();
    // The group's own rule is saved here and put back after the change. For example, with High
    // stored and Low on in the scene, show() sets Low off first, which leaves the group with
    // nothing on until the next call sets High on.
    const bool allow = group && group->allowSwitchOff;
    if (group) group->allowSwitchOff = true;
    toggle->setIsOnWithoutNotify(value);
    if (group) group->allowSwitchOff = allow;
    if (!toggle->isOn()) return;
    toggle->onValueChanged.addListener(
        [self = engine::Handle<SettingsPageScript>(this), callback](bool state) {
            if (SettingsPageScript* p = self.get()) (p->*callback)(state);
        });
}

void SettingsPageScript::offerControlTypes() {
    // Each control is written for both outcomes, so a later showing corrects an earlier one: a
    // keyboard connected in between brings the mouse toggle back, and an empty string clears the
    // note.
    const bool tilt = device::tiltSensorsPresent();
    if (engine::ui::Toggle* t = gyroToggle.get()) t->interactable = tilt;
    if (engine::ui::Toggle* t = mouseToggle.get())
        t->object().setActive(device::keyboardOrMousePresent());
    if (engine::ui::Text* note = controlsNote.get())
        note->setText(tilt ? std::string() : "TILT needs a tilt sensor; this device has none");
}

// ---- buttons ----------------------------------------------------------------------------------

void SettingsPageScript::onResume() {
    playClick();
    if (world == MainScenes::Menu)
        changePage<MenuPageScript>();
    else
        changePage<GameUIScript>();
}

void SettingsPageScript::onBackKey() {
    // The panel is tested first and the method returns after closing it; otherwise one press would
    // close the panel and leave the page as well.
    if (KeysPanel* k = getComponent<KeysPanel>(); k && k->isOpen()) {
        k->close();
        return;
    }
    onResume();
}

// The retry test comes first because it can set restarting_, which then blocks the resume test in
// the same frame. If retry and pause are pressed together, the flight restarts. The visibility
// tests keep a hidden page from reacting to either control.
void SettingsPageScript::update() {
    if (isVisible() && retry::pressed()) onRetryKey();
    // The pause page: the key or button that paused resumes.
    if (world != MainScenes::Menu && isVisible() && !restarting_ && GameUIScript::pauseWanted())
        onResume();
}

void SettingsPageScript::onRetryKey() {
    // The flag stops a second key press from summing the score and asking for another interstitial
    // while the reload is pending.
    if (world == MainScenes::Menu || restarting_) return;
    onRestartGame();
}

void SettingsPageScript::onRestartGame() {
    // Set before anything else and not cleared again in this class, so from here on update()
    // neither retries nor resumes.
    restarting_ = true;
    // Called for its effect, as any result is dropped. The score and the high score table are
    // dealt with before the reload is requested.
    GameManager::instance().GetScoreSum();
    if (engine::Object* table = highScoreTable.get()) table->setActive(true);
    // With no Ads instance the restart simply goes on without an interstitial.
    if (Ads* ads = Ads::instance()) ads->showInterstitial();
    playClick();
    FlightRecorder::noteRetry();
    WorldManager::instance().reloadCurrentWorld();
}

void SettingsPageScript::onOpenMainMenu() {
    playClick();
    changePage<LoadingPageScript>();
    // backWorldScen acts as a one-time permit for the scene load. While it is false, a press still
    // clicks and shows the loading page but requests no load.
    GameManager& gm = GameManager::instance();
    if (gm.backWorldScen) {
        SceneLoaderScript::loadScene(settings().menuScene);
        gm.backWorldScen = false;
    }
}

// ---- quality ----------------------------------------------------------------------------------

void SettingsPageScript::chooseQuality(Quality quality) {
    // Tested before the click, so a repeated call for the stored quality makes no sound and does
    // not apply the quality again.
    if (settings().currentQuality() == quality) return;
    playClick();
    setQuality(quality);
    settings().setQuality(quality);
}

void SettingsPageScript::onLowQuality(bool) {
    chooseQuality(Quality::Low);
}
void SettingsPageScript::onMediumQuality(bool) {
    chooseQuality(Quality::Medium);
}
void SettingsPageScript::onHighQuality(bool) {
    chooseQuality(Quality::High);
}

// Display only: it writes the name and the description, and storing is left to chooseQuality().
// show() depends on this to display the stored quality without choosing it again.
void SettingsPageScript::setQuality(Quality quality) {
    if (engine::ui::Text* t = qualityText.get()) t->setText(nameOf(quality));
    if (engine::ui::Text* t = qualityNote.get()) {
        // A negative level has no description to look up, so the note is emptied instead of
        // keeping the previous quality's text.
        const int level = GameSettings::renderLevelOf(quality);
        t->setText(level >= 0 ? device::renderQualityDescription(level) : std::string());
    }
}

// ---- control type -----------------------------------------------------------------------------

void SettingsPageScript::onChangeControlType(int type) {
    playClick();
    // The choice goes through GameManager here, whereas changeControlType() writes to GameSettings
    // and then asks for a refresh. `type` must be a valid ControlType code, because the cast does
    // not check it.
    GameManager::instance().setControllType(static_cast<ControlType>(type));
    if (static_cast<ControlType>(type) == ControlType::Gyroscope) offerCalibration();
}

// This method and the next two take no argument, so a scene can bind each directly to a control;
// they log and then share changeControlType().
void SettingsPageScript::UiControllType() {
    engine::log::info("UI");
    changeControlType(ControlType::UI);
}

void SettingsPageScript::GyroControllType() {
    engine::log::info("Gyro");
    changeControlType(ControlType::Gyroscope);
}

void SettingsPageScript::MouseControllType() {
    engine::log::info("Mouse");
    changeControlType(ControlType::Mouse);
}

// A refused tilt choice returns before the click, so it makes no sound and leaves the stored type
// alone. The type is stored before refreshUIController() runs, so the on-screen buttons are
// updated with the new choice already in place.
void SettingsPageScript::changeControlType(ControlType type) {
    // Tilt cannot be chosen where nothing senses it (the toggle is disabled there too).
    if (type == ControlType::Gyroscope && !device::tiltSensorsPresent()) return;
    playClick();
    settings().setControlType(type);
    GameManager::instance().refreshUIController();
    if (type == ControlType::Gyroscope) offerCalibration();
}

// No first-time test is made here. show() calls this on each showing with tilt stored, so limiting
// how often the screen appears is up to TiltCalibration::offer(). Before the first show() the
// components may be missing, and the call then skips them.
void SettingsPageScript::offerCalibration() {
    if (TiltCalibration* c = getComponent<TiltCalibration>()) c->offer();
    if (TiltPanel* t = getComponent<TiltPanel>()) t->refresh();
}

// The three private handlers are passed to setToggle() by show() and store the type directly;
// refreshing the on-screen buttons is done in changeControlType().
void SettingsPageScript::onUI(bool) {
    playClick();
    settings().setControlType(ControlType::UI);
}

void SettingsPageScript::onGyroscope(bool) {
    playClick();
    // Here the click comes before the sensor test, so without a sensor the toggle is heard but
    // nothing is stored and no calibration is offered.
    if (!device::tiltSensorsPresent()) return;
    settings().setControlType(ControlType::Gyroscope);
    offerCalibration();
}

void SettingsPageScript::onMouse(bool) {
    playClick();
    settings().setControlType(ControlType::Mouse);
}

// ---- stored values ----------------------------------------------------------------------------

void SettingsPageScript::setSensitivity(float value) {
    settings().setSensitivity(value);
}
// The casts in the three level setters drop the fraction: 62.9 is passed on as 62.
void SettingsPageScript::setMusic(float value) {
    settings().setMusic(static_cast<int>(value));
}
void SettingsPageScript::setValume(float value) {
    settings().setVolume(static_cast<int>(value));
}
void SettingsPageScript::setSound(float value) {
    settings().setSound(static_cast<int>(value));
}

// Scenes find fields and methods by these strings, so spellings such as "valumeSlider" and
// "UiControllType" must match the scene data. onBackKey(), onRetryKey() and the private toggle
// handlers are absent because code calls them, not scenes.
void SettingsPageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SettingsPageScript, AbstractUIScript>("SettingsPageScript")
        .field("world", &SettingsPageScript::world)
        .field("musicSlider", &SettingsPageScript::musicSlider)
        .field("soundSlider", &SettingsPageScript::soundSlider)
        .field("valumeSlider", &SettingsPageScript::valumeSlider)
        .field("sensitivitySlider", &SettingsPageScript::sensitivitySlider)
        .field("qualityText", &SettingsPageScript::qualityText)
        .field("qualityNote", &SettingsPageScript::qualityNote)
        .field("selectedQualitySprite", &SettingsPageScript::selectedQualitySprite)
        .field("unselectedQualitySprite", &SettingsPageScript::unselectedQualitySprite)
        .field("qualityImages", &SettingsPageScript::qualityImages)
        .field("lowToggle", &SettingsPageScript::lowToggle)
        .field("mediumToggle", &SettingsPageScript::mediumToggle)
        .field("highToggle", &SettingsPageScript::highToggle)
        .field("UIToggle", &SettingsPageScript::UIToggle)
        .field("gyroToggle", &SettingsPageScript::gyroToggle)
        .field("mouseToggle", &SettingsPageScript::mouseToggle)
        .field("controlsNote", &SettingsPageScript::controlsNote)
        .field("highScoreTable", &SettingsPageScript::highScoreTable)
        .method("onResume", &SettingsPageScript::onResume)
        .method("onRestartGame", &SettingsPageScript::onRestartGame)
        .method("onOpenMainMenu", &SettingsPageScript::onOpenMainMenu)
        .method("onLowQuality", &SettingsPageScript::onLowQuality)
        .method("onMediumQuality", &SettingsPageScript::onMediumQuality)
        .method("onHighQuality", &SettingsPageScript::onHighQuality)
        .method("onChangeControlType", &SettingsPageScript::onChangeControlType)
        .method("UiControllType", &SettingsPageScript::UiControllType)
        .method("GyroControllType", &SettingsPageScript::GyroControllType)
        .method("MouseControllType", &SettingsPageScript::MouseControllType)
        .method("setSensitivity", &SettingsPageScript::setSensitivity)
        .method("setMusic", &SettingsPageScript::setMusic)
        .method("setValume", &SettingsPageScript::setValume)
        .method("setSound", &SettingsPageScript::setSound);
}
