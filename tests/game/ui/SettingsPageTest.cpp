// The settings page: which toggle carries the page's handler after each showing, the quality
// and control-type choices, the pause page's buttons (resume, restart, main menu) and the mute
// toggles kept through a second showing.
#include "SettingsPageSupport.h"
#include "game/scenes/WorldManager.h"
#include "game/settings/SettingsKeys.h"
#include "game/state/ScoreHolders.h"

namespace {

using settingstest::Page;

// One row of stored choices, written to the settings before the page opens and compared with what
// it shows afterwards.
struct WiringCase {
    ControlType type;
    Quality quality;
};

// Adds nothing to the shared fixture; it exists so that these tests have a suite name of their
// own, since googletest wants one fixture class per suite.
class SettingsPage : public Page {};

TEST_F(SettingsPage, OnlyTheToggleOfTheStoredChoiceCarriesThePagesHandlerAfterShow) {
    // Between them the rows store every control type and every quality at least once. The last row
    // repeats UI with another quality, so the page also has to move from Mouse back to UI.
    const WiringCase cases[] = {
        {ControlType::UI, Quality::Low},
        {ControlType::Gyroscope, Quality::Medium},
        {ControlType::Mouse, Quality::High},
        {ControlType::UI, Quality::High},
    };
    // All rows run on one page object, so a handler left over from the row before would show up as
    // a count of 1 on a toggle that is no longer chosen. That is why each pass stores its choices,
    // opens, checks and closes.
    for (const WiringCase& c : cases) {
        SCOPED_TRACE(nameOf(c.type) + " " + nameOf(c.quality));
        stored().setControlType(c.type);
        stored().setCurrentQuality(c.quality);
        // Capture starts before open() because the lines looked for below are logged while the
        // page is being shown.
        engine::log::startCapture();
        open();
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(uiToggle->isOn(), c.type == ControlType::UI);
        EXPECT_EQ(gyroToggle->isOn(), c.type == ControlType::Gyroscope);
        // runtime() counts the listeners added by code, apart from the ones bound in the scene.
        // The exact 1 also catches a handler added again on each showing. For the row Mouse and
        // High the three control toggles must give 0, 0 and 1.
        EXPECT_EQ(runtime(uiToggle), c.type == ControlType::UI ? 1u : 0u);
        EXPECT_EQ(runtime(gyroToggle), c.type == ControlType::Gyroscope ? 1u : 0u);
        EXPECT_EQ(mouseToggle->isOn(), c.type == ControlType::Mouse) << "lit when chosen";
        EXPECT_EQ(runtime(mouseToggle), c.type == ControlType::Mouse ? 1u : 0u);
        for (auto [t, q] : {std::pair{low, Quality::Low}, std::pair{medium, Quality::Medium},
                            std::pair{high, Quality::High}}) {
            EXPECT_EQ(t->isOn(), q == c.quality) << nameOf(q);
            EXPECT_EQ(runtime(t), q == c.quality ? 1u : 0u) << nameOf(q);
            // The scene's own binding stays on all three quality toggles, chosen or not, so moving
            // the page's handler must not clear the whole event.
            EXPECT_EQ(t->onValueChanged.persistentListenerCount(), 1u) << "scene bindings stay";
        }
        EXPECT_EQ(qualityText->text, nameOf(c.quality));
        EXPECT_TRUE(engine::log::wasLogged(nameOf(c.type) + "12"));  // "Mouse12" for the mouse
        EXPECT_TRUE(engine::log::wasLogged(nameOf(c.quality)));
        EXPECT_EQ(stored().controlType(), c.type) << "showing changes no setting";
        EXPECT_EQ(stored().currentQuality(), c.quality);
        // renderLevels collects the levels the renderer was switched to. If lighting the stored
        // toggle ran the change handler, an entry would appear here.
        EXPECT_TRUE(renderLevels.empty()) << "showing switches no rendering level";
        close();
    }
}

TEST_F(SettingsPage, TheDeviceDecidesWhichControlTypesAreOffered) {
    // Two independent facts about the device, so the loop goes through all four combinations.
    struct Case {
        bool tilt, keys;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.tilt ? "tilt" : "no tilt") + (c.keys ? ", keys" : ", no keys"));
        // Both overrides and the stored type are set before open(), so that the showing already
        // works from them.
        device::overrideTiltSensors(c.tilt);
        device::overrideKeyboardOrMouse(c.keys);
        stored().setControlType(ControlType::UI);
        open();
        EXPECT_EQ(gyroToggle->interactable, c.tilt) << "tilt shown disabled without a sensor";
        EXPECT_EQ(controlsNote->text.empty(), c.tilt) << "and the note says why";
        EXPECT_TRUE(uiToggle->interactable);
        // The two types are withheld differently: tilt stays in view but cannot be pressed, while
        // the keys and mouse toggle is hidden by deactivating its object.
        EXPECT_EQ(mouseToggle->object().activeSelf(), c.keys);
        // A tap on the disabled toggle must have no effect, so without a sensor the stored type is
        // still the UI set above.
        tap(gyroToggle);
        EXPECT_EQ(stored().controlType(), c.tilt ? ControlType::Gyroscope : ControlType::UI);
        close();
    }
}

TEST_F(SettingsPage, KeysAndMouseCanBeChosenAgainAfterButtonsOrTilt) {
    stored().setControlType(ControlType::Mouse);
    open();
    EXPECT_TRUE(mouseToggle->isOn()) << "the desktop's type is lit at first";
    // Each pass starts with Mouse stored and lit, and leaves it that way for the next one, so
    // leaving and returning is tried from both other types.
    for (engine::ui::Toggle* other : {uiToggle, gyroToggle}) {
        tap(other);
        EXPECT_NE(stored().controlType(), ControlType::Mouse);
        EXPECT_FALSE(mouseToggle->isOn());
        tap(mouseToggle);
        EXPECT_EQ(stored().controlType(), ControlType::Mouse);
        EXPECT_TRUE(mouseToggle->isOn());
        EXPECT_FALSE(other->isOn());
        // Reopening makes the page light the toggle from the stored type, not from what the taps
        // left on screen. It also leaves the page open for the next pass.
        close();
        open();
        EXPECT_TRUE(mouseToggle->isOn()) << "still lit when the page is shown again";
    }
}

TEST_F(SettingsPage, TappingTheStoredQualityChangesNothingAndAnotherOneSwitchesTheRenderer) {
    stored().setCurrentQuality(Quality::Medium);
    open();
    // A marker the page would never write. Had the text stayed "Medium", a handler that needlessly
    // wrote the same name again would go unnoticed.
    qualityText->text = "untouched";
    tap(medium);  // on already: the group keeps it on
    // The handler is called directly with both values a toggle can send: true for the quality
    // already stored, and false as when another toggle takes over. Neither may store, relabel or
    // switch anything.
    settings->onMediumQuality(true);
    settings->onMediumQuality(false);
    EXPECT_TRUE(medium->isOn());
    EXPECT_EQ(stored().currentQuality(), Quality::Medium);
    EXPECT_EQ(qualityText->text, "untouched");
    EXPECT_TRUE(renderLevels.empty());

    tap(high);  // switches Medium off (its handler: nothing), then High's binding
    EXPECT_TRUE(high->isOn());
    EXPECT_FALSE(medium->isOn());
    EXPECT_EQ(stored().currentQuality(), Quality::High);
    EXPECT_EQ(qualityText->text, "High");
    // One entry although two toggles changed: Medium going off adds none, High going on adds its
    // level 2.
    EXPECT_EQ(renderLevels, (std::vector<int>{2}));
    // The default of -1 makes a missing key fail. The number kept is the enum's value, not the
    // render level: SettingsRun finds 4 in the store for High, while the renderer was given 2.
    EXPECT_EQ(store::getInt(keys::quality, -1), static_cast<int>(Quality::High));

    tap(low);
    EXPECT_EQ(stored().currentQuality(), Quality::Low);
    // The list is never cleared, so it reads as a history: 2 for High, then 0 for Low.
    EXPECT_EQ(renderLevels, (std::vector<int>{2, 0}));

    // The next showing moves the handler to the new choice.
    close();
    open();
    // Low was chosen by a tap, so the handler sat elsewhere until now; the new showing must add it
    // here and take it off the others.
    EXPECT_EQ(runtime(low), 1u);
    EXPECT_EQ(runtime(high), 0u);
    EXPECT_EQ(runtime(medium), 0u);
    EXPECT_EQ(renderLevels, (std::vector<int>{2, 0})) << "showing again switches nothing";
}

// Under the quality's name the page says what the level does on this device, and says it
// again for each level chosen.
TEST_F(SettingsPage, TheQualityNoteSaysWhatTheChosenLevelDoes) {
    stored().setCurrentQuality(Quality::Medium);
    open();
    // The description is asked for by render level, 0 for Low, 1 for Medium and 2 for High, and
    // not by the stored enum value.
    EXPECT_EQ(qualityNote->text, device::renderQualityDescription(1));
    tap(high);
    EXPECT_EQ(qualityNote->text, device::renderQualityDescription(2));
    // Comparing with the device's own text would still pass if that text were the same for all
    // levels, so a phrase particular to the level is looked for as well.
    EXPECT_NE(qualityNote->text.find("sun shadows"), std::string::npos) << qualityNote->text;
    tap(low);
    EXPECT_EQ(qualityNote->text, device::renderQualityDescription(0));
    EXPECT_NE(qualityNote->text.find("60% view distance"), std::string::npos) << qualityNote->text;
}

TEST_F(SettingsPage, TheControlToggleTappedLastIsTheStoredControlType) {
    stored().setControlType(ControlType::UI);
    open();
    tap(gyroToggle);
    EXPECT_EQ(stored().controlType(), ControlType::Gyroscope);
    EXPECT_TRUE(gyroToggle->isOn());
    EXPECT_FALSE(uiToggle->isOn());
    tap(uiToggle);
    EXPECT_EQ(stored().controlType(), ControlType::UI);
    EXPECT_TRUE(engine::log::wasLogged("UI"));
    EXPECT_TRUE(engine::log::wasLogged("Gyro"));

    // The handlers of their own: onUI and onGyroscope store their type whatever the state.
    settings->onChangeControlType(static_cast<int>(ControlType::Mouse));
    // The handler takes the type as a plain int, hence the cast. The call goes past the toggles,
    // so the store changes without a tap.
    EXPECT_EQ(stored().controlType(), ControlType::Mouse);
    close();
    open();
    EXPECT_FALSE(uiToggle->isOn());
    EXPECT_FALSE(gyroToggle->isOn());
    EXPECT_TRUE(engine::log::wasLogged("Mouse12"));
    EXPECT_EQ(stored().controlType(), ControlType::Mouse) << "no toggle on, nothing stored";
}

TEST_F(SettingsPage, ChangingTheControlTypeShowsOrHidesTheOnScreenButtonsAtOnce) {
    engine::Object* buttons = child("Buttons");
    hud->uiControllerButtons = buttons;
    // The running HUD is reached through this static pointer, so it has to be set before the taps.
    // The page stays open between them, which is what "at once" means here.
    GameManager::gameUIScript = hud;
    stored().setControlType(ControlType::UI);
    open();
    tap(gyroToggle);
    EXPECT_FALSE(buttons->activeSelf());
    tap(uiToggle);
    EXPECT_TRUE(buttons->activeSelf());
}

TEST_F(SettingsPage, ResumeGoesBackToTheMenuPageOrTheFlight) {
    // The page's world decides where resume leads: Menu goes back to the menu page, NewWorld to
    // the flight's HUD.
    settings->world = MainScenes::Menu;
    open();
    settings->onResume();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(settings->isVisible());

    settings->world = MainScenes::NewWorld;
    // Puts the HUD up first, so that the settings page opens over a flight as it would when
    // pausing.
    pages->change<GameUIScript>();
    open();
    EXPECT_EQ(e->time().timeScale(), 0.0f) << "the flight pauses under the page";
    settings->onResume();
    EXPECT_TRUE(hud->isVisible());
    EXPECT_EQ(e->time().timeScale(), 1.0f);
}

TEST_F(SettingsPage, RestartBanksTheScoreRecordsTheFlightAndReloadsTheWorld) {
    e->scenes().setSceneList({"Intro", "Menu", "Mountains"});
    // A starting bank other than zero shows that the flight's score is added to it: 1000 + 190 =
    // 1190.
    store::setInt(keys::scores, 1000);
    stored().setCurrentGameWorldType(GameWorlds::Mountains);
    GameManager::totalScore = 190;
    GameManager::instance().totoalDistance = 1000;
    open();
    settings->onRestartGame();
    EXPECT_EQ(store::getInt(keys::scores, 0), 1190);
    EXPECT_TRUE(table->activeSelf());
    std::vector<HighScoreEntry> list;
    ASSERT_EQ(scores::readStored(GameWorlds::Mountains, list), scores::ReadResult::Read);
    // Stops the test here on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().Score, 190);
}

TEST_F(SettingsPage, TheMainMenuButtonLoadsTheMenuOncePerGameScene) {
    // The first press must find this flag set and clears it.
    GameManager::instance().backWorldScen = true;
    open();
    settings->onOpenMainMenu();
    EXPECT_FALSE(GameManager::instance().backWorldScen);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(loading->isVisible());
    // The second press finds the flag already cleared and must leave it so.
    settings->onOpenMainMenu();
    EXPECT_FALSE(GameManager::instance().backWorldScen);
}

TEST_F(SettingsPage, ShowingThePageAgainKeepsALevelMutedWithItsToggle) {
    stored().setMusic(80);
    stored().setSound(60);
    open();
    // Drag first, so the sliders carry their listeners into the next showing.
    music->slider->setValue(70.0f);
    sound->slider->setValue(50.0f);
    // These toggles mean mute, so a tap that turns one on turns the stored state off.
    tap(music->toggle.get());
    tap(sound->toggle.get());
    // Asserted, because the rest says nothing about keeping a mute if the taps did not mute.
    ASSERT_FALSE(stored().musicState());
    ASSERT_FALSE(stored().soundState());
    close();
    open();
    EXPECT_FALSE(stored().musicState()) << "music unmuted by showing the page";
    EXPECT_FALSE(stored().soundState()) << "sound unmuted by showing the page";
    // The kept level is the dragged 70, not the 80 stored at the start. The slider shows 0
    // meanwhile, so the showing must not write the slider's value back.
    EXPECT_EQ(stored().music(), 70) << "the level itself is kept";
    EXPECT_EQ(stored().sound(), 50);
    EXPECT_TRUE(music->toggle->isOn());
    EXPECT_EQ(music->slider->value(), 0.0f) << "a muted level shows 0, as the volume does";
    EXPECT_EQ(label(music), "0%");

    // The toggle answers on this showing without a drag first: unmuting brings the level back.
    tap(music->toggle.get());
    EXPECT_TRUE(stored().musicState());
    EXPECT_EQ(music->slider->value(), 70.0f);
    EXPECT_EQ(label(music), "70%");
}

TEST_F(SettingsPage, AFirstShowingWithAMutedLevelShowsTheToggleOn) {
    stored().setSound(40);
    // Muted through the settings before any showing, so the page has to build the muted look from
    // the store alone. Dragging a slider to 0 would store 0, yet here the 40 must survive.
    stored().setSoundState(false);
    open();
    EXPECT_TRUE(sound->toggle->isOn());
    EXPECT_EQ(sound->slider->value(), 0.0f);
    EXPECT_FALSE(stored().soundState());
    EXPECT_EQ(stored().sound(), 40);
}

}  // namespace
