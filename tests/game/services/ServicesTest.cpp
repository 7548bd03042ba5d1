// The ads object and analytics events: one ads object for the game that survives scene
// loads and refuses copies, interstitials shown only when ready and always reloaded, and the
// event names.
#include "engine/core/Scene.h"
#include "engine/services/AdService.h"
#include "game/services/StatisticsUtil.h"
#include "tests/game/state/StateTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Runs the ads object against a recorder that writes each call to the ad layer into a log, so
// tests can compare the calls and their order. The scratch content has two scenes: Intro holds an
// ads object and Menu holds none, and moving between them is what produces copies or leaves the
// game without one. The ads instance belongs to the process, not to an engine, hence the reset on
// both sides of each test.
class Services : public ::testing::Test {
  protected:
    void SetUp() override {
        statetest::resetProcessState();
        services::useAdLayer(&ads);
        content.write("Scenes/SceneList.json", R"({"scenes": ["Intro", "Menu"]})");
        content.write("Scenes/Intro.json",
                      R"({"objects": [{"name": "Ads", "components": [{"type": "Ads"}]}]})");
        content.write("Scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
    }
    void TearDown() override { statetest::resetProcessState(); }
    Log log;
    // Takes the log by reference, so the log has to stay declared above it.
    statetest::RecordingAds ads{log};
    statetest::ScratchContent content{"services"};
};

TEST_F(Services, FirstAdsObjectSetsUpTheLayerAndLivesAcrossLoads) {
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    Ads* first = Ads::instance();
    ASSERT_NE(first, nullptr);
    // Already cleared by the load, before a frame has run.
    EXPECT_FALSE(Ads::firstObject);
    EXPECT_EQ(first->appKey, services::configuredAdAppKey()) << "the key is the build's";
    e.runFrame(statetest::kFrame);
    // The whole log is compared, so an extra call or another order fails as well.
    EXPECT_EQ(log, (Log{"initialise " + services::configuredAdAppKey(), "validate", "load"}));
    log.clear();
    // To the menu and back to the scene that holds an ads object.
    e.scenes().loadScene("Menu");
    e.runFrame(statetest::kFrame);
    EXPECT_EQ(Ads::instance(), first) << "it survives the load";
    // Living in the persistent scene is what keeps the object when the loaded scene is replaced.
    EXPECT_EQ(first->object().scene(), &e.scenes().persistentScene());
    e.scenes().loadScene("Intro");
    // Several frames give the copy from the second Intro time to start and remove itself before
    // the count below.
    for (int i = 0; i < 3; ++i) e.runFrame(statetest::kFrame);
    EXPECT_EQ(Ads::instance(), first);
    EXPECT_TRUE(log.empty()) << "the copy does not set the layer up again";
    EXPECT_EQ(e.findAll<Ads>().size(), 1u) << "the copy removed itself";
}

// Here the copy comes to life inside runFrame, while the test above loads between frames; both
// roads must end with the first object alone.
TEST_F(Services, ACopyCreatedDuringAFrameRemovesItselfToo) {
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    Ads* first = Ads::instance();
    e.runFrame(statetest::kFrame);
    log.clear();
    auto async = e.scenes().loadSceneAsync("Intro");
    // The limit of ten frames turns a load that does not finish into a failed assertion instead of
    // a hang.
    for (int i = 0; i < 10 && !async->isDone(); ++i) e.runFrame(statetest::kFrame);
    ASSERT_TRUE(async->isDone());
    // One more frame for the copy's removal to take effect.
    e.runFrame(statetest::kFrame);
    EXPECT_EQ(Ads::instance(), first);
    EXPECT_EQ(e.findAll<Ads>().size(), 1u);
    EXPECT_TRUE(log.empty());
}

TEST_F(Services, ShowInterstitialShowsOnlyAReadyOneAndAlwaysAsksForTheNext) {
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    e.runFrame(statetest::kFrame);
    log.clear();
    Ads::instance()->showInterstitial();
    // The next load is asked for even though nothing was shown, so a failed or unfinished load
    // does not end the supply.
    EXPECT_EQ(log, (Log{"ready? no", "load"})) << "not waited for";
    log.clear();
    ads.ready = true;
    Ads::instance()->showInterstitial();
    EXPECT_EQ(log, (Log{"ready? yes", "show", "load"}));
}

TEST_F(Services, NoAdsObjectMeansNoRequest) {
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("Menu"));
    EXPECT_EQ(Ads::instance(), nullptr);
    e.runFrame(statetest::kFrame);
    EXPECT_TRUE(log.empty());
}

TEST_F(Services, AdTestCallsItsEmptyTestASecondLater) {
    engine::Engine e(content.path());
    auto* t = e.createObject("AdTest")->addComponent<AdTest>();
    e.runFrame(statetest::kFrame);
    EXPECT_TRUE(t->isInvoking("test"));
    // The first frame schedules the call; these carry the clock past its delay.
    for (int i = 0; i < 51; ++i) e.runFrame(statetest::kFrame);
    EXPECT_FALSE(t->isInvoking("test"));
}

// The same on the engine's own ad service with test ads on: a load starts at once, nothing waits
// for it, and a request once it is ready shows the page and starts the next load.
TEST_F(Services, OnTheEnginesAdService) {
    // The service needs a usable key from the build, so without one the test is skipped rather
    // than failed.
    if (!engine::AdService::isValidAppKey(engine::AdService::buildAppKey()))
        GTEST_SKIP() << "this build was configured without a usable ad application key";
    // Takes the recorder out, so the ads object talks to the engine's service instead.
    services::useAdLayer(nullptr);
    auto& svc = engine::AdService::instance();
    // The service is one for the process; it is reset here and again at the end so that no state
    // passes between tests.
    svc.reset();
    engine::AdService::setTestAds(true);
    engine::Engine e(content.path());
    engine::installAdService(e);
    // A short load that the ten frames further down outlast.
    svc.setLoadSeconds(0.1f);
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    e.runFrame(statetest::kFrame);
    EXPECT_TRUE(svc.initialised());
    EXPECT_TRUE(svc.isLoading());
    Ads::instance()->showInterstitial();  // Play pressed before one is ready: no ad, no wait
    EXPECT_FALSE(svc.isShowing());
    for (int i = 0; i < 10; ++i) e.runFrame(statetest::kFrame);
    ASSERT_TRUE(svc.isInterstitialReady());
    Ads::instance()->showInterstitial();
    EXPECT_TRUE(svc.isShowing());
    EXPECT_EQ(svc.shownCount(), 1);
    EXPECT_TRUE(svc.isLoading()) << "the next one is on its way";
    engine::uninstallAdService(e);
    svc.reset();
    engine::AdService::setTestAds(false);
}

TEST(Statistics, EventNamesCarryThePrefixAndPlatform) {
    std::vector<std::string> sent;
    services::useAnalyticsSink([&](const std::string& n) { sent.push_back(n); });
    StatisticsUtil::init();
    StatisticsUtil::trackEvent("start");
    StatisticsUtil::trackEvent("");
    // The sink holds a reference to the local list, so it is taken out before the list goes.
    services::useAnalyticsSink({});
    // An empty name is sent like any other: the prefix "2020_android_" with nothing after it.
    EXPECT_EQ(sent, (std::vector<std::string>{"2020_android_start", "2020_android_"}));
}

}  // namespace
