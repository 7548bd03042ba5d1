// The page engine: which pages it collects, change and goBack, the page-side forwards, the two
// menu controllers, and the game pausing and resuming with the in-flight display.
#include "PagesTestSupport.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/EndGamePageScript.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/MainMenuController.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/SettingsPageScript.h"

namespace {

// Plain pages for the engine's own rules; Special derives from Alpha, so it counts as Alpha.
struct Alpha : AbstractUIScript {};
struct Special : Alpha {};
struct Beta : AbstractUIScript {};
struct Gamma : AbstractUIScript {};
struct Unheld : AbstractUIScript {};

class Pages : public pagestest::Fresh {
  protected:
    // Pages: alpha (active), beta, a panel that is inactive holding gamma; then the engine.
    void build(bool alphaActive = true) {
        root = child("Pages");
        alpha = page<Alpha>("alpha", root, alphaActive);
        beta = page<Beta>("beta", root, false);
        engine::Object* panel = child("Panel", root, false);
        gamma = page<Gamma>("gamma", panel, true);  // its own flag is on; the panel is off
        engine = root->addComponent<PageEngineScript>();
    }
    bool shown(AbstractUIScript* p) const { return p->object().activeSelf(); }
    engine::Object* root = nullptr;
    Alpha* alpha = nullptr;
    Beta* beta = nullptr;
    Gamma* gamma = nullptr;
    PageEngineScript* engine = nullptr;
};

TEST_F(Pages, TheEngineCollectsEveryPageInHierarchyOrderAndTakesTheFirstActiveOne) {
    build();
    ASSERT_EQ(engine->pages.size(), 3u) << "pages under an inactive panel are collected too";
    EXPECT_EQ(engine->pages[0].get(), alpha);
    EXPECT_EQ(engine->pages[1].get(), beta);
    EXPECT_EQ(engine->pages[2].get(), gamma);
    for (auto& p : engine->pages) EXPECT_EQ(p->pageEngine.get(), engine);
    EXPECT_EQ(engine->currentPage.get(), alpha);
    EXPECT_FALSE(engine->lastPage);
    EXPECT_TRUE(shown(alpha)) << "nothing is shown or hidden when the engine is made";
    EXPECT_FALSE(shown(beta));
}

TEST_F(Pages, ChangeShowsTheTypeHidesTheRestAndGoBackTogglesBetweenTwoPages) {
    build();
    engine->change<Beta>();
    EXPECT_TRUE(shown(beta));
    EXPECT_FALSE(shown(alpha));
    EXPECT_FALSE(gamma->isVisible());
    EXPECT_EQ(engine->currentPage.get(), beta);
    EXPECT_EQ(engine->lastPage.get(), alpha);

    engine->goBack();
    EXPECT_TRUE(shown(alpha));
    EXPECT_FALSE(shown(beta));
    EXPECT_EQ(engine->currentPage.get(), alpha);
    EXPECT_EQ(engine->lastPage.get(), beta);
    engine->goBack();
    EXPECT_EQ(engine->currentPage.get(), beta) << "a second goBack returns to the first page";
    EXPECT_TRUE(shown(beta));

    // The same page again: shown, the others hidden, and it becomes its own last page.
    engine->change<Beta>();
    EXPECT_EQ(engine->lastPage.get(), beta);
    EXPECT_TRUE(shown(beta));
}

TEST_F(Pages, AnyPageClosesOnTheBackKeyToWhereItCameFromOrTheFirstPage) {
    // Pages of their own (as the world and suit pages are) need nothing to answer the key.
    build();
    EXPECT_EQ(engine->homePage.get(), alpha);
    engine->change<Beta>();
    beta->onBackKey();
    EXPECT_EQ(engine->currentPage.get(), alpha);
    EXPECT_TRUE(shown(alpha));
    EXPECT_FALSE(shown(beta));
    // Beta changed to itself (a page refreshing itself): back still leaves it, for the first page.
    engine->change<Beta>();
    engine->change<Beta>();
    beta->onBackKey();
    EXPECT_EQ(engine->currentPage.get(), alpha);
    // The first page is where back leads: nothing further.
    alpha->onBackKey();
    EXPECT_EQ(engine->currentPage.get(), alpha);
    // The menu page is the end of the road.
    auto* menu = page<MenuPageScript>("menu", root, false);
    engine = root->addComponent<PageEngineScript>();
    engine->change<MenuPageScript>();
    engine->change<Beta>();
    engine->change<MenuPageScript>();
    menu->onBackKey();
    EXPECT_EQ(engine->currentPage.get(), menu) << "nothing on the main menu";
}

TEST_F(Pages, AllInactiveAtStartGivesNoCurrentPageAndGoBackThenDoesNothing) {
    build(false);
    engine->hide<Gamma>();  // gamma's own flag off as well
    engine = root->addComponent<PageEngineScript>();
    EXPECT_FALSE(engine->currentPage);
    engine->change<Beta>();
    EXPECT_FALSE(engine->lastPage) << "the last page is the current one, which was none";
    engine->goBack();
    EXPECT_TRUE(shown(beta));
    EXPECT_EQ(engine->currentPage.get(), beta);
}

TEST_F(Pages, AnUnheldTypeHidesEveryPageAndKeepsTheCurrentOne) {
    build();
    engine->change<Unheld>();
    EXPECT_FALSE(shown(alpha));
    EXPECT_FALSE(shown(beta));
    EXPECT_FALSE(shown(gamma));
    EXPECT_EQ(engine->currentPage.get(), alpha);
    EXPECT_EQ(engine->getPage<Unheld>(), nullptr);
    EXPECT_EQ(engine->show<Unheld>(), nullptr);
}

TEST_F(Pages, ADerivedPageCountsAsItsBaseAndSeveralOfATypeAreAllShown) {
    build();
    Special* special = page<Special>("special", root, false);
    engine = root->addComponent<PageEngineScript>();
    EXPECT_EQ(engine->getPage<Alpha>(), alpha) << "the first of the type";
    engine->change<Alpha>();
    EXPECT_TRUE(shown(alpha));
    EXPECT_TRUE(shown(special));
    EXPECT_EQ(engine->currentPage.get(), special) << "the last page of the type is current";
    engine->hideAll();
    EXPECT_FALSE(shown(alpha));
    EXPECT_FALSE(shown(special));
    EXPECT_EQ(engine->currentPage.get(), special) << "hideAll leaves the current page as it is";
    EXPECT_EQ(engine->show<Beta>(), beta);
    EXPECT_TRUE(shown(beta));
    EXPECT_EQ(engine->currentPage.get(), special) << "show leaves it as well";
}

TEST_F(Pages, PageSideForwardsUseTheEngineAndDoNothingWithoutOne) {
    build();
    alpha->changePage<Beta>();
    EXPECT_TRUE(beta->isPageVisible<Beta>());
    EXPECT_FALSE(beta->isPageVisible<Alpha>());
    beta->hidePage<Beta>();
    EXPECT_FALSE(shown(beta));
    beta->showPage<Gamma>();
    EXPECT_TRUE(gamma->isVisible());

    Beta* loose = page<Beta>("loose", nullptr, true);
    loose->changePage<Alpha>();
    loose->showPage<Alpha>();
    loose->hidePage<Gamma>();
    EXPECT_TRUE(gamma->isVisible()) << "a page without an engine changes nothing";
    EXPECT_FALSE(loose->isPageVisible<Alpha>());
}

TEST_F(Pages, TheMenuControllerOpensTheMenuPageAndRunsTheGame) {
    GameManager::instance().gameWorld = false;
    GameManager::instance().backWorldScen = false;
    e->time().setTimeScale(0);
    engine::Object* r = child("Pages");
    auto* other = page<Beta>("other", r, true);
    auto* menu = page<MenuPageScript>("menu", r, false);
    r->addComponent<PageEngineScript>();
    auto* controller = r->addComponent<MainMenuController>();
    EXPECT_EQ(MainMenuController::instance.get(), controller);
    frame();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(GameManager::instance().gameWorld);
    EXPECT_TRUE(GameManager::instance().backWorldScen);
    EXPECT_EQ(e->time().timeScale(), 1.0f);
}

TEST_F(Pages, TheGameControllerOpensTheEndPageWhenTheFlightEnds) {
    GameManager::instance().backWorldScen = false;
    engine::Object* r = child("Pages");
    auto* display = page<GameUIScript>("display", r, true);
    auto* endPage = page<EndGamePageScript>("end", r, false);
    r->addComponent<PageEngineScript>();
    auto* controller = r->addComponent<GameMenuController>();
    EXPECT_EQ(GameMenuController::instance.get(), controller);
    EXPECT_TRUE(GameManager::instance().backWorldScen);
    GameManager::instance().doGameOverPage();  // no ads object: the page still opens
    EXPECT_TRUE(endPage->isVisible());
    EXPECT_FALSE(display->isVisible());
    EXPECT_EQ(e->time().timeScale(), 0.0f) << "the flight is paused behind the end page";

    // A controller without an engine does nothing rather than fail.
    child("Bare")->addComponent<GameMenuController>();
    GameManager::instance().doGameOverPage();
    EXPECT_TRUE(endPage->isVisible());
}

TEST_F(Pages, TheTimeScaleFollowsTheInFlightDisplay) {
    engine::Object* r = child("Pages");
    auto* display = page<GameUIScript>("display", r, true);
    auto* settings = page<SettingsPageScript>("settings", r, false);
    auto* pages = r->addComponent<PageEngineScript>();
    EXPECT_EQ(e->time().timeScale(), 1.0f);
    display->onSettings();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(e->time().timeScale(), 0.0f) << "opening the settings page pauses the flight";
    pages->change<EndGamePageScript>();  // hidden twice: still paused
    EXPECT_EQ(e->time().timeScale(), 0.0f);
    pages->change<SettingsPageScript>();
    settings->onResume();  // the game scene's settings page resumes the flight
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(e->time().timeScale(), 1.0f);

    settings->world = MainScenes::Menu;
    auto* menu = page<Beta>("not a menu", r, false);
    (void)menu;
    pages->change<SettingsPageScript>();
    settings->onResume();  // in the menu scene it goes to the menu page, which this has none of
    EXPECT_FALSE(display->isVisible());
}

}  // namespace
