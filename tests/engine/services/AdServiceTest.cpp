// The ad service: application keys, loading on the main loop's clock, the page and its close
// button, and the game going on behind it.
#include <gtest/gtest.h>
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <SDL.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlEvents.h"
#include "engine/services/AdService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Painter.h"

using engine::AdService;

namespace {

TEST(AdKey, IsNineLowercaseHexDigits) {
    struct Case {
        const char* key;
        bool valid;
    };
    // The rejected keys each break the rule in their own way: upper case, eight digits, ten
    // digits, a letter past f, nothing at all, and a trailing space that brings the length to nine
    // without a ninth digit.
    for (Case c : {Case{"0a1b2c3d4", true}, Case{"fffffffff", true}, Case{"012345678", true},
                   Case{"0A1B2C3D4", false}, Case{"12345678", false}, Case{"1234567890", false},
                   Case{"12345678g", false}, Case{"", false}, Case{"0a1b2c3d ", false}})
        EXPECT_EQ(AdService::isValidAppKey(c.key), c.valid) << "'" << c.key << "'";
    EXPECT_TRUE(AdService::isValidAppKey(AdService::buildAppKey()))
        << "the build's key (WINGSUIT_AD_APP_KEY) must be valid";
}

// Counts its own updates, which lets a test see whether the game's objects are still being run.
struct Counter : engine::Component {
    int updates = 0;
    void update() override { ++updates; }
};

// The service is a single instance shared by the whole process, while the engine is new for each
// test. State left in the service would leak into the next test, so it is reset both before and
// after.
class Ads : public ::testing::Test {
  protected:
    engine::Engine engine;
    AdService& ads = AdService::instance();
    void SetUp() override {
        engine::screen::set(1280, 720, 96);
        ads.reset();
        AdService::setTestAds(true);
        engine::installAdService(engine);
        // One second equals ten default steps of `frames`; the frame counts in the tests rely on
        // this.
        ads.setLoadSeconds(1.0f);
    }
    void TearDown() override {
        // Detaches the service while the engine still exists: the engine is a member and dies with
        // the fixture, but the service lives on.
        engine::uninstallAdService(engine);
        ads.reset();
        AdService::setTestAds(false);
    }
    // Runs `n` engine frames of 0.1 s each unless told otherwise, so time moves only as far as a
    // test asks and no real waiting is involved.
    void frames(int n, std::int64_t micros = 100'000) {
        for (int i = 0; i < n; ++i) engine.runFrame(micros);
    }
};

TEST_F(Ads, AnInterstitialIsReadyAfterTheLoadDelay) {
    ads.init(AdService::buildAppKey());
    EXPECT_TRUE(ads.validateIntegration());
    // Lets 0.3 s pass before the request. If the delay were counted from `init`, the interstitial
    // would be ready during the nine frames below, as the clock then reaches 1.2 s.
    frames(3);
    ads.loadInterstitial();
    EXPECT_TRUE(ads.isLoading());
    EXPECT_FALSE(ads.isInterstitialReady());
    frames(9);  // 0.9 s
    EXPECT_FALSE(ads.isInterstitialReady());
    frames(1);  // 1.0 s after the request
    EXPECT_TRUE(ads.isInterstitialReady());
    // Asking again while one is ready starts no second load.
    ads.loadInterstitial();  // one at a time
    EXPECT_FALSE(ads.isLoading());
    // The delay runs while the game is paused: it is unscaled time.
    ads.showInterstitial();
    // Uses up the ready interstitial so that the next request starts a new load.
    ads.closeInterstitial();
    // With the scale at zero, scaled time stands still, and only a delay measured in unscaled time
    // can run out in the ten frames below.
    engine.time().setTimeScale(0);
    ads.loadInterstitial();
    frames(10);
    EXPECT_TRUE(ads.isInterstitialReady());
}

TEST_F(Ads, ABadKeyFailsValidationAndNothingLoads) {
    engine::log::startCapture();
    // This key is wrong twice over: it has eight characters and its letters are upper case.
    ads.init("0A1B2C3D");
    // The valid key comes too late: the first call decided the outcome, so validation still fails
    // below.
    ads.init(AdService::buildAppKey());  // initialised once only
    EXPECT_FALSE(ads.validateIntegration());
    bool warned = false;
    // Looks for one entry that meets all three conditions: it is a warning, it states the rule,
    // and it does not contain the rejected key.
    for (const auto& e : engine::log::captured())
        warned |= e.level == engine::log::Level::Warning &&
                  e.message.find("not 9 lowercase hexadecimal digits") != std::string::npos &&
                  e.message.find("0A1B2C3D") == std::string::npos;
    engine::log::stopCapture();
    EXPECT_TRUE(warned) << "warned, without printing the key";
    ads.loadInterstitial();
    // Two seconds, twice the load delay, so a load that had started would have finished.
    frames(20);
    EXPECT_FALSE(ads.isInterstitialReady());
    ads.showInterstitial();
    EXPECT_FALSE(ads.isShowing());
}

TEST_F(Ads, ShowingWithoutAReadyInterstitialDoesNothing) {
    ads.init(AdService::buildAppKey());
    // No load was requested, so there is nothing to show; the call must neither take input nor
    // raise the count of shown pages.
    ads.showInterstitial();
    EXPECT_FALSE(ads.isShowing());
    EXPECT_FALSE(ads.takesInput());
    EXPECT_EQ(ads.shownCount(), 0);
}

TEST_F(Ads, WithoutTestAdsNothingIsEverReadyAndNothingTakesInput) {
    // Undoes the setting made in `SetUp`; the key stays valid, so what follows depends on test ads
    // alone.
    AdService::setTestAds(false);
    engine::log::startCapture();
    ads.init(AdService::buildAppKey());
    EXPECT_TRUE(ads.validateIntegration());
    // Each of the three requests gets 3 s, well past the load delay, and the show call after it
    // must leave input with the game.
    for (int i = 0; i < 3; ++i) {
        ads.loadInterstitial();
        frames(30);
        EXPECT_FALSE(ads.isLoading());
        EXPECT_FALSE(ads.isInterstitialReady());
        ads.showInterstitial();
        EXPECT_FALSE(ads.isShowing());
        EXPECT_FALSE(ads.takesInput());
    }
    int told = 0;
    // Adds one for each captured message that contains the text, whatever its level.
    for (const auto& e : engine::log::captured())
        told += e.message.find("no interstitial available") != std::string::npos;
    engine::log::stopCapture();
    EXPECT_EQ(told, 1) << "said once, not at every request";
}

// Builds a left press from a point measured from the bottom-left, as the page's rectangles are.
// SDL counts mouse y from the top, so it is flipped against the 720-pixel height set in `SetUp`: y
// 700 becomes 20.
SDL_Event click(float x, float yBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(720 - yBottomLeft);
    return e;
}

TEST_F(Ads, ThePageCoversTheScreenAndClosesWithItsButtonOrTheBackKey) {
    ads.init(AdService::buildAppKey());
    auto* counter = engine.createObject("game")->addComponent<Counter>();
    // Each round closes the page in another way: a mouse press, a touch, then the Escape key.
    // Repeating the cycle also shows that a closed page leaves the service able to load and show
    // again.
    for (int round = 0; round < 3; ++round) {
        ads.loadInterstitial();
        frames(10);
        ASSERT_TRUE(ads.isInterstitialReady());
        ads.showInterstitial();
        EXPECT_TRUE(ads.isShowing());
        EXPECT_FALSE(ads.isInterstitialReady());
        // Taken after the page is up, so the five updates expected below all happen behind it.
        const int before = counter->updates;
        frames(5);
        EXPECT_EQ(counter->updates, before + 5) << "the game goes on behind the page";
        const AdService::Page lastPage = ads.page();
        EXPECT_EQ(lastPage.area.width, 1280);
        EXPECT_EQ(lastPage.area.height, 720);
        // Pages are numbered from 1 and the number rises with each one shown.
        EXPECT_EQ(lastPage.number, round + 1);
        const auto& b = lastPage.closeButton;
        // The button's corner lies in the upper right quarter, and the whole button must fit on
        // the screen.
        EXPECT_GT(b.x, 1280 / 2.0f);
        EXPECT_GT(b.y, 720 / 2.0f);
        EXPECT_LE(b.x + b.width, 1280.0f);
        EXPECT_LE(b.y + b.height, 720.0f);
        // A click beside the button leaves it up.
        engine::sdl::inject(click(640, 360));
        EXPECT_TRUE(ads.isShowing());
        if (round == 0) {
            engine::sdl::inject(click(b.x + b.width / 2, b.y + b.height / 2));
        } else if (round == 1) {
            SDL_Event f{};
            f.type = SDL_FINGERDOWN;
            // SDL gives finger positions as fractions of the window with y from the top, so the
            // button's centre is divided by the screen size and its y is flipped.
            f.tfinger.x = (b.x + b.width / 2) / 1280.0f;
            f.tfinger.y = 1.0f - (b.y + b.height / 2) / 720.0f;
            engine::sdl::inject(f);
        } else {
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.sym = SDLK_ESCAPE;
            engine::sdl::inject(k);
        }
        EXPECT_FALSE(ads.isShowing()) << "round " << round;
        // The page is gone at once, but input stays claimed until a frame has run. Without that,
        // the press that closed the page could also act on the game beneath it.
        EXPECT_TRUE(ads.takesInput()) << "the closing press belongs to the page";
        frames(1);
        EXPECT_FALSE(ads.takesInput()) << "round " << round;
    }
    EXPECT_EQ(ads.shownCount(), 3);
}

}  // namespace

namespace {

// Records what the page draws through the UI's painter.
struct RecordingPainter : engine::ui::Painter {
    // Kept in the order of the calls, so a later entry was drawn over an earlier one. Colours,
    // clipping and the other arguments are dropped.
    std::vector<engine::ui::Rect> rects;
    std::vector<std::string> texts;
    void rect(const engine::ui::Rect& r, const engine::Color&, float, const std::string&,
              const engine::ui::Rect&) override {
        rects.push_back(r);
    }
    void text(const std::string& t, const engine::ui::Rect&, float, const engine::Color&,
              engine::ui::TextAlign, bool, bool, const engine::ui::Rect&) override {
        texts.push_back(t);
    }
    // A made-up but fixed metric that needs no font: each byte is half as wide as the text size,
    // so "PLAY" at size 20 measures 40 by 20.
    engine::Vec2 measure(const std::string& t, float size, bool) override {
        return {static_cast<float>(t.size()) * size * 0.5f, size};
    }
};

TEST_F(Ads, ThePageIsDrawnOverTheGamesPagesThroughTheUiPainter) {
    engine::ui::EventSystem ui(false);
    RecordingPainter painter;
    ui.setPainter(&painter);
    // The service was installed in `SetUp`, so here the UI module joins after it; the page must
    // still come out on top.
    engine.addModule(&ui);
    // A page of the game under it: drawn first.
    auto* canvasObj = engine.createObject("canvas");
    canvasObj->addComponent<engine::ui::Canvas>();
    auto* labelObj = engine.createObject("label");
    labelObj->transform().setParent(&canvasObj->transform(), false);
    labelObj->addComponent<engine::ui::RectTransform>();
    labelObj->addComponent<engine::ui::Text>()->text = "PLAY";
    ads.init(AdService::buildAppKey());
    ads.loadInterstitial();
    frames(10);
    // Throws away what the loading frames drew, so that the comparison covers exactly one frame.
    painter.texts.clear();
    frames(1);
    EXPECT_EQ(painter.texts, std::vector<std::string>{"PLAY"}) << "no page before it is shown";
    ads.showInterstitial();
    painter.rects.clear();
    painter.texts.clear();
    frames(1);
    ASSERT_FALSE(painter.rects.empty());
    // The order matters as much as the content: the game's label comes first, then the page's
    // title and its button.
    EXPECT_EQ(painter.texts, (std::vector<std::string>{"PLAY", "Advertisement", "X"}))
        << "over the game's pages";
    const auto b = ads.page().closeButton;
    // Being the last rectangle drawn, the close button cannot be hidden by the page's own
    // background.
    EXPECT_EQ(painter.rects.back(), (engine::ui::Rect{b.x, b.y, b.width, b.height}));
    EXPECT_NE(
        std::find(painter.rects.begin(), painter.rects.end(), engine::ui::Rect{0, 0, 1280, 720}),
        painter.rects.end())
        << "full-screen";
    ads.closeInterstitial();
    painter.texts.clear();
    frames(1);
    EXPECT_EQ(painter.texts, std::vector<std::string>{"PLAY"}) << "gone once closed";
    // The UI is a local and is destroyed before the fixture's engine, so it has to be taken out of
    // the engine first.
    engine.removeModule(&ui);
}

TEST_F(Ads, PagesUnderTheInterstitialGetNoPointerInput) {
    engine::ui::EventSystem ui(false);
    // Takes out the service that `SetUp` installed and puts it back after the UI, to get the
    // module order of a real game.
    engine.removeModule(&ads);
    engine.addModule(&ui);
    engine::installAdService(engine);  // the game installs the service after the UI
    // A full-screen button under the page.
    auto* canvasObj = engine.createObject("canvas");
    canvasObj->addComponent<engine::ui::Canvas>();
    auto* buttonObj = engine.createObject("button");
    buttonObj->transform().setParent(&canvasObj->transform(), false);
    auto* rect = buttonObj->addComponent<engine::ui::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* button = buttonObj->addComponent<engine::ui::Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    ads.init(AdService::buildAppKey());
    ads.loadInterstitial();
    frames(12);
    // Queues a press and a release at one point directly in the UI, without SDL, then runs the
    // frame that handles them. Inside this test it hides the free function of the same name.
    auto click = [&](float x, float y) {
        ui.queue({engine::ui::EventSystem::RawKind::Down, -1, {x, y}});
        ui.queue({engine::ui::EventSystem::RawKind::Up, -1, {x, y}});
        frames(1);
    };
    click(300, 300);
    // Without this check the test could pass with a button that never reacts at all.
    ASSERT_EQ(clicks, 1) << "the button works without the page";
    ads.showInterstitial();
    frames(1);
    click(300, 300);
    EXPECT_EQ(clicks, 1) << "the page covers it";
    ads.closeInterstitial();
    // The first click after closing must already reach the button, with no frame run in between.
    click(300, 300);
    EXPECT_EQ(clicks, 2);
    // As above, the local UI must leave the engine before it is destroyed.
    engine.removeModule(&ui);
}

}  // namespace
