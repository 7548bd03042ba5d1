// The loading page's bar and percentage, its music mute, the menu page banking the score and
// its buttons (Play loads once per visit), and the end page's buttons.
#include "PagesTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/Slider.h"
#include "game/sandbox/SandboxProbe.h"
#include "game/ui/CustomizePageScript.h"
#include "game/ui/EndGamePageScript.h"
#include "game/ui/LoadingPageScript.h"
#include "game/ui/MainMenuController.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/SettingsPageScript.h"
#include "game/ui/WorldPageScript.h"
#include "game/world/SharedTerrain.h"

#include <chrono>
#include <thread>

namespace {

// These tests build small panels of pages in code, call the page scripts' handlers directly and
// run engine frames by hand. Each panel puts its pages under one root and adds the page engine
// after them, because the engine collects the pages as it is made. Loads pass through the shared
// SceneLoaderScript::async, while scores pass through GameManager::totalScore and the settings
// store. That state is process-wide, so the base fixture resets it around each case, and a test
// that depends on a score sets it before the page that reads it exists.
class Loading : public pagestest::Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        sandbox::registerTypes();  // the small scene the loads below bring in
        root = child("Pages");
        // Made inactive, so the page stays hidden until a test shows it or changes to it.
        engine::Object* o = child("Loading", root, false);
        engine::Object* bar = child("Bar", o);
        bar->addComponent<engine::ui::RectTransform>();
        slider = bar->addComponent<engine::ui::Slider>();
        percent = label("Percent", o);
        percent->setText("Loading");
        pageScript = o->addComponent<LoadingPageScript>();
        pageScript->slider = slider;
        pageScript->percent = percent;
        root->addComponent<PageEngineScript>();
    }
    engine::Object* root = nullptr;
    engine::ui::Slider* slider = nullptr;
    engine::ui::Text* percent = nullptr;
    LoadingPageScript* pageScript = nullptr;
};

TEST_F(Loading, TheBarClosesNinetyPercentOfTheGapToProgressPlusATenth) {
    // The target is progress plus 0.1, so from 0 the step is 0.9 * 1.1 = 0.99. The next covers 0.9
    // of the remaining 0.11, giving 1.089. Overshooting lets the bar reach its end instead of only
    // approaching it.
    EXPECT_NEAR(LoadingPageScript::nextValue(0, 1), 0.99f, 1e-6f);
    EXPECT_NEAR(LoadingPageScript::nextValue(0.99f, 1), 1.089f, 1e-6f) << "the slider clamps it";
    float v = 0;
    // With progress at 0 the value goes 0.09, 0.099 and on towards 0.1, so the percentage settles
    // at 10.
    for (int i = 0; i < 50; ++i) {
        v = LoadingPageScript::nextValue(v, 0);
        EXPECT_LE(LoadingPageScript::percentOf(v), 10);
    }
    EXPECT_NEAR(v, 0.1f, 1e-5f);
    // The tie 12.5 goes down to 12, while 0.135f lands just above 13.5 and gives 14. 0.575f is
    // stored slightly below 0.575, so its exact product stays under 57.5 and gives 57; rounding
    // that product to float first would make it 57.5.
    const std::pair<float, int> cases[] = {{0.125f, 12}, {0.135f, 14}, {0.99f, 99},
                                           {1.0f, 100},  {0.0f, 0},    {0.575f, 57}};
    for (auto [value, n] : cases) EXPECT_EQ(LoadingPageScript::percentOf(value), n) << value;
}

TEST_F(Loading, TheBarFollowsAFinishedLoadToItsEndInTwoFrames) {
    frame();
    EXPECT_EQ(percent->text, "Loading") << "no load pending: nothing moves";
    // Additive, so the pages built by the fixture survive the load.
    SceneLoaderScript::async = e->scenes().loadSceneAsync("Sandbox", engine::LoadMode::Additive);
    while (!SceneLoaderScript::async->isDone()) frame();
    ASSERT_FLOAT_EQ(SceneLoaderScript::async->progress(), 1.0f);
    // The page was hidden during the load, so the bar starts from 0 here although progress is
    // already 1.
    root->getComponent<PageEngineScript>()->change<LoadingPageScript>();
    EXPECT_EQ(slider->value(), 0.0f);
    frame();
    EXPECT_NEAR(slider->value(), 0.99f, 1e-6f);
    EXPECT_EQ(percent->text, "99%");
    frame();
    // The second step computes 1.089 and the slider holds it at 1, hence exactly 100%.
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(percent->text, "100%");
}

TEST_F(Loading, ShowingThePageResetsTheBarAndSilencesTheMusic) {
    slider->setValue(0.7f);
    pageScript->show();
    EXPECT_EQ(slider->value(), 0.0f);
    float dB = 0;
    auto mixer = e->resources().load<engine::AudioMixer>("AudioMixer");
    ASSERT_TRUE(mixer && mixer->getFloat("MusicVolume", dB));
    EXPECT_FLOAT_EQ(dB, -80.0f);
    // Without a bar the page still shows, and its frames do nothing while a load is pending.
    pageScript->slider.reset();
    pageScript->hide();
    pageScript->show();
    SceneLoaderScript::async = e->scenes().loadSceneAsync("Sandbox", engine::LoadMode::Additive);
    // No expectation follows: the case passes if these frames run without the bar.
    frames(3);
}

class Menu : public pagestest::Fresh {
  protected:
    // Kept out of SetUp so a test can set the store, the score or the selected world before the
    // pages are made.
    void build() {
        root = child("Pages");
        engine::Object* m = child("Menu", root, false);
        rank = label("Rank", m);
        menu = m->addComponent<MenuPageScript>();
        menu->rankText = rank;
        settings = page<SettingsPageScript>("Settings", root, false);
        // With the menu as its world, onResume returns to the menu page and not to the in-flight
        // display.
        settings->world = MainScenes::Menu;
        world = page<WorldPageScript>("World", root, false);
        customize = page<CustomizePageScript>("Customize", root, false);
        loading = page<LoadingPageScript>("Loading", root, false);
        root->addComponent<PageEngineScript>();
        root->addComponent<MainMenuController>();
    }
    engine::Object* root = nullptr;
    engine::ui::Text* rank = nullptr;
    MenuPageScript* menu = nullptr;
    SettingsPageScript* settings = nullptr;
    WorldPageScript* world = nullptr;
    CustomizePageScript* customize = nullptr;
    LoadingPageScript* loading = nullptr;
};

TEST_F(Menu, TheMenuPageBanksTheLastFlightWhenItIsCreated) {
    store::setInt("Scores", 1000);
    // 89.9 is banked as 90, so 1000 becomes 1090.
    GameManager::totalScore = 89.9f;
    build();
    EXPECT_FALSE(menu->isVisible()) << "a page that starts hidden is made when first shown";
    frame();  // the controller's first frame opens it
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(rank->text, "1090") << "the flight's 90 as its end page showed it";
    EXPECT_EQ(store::getInt("Scores"), 1090);
    // Leaving and coming back does not bank again: the page was made once.
    menu->onWorld();
    world->onBackMainManu();
    EXPECT_EQ(store::getInt("Scores"), 1090);
}

TEST_F(Menu, TheButtonsLeadToTheirPagesAndBack) {
    build();
    frame();
    menu->onClickSettings();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(menu->isVisible());
    settings->onResume();
    EXPECT_TRUE(menu->isVisible());
    menu->onClickCustomize();
    EXPECT_TRUE(customize->isVisible());
    customize->onBackMainManu();
    EXPECT_TRUE(menu->isVisible());
    menu->onRightArrow();
    menu->onLeftArrow();
    EXPECT_TRUE(menu->isVisible());
    menu->onFreeMode();
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(SceneLoaderScript::async) << "free mode loads nothing";
}

TEST_F(Menu, PlayLoadsTheSelectedWorldOncePerVisitOfTheMenu) {
    build();
    frame();
    e->scenes().setSceneList({"Menu", "Mountains", "Winter"});
    GameSettings::instance().setCurrentGameWorldType(GameWorlds::Winter);
    menu->onPlay();
    EXPECT_TRUE(loading->isVisible());
    ASSERT_TRUE(SceneLoaderScript::async);
    const auto first = SceneLoaderScript::async;
    // The controller's first frame turned gameWorld on, so false here is the work of onPlay.
    EXPECT_FALSE(GameManager::instance().gameWorld);
    menu->onPlay();
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(SceneLoaderScript::async, first) << "a second press starts no second load";
}

TEST_F(Menu, TheSelectedWorldsGroundIsMadeWhileTheMenuShows) {
    // Emptied first, so terrain left by an earlier case cannot pass for the menu's work.
    world::SharedTerrain::clear();
    GameSettings::instance().setCurrentGameWorldType(GameWorlds::Skylands);
    build();
    frame();
    // Nothing else asks for it: only the menu's own start can have set a worker on it.
    bool ready = false;
    // Waits in real time, at most 400 * 25 ms = 10 s, because the worker does not depend on engine
    // frames.
    for (int i = 0; i < 400 && !ready; ++i) {
        ready = world::SharedTerrain::ready("Worlds/Skylands");
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(ready) << "PLAY would wait for the terrain";
    EXPECT_FALSE(world::SharedTerrain::ready("Worlds/Cave")) << "only the selected world";
    world::SharedTerrain::clear();
}

class EndPage : public pagestest::Fresh {};

TEST_F(EndPage, FlyAgainBanksTheFlightSoItIsNotLost) {
    store::setInt("Scores", 10);
    // 456.7 rounds to 457, and with the 10 already stored the total is 467.
    GameManager::totalScore = 456.7f;
    auto* end = page<EndGamePageScript>("End", child("Pages"), true);
    e->scenes().setSceneList({"Menu", "Mountains"});
    end->onFlyAgain();
    EXPECT_EQ(store::getInt("Scores"), 467);
}

}  // namespace
