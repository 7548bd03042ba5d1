// The tilt controls of the settings page: the calibration screen offered the first time TILT is
// chosen (or shown while tilt is already the choice) and never again once answered, SET and
// KEEP STANDARD stored; the tilt panel's sliders and first-tilt option stored and shown again;
// RECENTRE only on the pause page, and only while tilt steers.
#include "SettingsPageSupport.h"
#include "game/input/InputManager.h"
#include "game/settings/Store.h"
#include "game/settings/TiltSettings.h"
#include "game/ui/TiltCalibration.h"
#include "game/ui/TiltPanel.h"

namespace {

// Fixture on top of the settings page: both lookups ask the page object anew on each call, so a
// test can use them before and after close() and open() without keeping a pointer. stored() writes
// the player's choice, open() shows the page and tap() changes a toggle.
class TiltControls : public settingstest::Page {
  protected:
    TiltCalibration* calibration() { return settings->getComponent<TiltCalibration>(); }
    TiltPanel* panel() { return settings->getComponent<TiltPanel>(); }
    // The button named `text` under the settings page.
    engine::ui::Button* button(const std::string& text) {
        // A button matches by its label or by its object name, and the first match wins. With no
        // match the result is null, which the tests dereference at once, so renaming SET or KEEP
        // STANDARD means changing these tests too.
        for (engine::ui::Button* b :
             settings->object().getComponentsInChildren<engine::ui::Button>(true))
            if (b->text == text || b->name() == text) return b;
        return nullptr;
    }
};

TEST_F(TiltControls, TheCalibrationScreenComesTheFirstTimeTiltIsChosenAndSetIsStored) {
    // The choice is stored before open(), so the later tap on gyroToggle is a real change from
    // buttons to tilt.
    stored().setControlType(ControlType::UI);
    open();
    ASSERT_NE(calibration(), nullptr);
    EXPECT_FALSE(calibration()->isOpen()) << "buttons steer: nothing to calibrate";

    // The x and y held here become the neutral when SET is pressed; z is not part of it.
    engine::Input::setOverrideTilt({0.25f, -0.3f, -0.9f});
    tap(gyroToggle);
    ASSERT_EQ(stored().controlType(), ControlType::Gyroscope);
    EXPECT_TRUE(calibration()->isOpen());
    button("SET")->onClick.invoke();
    EXPECT_FALSE(calibration()->isOpen());
    EXPECT_EQ(store::getInt("tilt_calibrated"), 1);
    EXPECT_FLOAT_EQ(store::getFloat("tilt_neutral_x"), 0.25f);
    EXPECT_FLOAT_EQ(store::getFloat("tilt_neutral_y"), -0.3f);
    EXPECT_EQ(InputManager::tiltNeutral, engine::Vec2(0.25f, -0.3f)) << "and this flight";

    // Going to buttons and back repeats the change that opened the screen before; reopening the
    // page then tries the other way in, a showing with tilt already chosen.
    tap(uiToggle);
    tap(gyroToggle);
    EXPECT_FALSE(calibration()->isOpen()) << "answered once: never again";
    close();
    open();
    EXPECT_FALSE(calibration()->isOpen());
}

TEST_F(TiltControls, WhereTiltIsAlreadyChosenTheFirstShowingOffersItAndKeepStandardAnswers) {
    // No toggle is tapped in this test: tilt is the choice before open(), so the showing itself
    // must bring up the calibration.
    stored().setControlType(ControlType::Gyroscope);
    tilt::setNeutral({0.5f, 0});  // an earlier calibration, replaced by the standard hold
    open();
    ASSERT_TRUE(calibration()->isOpen());
    button("KEEP STANDARD")->onClick.invoke();
    EXPECT_FALSE(calibration()->isOpen());
    EXPECT_TRUE(tilt::calibrationSeen());
    // Keeping the standard hold leaves no stored x behind, and neutral() then gives
    // kStandardNeutral instead of the earlier 0.5.
    EXPECT_FALSE(store::hasKey("tilt_neutral_x"));
    EXPECT_EQ(tilt::neutral(), tilt::kStandardNeutral);
    close();
    open();
    EXPECT_FALSE(calibration()->isOpen());
}

TEST_F(TiltControls, ThePanelStoresItsSettingsAndShowsThemAgain) {
    tilt::setCalibrationSeen();
    open();
    TiltPanel* p = panel();
    ASSERT_NE(p, nullptr);
    p->open();
    EXPECT_TRUE(p->isOpen());
    // Three different values, set through the sliders themselves, so a slider tied to another
    // setting's key would show up below.
    p->slider(tilt::Setting::DeadZone)->setValue(0.25f);
    p->slider(tilt::Setting::Curve)->setValue(0.6f);
    p->slider(tilt::Setting::Smoothing)->setValue(0.4f);
    p->firstTiltToggle()->setIsOn(true);
    EXPECT_FLOAT_EQ(store::getFloat("tilt_dead_zone"), 0.25f);
    EXPECT_FLOAT_EQ(store::getFloat("tilt_curve"), 0.6f);
    EXPECT_FLOAT_EQ(store::getFloat("tilt_smoothing"), 0.4f);
    EXPECT_EQ(store::getInt("tilt_neutral_from_first"), 1);
    EXPECT_EQ(p->report()["neutral"], "NEUTRAL: EACH FLIGHT'S FIRST TILT");

    close();
    // Dropping the remembered settings between close() and open() means the values shown next have
    // to come from the store. The panel pointer p stays in use across the reopening.
    tilt::forgetForTests();  // as after a restart
    open();
    EXPECT_FALSE(p->isOpen()) << "closed when the page is shown again";
    EXPECT_FLOAT_EQ(p->slider(tilt::Setting::DeadZone)->value(), 0.25f);
    EXPECT_EQ(p->report()["DEAD ZONE"], "0.25");
    EXPECT_EQ(p->report()["RESPONSE CURVE"], "60%");
    EXPECT_TRUE(p->firstTiltToggle()->isOn());
}

TEST_F(TiltControls, RecentreIsOnThePausePageOnlyAndOfferedWhileTiltSteers) {
    tilt::setCalibrationSeen();
    settings->world = MainScenes::Menu;
    open();
    EXPECT_FALSE(panel()->report().contains("recentre")) << "the menu's page has no RECENTRE";
    close();

    settings->world = MainScenes::NewWorld;
    stored().setControlType(ControlType::UI);
    open();
    ASSERT_NE(panel()->recentreButton(), nullptr);
    EXPECT_EQ(panel()->report()["recentreOffered"], false);
    // Called directly, past the button: recentre() itself has to refuse while buttons steer, so
    // the count stays 0.
    panel()->recentre();
    EXPECT_EQ(InputManager::tiltRecentres, 0);

    // The choice changes while the page is open, and the page is then shown again before the offer
    // is checked.
    stored().setControlType(ControlType::Gyroscope);
    close();
    open();
    EXPECT_EQ(panel()->report()["recentreOffered"], true);
    engine::Input::setOverrideTilt({-0.2f, -0.5f, -0.8f});
    panel()->recentreButton()->onClick.invoke();
    EXPECT_EQ(InputManager::tiltRecentres, 1);
    EXPECT_EQ(InputManager::tiltNeutral, engine::Vec2(-0.2f, -0.5f));
    EXPECT_EQ(panel()->report()["recentre"], "RECENTRED");
}

}  // namespace
