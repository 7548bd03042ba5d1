// Which scene comes next: main scenes loaded once, worlds by name, reloads, the preloader's
// order of work, and the intro that ends in the menu.
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Registration.h"
#include "engine/video/VideoPlayer.h"
#include "game/input/SteeringTypes.h"
#include "game/scenes/IntroLoader.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/ui/PageTypes.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldTypes.h"
#include "tests/engine/video/TestClip.h"
#include "tests/game/state/StateTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// The log is one function-local static shared by the whole test program, so entries outlive an
// engine and a test. SetUp clears it, and a test clears it again before a step whose arrivals it
// wants to count alone.
Log& events() {
    static Log l;
    return l;
}

// Marks a scene's arrival: each copy writes "<scene>.awake" when it is created.
struct SceneMark : engine::Component {
    // Filled from the "scene" value in the scene's JSON through the field registered in SetUp. It
    // has to be set before awake runs, since awake writes it to the log.
    std::string scene;
    void awake() override { events().push_back(scene + ".awake"); }
};

// The name is pasted between two raw strings without escaping, so it must not contain quotes or
// backslashes. With "Menu" the component reads {"type": "SceneMark", "scene": "Menu"} and logs
// "Menu.awake".
std::string markedScene(const std::string& name) {
    return R"({"objects": [{"name": "Mark", "components": [{"type": "SceneMark", "scene": ")" +
           name + R"("}]}]})";
}

// Gives each test a scratch content folder, a recording ad layer and small scenes that log their
// arrival, so load order can be read from events().
class SceneFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        statetest::resetProcessState();
        engine::TypeRegistry::instance()
            .add<SceneMark>("SceneMark")
            .field("scene", &SceneMark::scene);
        events().clear();
        services::useAdLayer(&ads);
        content.write("Scenes/SceneList.json",
                      R"({"scenes": ["Intro", "Menu", "NewWorld", "PreLoader",
                          "WingsuitNewTOPTerrain", "MainMap", "Mountains", "Winter"]})");
        // Only these scenes and the preloader below get a file here. The other listed names have
        // none, so a test that loads the intro writes it first.
        for (const char* s : {"Menu", "Mountains", "Winter"})
            content.write(std::string("Scenes/") + s + ".json", markedScene(s));
        // The mark sits beside the PreLoader component, so the log shows the preloader's own
        // arrival as well as that of the scene it loads next.
        content.write("Scenes/PreLoader.json",
                      R"({"objects": [{"name": "PreLoader", "components": [
                          {"type": "PreLoader"}, {"type": "SceneMark", "scene": "PreLoader"}]}]})");
    }
    // GoogleTest calls TearDown before the fixture's members are destroyed, so the ad recorder
    // still exists during this reset.
    void TearDown() override { statetest::resetProcessState(); }

    void frames(engine::Engine& e, int n) {
        for (int i = 0; i < n; ++i) e.runFrame(statetest::kFrame);
    }
    // Runs frames until `op` is done (at most 20).
    void finish(engine::Engine& e, const std::shared_ptr<engine::AsyncOperation>& op) {
        // op must not be null, because it is dereferenced at once; callers unsure of a load assert
        // it first. A failed ASSERT leaves only this helper, and the calling test carries on.
        for (int i = 0; i < 20 && !op->isDone(); ++i) e.runFrame(statetest::kFrame);
        ASSERT_TRUE(op->isDone());
    }

    // Must stay declared above ads, which is built from it; members are initialised in declaration
    // order.
    Log adLog;
    statetest::RecordingAds ads{adLog};
    statetest::ScratchContent content{"flow"};
};

TEST_F(SceneFlow, MainWorldLoadsOnceUntilAnotherIsLoaded) {
    engine::Engine e(content.path());
    WorldManager& w = WorldManager::instance();
    EXPECT_EQ(static_cast<int>(w.currentMainWorld), 100) << "no main scene yet";
    auto op = w.loadMainWorld(MainScenes::Menu);
    ASSERT_TRUE(op);
    // No frame has run since the first call, so the manager records the scene when the load is
    // requested, not when it finishes. A refused load returns a null operation.
    EXPECT_FALSE(w.loadMainWorld(MainScenes::Menu)) << "the second call loads nothing";
    finish(e, op);
    // Two spare frames give a wrongly started second load time to show up as another "Menu.awake".
    frames(e, 2);
    EXPECT_EQ(events(), (Log{"Menu.awake"}));
    EXPECT_TRUE(w.isWorldActive(MainScenes::Menu));
    EXPECT_FALSE(w.isWorldActive(MainScenes::Intro));
    EXPECT_EQ(w.loadedWorldsCount(), 1);
    EXPECT_FALSE(w.loadMainWorld(MainScenes::Menu));
    // A load the manager does not make (a world by name) leaves its record alone...
    SceneLoaderScript::loadGameScene(GameWorlds::Mountains);
    finish(e, SceneLoaderScript::async);
    // The two answers part here: isWorldActive follows the scenes really open, while
    // currentMainWorld holds the last main scene the manager was asked for.
    EXPECT_FALSE(w.isWorldActive(MainScenes::Menu));
    EXPECT_EQ(w.currentMainWorld, MainScenes::Menu);
    EXPECT_FALSE(w.loadMainWorld(MainScenes::Menu)) << "so the menu counts as loaded still";
    // ...while loadTrafficWorld loads even the current one.
    events().clear();
    // The log was just emptied, so its single entry proves that the menu was really loaded again.
    finish(e, w.loadTrafficWorld(MainScenes::Menu));
    EXPECT_EQ(events(), (Log{"Menu.awake"}));
}

TEST_F(SceneFlow, SceneLoaderRecordsItsLoadsAndRestartsTheActiveScene) {
    engine::Engine e(content.path());
    SceneLoaderScript::loadScene(MainScenes::Menu);
    // Keeping a copy holds the first operation alive, so the next one cannot be given the same
    // address and the inequality check below is reliable.
    auto menuOp = SceneLoaderScript::async;
    ASSERT_TRUE(menuOp);
    finish(e, menuOp);
    EXPECT_EQ(e.scenes().activeSceneName(), "Menu");
    SceneLoaderScript::loadGameScene(GameWorlds::Winter);
    EXPECT_NE(SceneLoaderScript::async, menuOp);
    finish(e, SceneLoaderScript::async);
    EXPECT_EQ(e.scenes().activeSceneName(), "Winter");
    events().clear();
    auto winterOp = SceneLoaderScript::async;
    SceneLoaderScript::restartScene();
    EXPECT_EQ(SceneLoaderScript::async, winterOp) << "a restart is not recorded";
    // A restart leaves no operation to wait on, so the test runs a fixed number of frames instead
    // of calling finish.
    frames(e, 5);
    EXPECT_EQ(events(), (Log{"Winter.awake"}));
    // One open scene shows that the restart replaced Winter and did not add a second copy beside
    // it.
    EXPECT_EQ(e.scenes().sceneCount(), 1u);
}

TEST_F(SceneFlow, ReloadingTheWorldGivesFreshComponents) {
    engine::Engine e(content.path());
    SceneLoaderScript::loadGameScene(GameWorlds::Mountains);
    finish(e, SceneLoaderScript::async);
    // A handle is used because the reload destroys the component: the handle then tests false,
    // where a raw pointer would dangle.
    engine::Handle<SceneMark> before(e.findAll<SceneMark>().at(0));
    events().clear();
    WorldManager::instance().reloadCurrentWorld();
    frames(e, 1);
    EXPECT_FALSE(before) << "the old scene's components are gone";
    EXPECT_EQ(events(), (Log{"Mountains.awake"}));
    EXPECT_EQ(e.scenes().activeSceneName(), "Mountains");
    // A world added to the open ones leaves them open.
    finish(e, WorldManager::instance().loadGameWorld("Winter"));
    // The two are Mountains, still open after its reload, and Winter, added by name.
    EXPECT_EQ(WorldManager::instance().loadedWorldsCount(), 2);
}

// The preloader: the interstitial first, then the pending unload, then unused assets go,
// then the next scene.
TEST_F(SceneFlow, PreloaderShowsAnAdReleasesAssetsThenLoadsTheNextScene) {
    content.write("Scenes/Intro.json",
                  R"({"objects": [{"name": "Ads", "components": [{"type": "Ads"}]}]})");
    content.write("Props/Rock.json", R"({"size": 3})");
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    frames(e, 1);
    // Drops whatever the ads object logged on its first frame, so the entries compared later come
    // from the preloader alone.
    adLog.clear();
    // Nothing holds the rock: the preloader's purge may drop it. The held one stays.
    ASSERT_TRUE(e.resources().load<engine::JsonAsset>("Props/Rock"));
    // This reference lasts to the end of the test, which is what keeps the asset through the
    // purge. Loading it again at the end must give the same object.
    auto held = e.resources().load<engine::JsonAsset>("Scenes/Menu");
    // Baseline taken with both the rock and the held asset cached; a later count below it marks
    // the purge.
    const std::size_t cached = e.resources().cachedCount();

    WorldManager& w = WorldManager::instance();
    w.loadPreloader(MainScenes::Menu, true, "ad-id");
    // Both fields are checked before any frame runs: the call itself stores the target and makes
    // the preloader the current main scene.
    EXPECT_EQ(w.nextWorld, MainScenes::Menu);
    EXPECT_EQ(w.currentMainWorld, MainScenes::PreLoader);
    EXPECT_FALSE(w.asyncUnloadOperation) << "no unload was pending, so none is started";

    // emplace ignores a key that already exists, so each entry keeps the first frame it was seen
    // in. If the ad log is filled in frame 1, the attempts in frames 2 to 12 leave the 1 in place.
    std::map<std::string, int> frameOf;  // what happened -> the frame it happened in
    std::size_t marks = 0;
    for (int f = 1; f <= 12; ++f) {
        e.runFrame(statetest::kFrame);
        if (!adLog.empty()) frameOf.emplace("ad", f);
        if (e.resources().cachedCount() < cached) frameOf.emplace("released", f);
        while (marks < events().size()) frameOf.emplace(events()[marks++], f);
    }
    // The recorder answers that no ad is ready, so the preloader asks for one to be loaded and
    // moves on without showing any.
    EXPECT_EQ(adLog, (Log{"ready? no", "load"}));
    EXPECT_EQ(events(), (Log{"PreLoader.awake", "Menu.awake"}));
    // The four keys are the ad, the release and the two arrivals. This has to be fatal, because
    // operator[] below would quietly insert 0 for a missing key.
    ASSERT_EQ(frameOf.size(), 4u);
    EXPECT_EQ(frameOf["ad"], frameOf["PreLoader.awake"]) << "the ad on the preloader's first frame";
    // The wait after the ad ends in that same frame's per-frame pass (the sequence began in
    // the first-frame step); the wait after the purge takes a whole frame.
    EXPECT_GE(frameOf["released"], frameOf["ad"]) << "the purge comes after the ad";
    EXPECT_GT(frameOf["Menu.awake"], frameOf["released"]) << "a frame before the next load";
    EXPECT_TRUE(e.resources().load<engine::JsonAsset>("Scenes/Menu") == held);
    EXPECT_EQ(e.scenes().activeSceneName(), "Menu");
    EXPECT_EQ(w.currentMainWorld, MainScenes::Menu);
}

TEST_F(SceneFlow, PreloaderWaitsForAPendingUnload) {
    engine::Engine e(content.path());
    finish(e, WorldManager::instance().loadGameWorld("Winter"));
    WorldManager& w = WorldManager::instance();
    auto unload = e.scenes().unloadSceneAsync("Winter");
    // The manager's fields are set by hand to put the preloader in a state with an unload already
    // under way. They must be in place before its scene loads, since it takes its work from them.
    w.asyncUnloadOperation = unload;
    w.nextWorld = MainScenes::Menu;
    w.currentMainWorld = MainScenes::PreLoader;
    // Without an ads object the interstitial is skipped.
    e.scenes().loadScene("PreLoader", engine::LoadMode::Additive);
    frames(e, 6);
    EXPECT_TRUE(unload->isDone());
    EXPECT_TRUE(adLog.empty());
    EXPECT_EQ(e.scenes().activeSceneName(), "Menu");
}

TEST_F(SceneFlow, PreloaderWhoseNextSceneIsItselfStays) {
    engine::Engine e(content.path());
    WorldManager& w = WorldManager::instance();
    w.loadPreloader(MainScenes::PreLoader, false, "");
    // The test above reaches the menu within 6 frames, so 10 leave ample time for a follow-up load
    // to appear.
    frames(e, 10);
    EXPECT_EQ(e.scenes().activeSceneName(), "PreLoader");
}

class Intro : public SceneFlow {
  protected:
    // The base SetUp comes first: it resets the process state and prepares the content folder the
    // clip is written into.
    void SetUp() override {
        SceneFlow::SetUp();
        engine::ui::registerTypes();
        // The final 0 keeps a driver already set in the environment; otherwise SDL's dummy driver
        // lets the clip's sound run without an audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::create_directories(content.path() + "/Video");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its clip.
        ASSERT_TRUE(videotest::writeClip(content.path() + "/Video/clip.mp4", 1.0, 25));
    }
    // An intro scene with the 1 s clip (25 frames) and the chosen loader.
    void writeIntro(const std::string& loader, const std::string& clip = "Video/clip") {
        // The loader's "video" names the id of the object it sits on, where the player is. Only
        // IntroLoaderScript gets a "loading" reference; that object starts inactive so that its
        // activation can be observed.
        content.write("Scenes/Intro.json",
                      R"({"objects": [
            {"name": "Video", "id": "video", "components": [
                {"type": "VideoPlayer", "clip": ")" +
                          clip + R"("},
                {"type": ")" +
                          loader + R"(", "video": "video")" +
                          (loader == "IntroLoaderScript" ? R"(, "loading": "loading")" : "") +
                          R"(}]},
            {"name": "Loading", "id": "loading", "active": false}]})");
    }
    engine::VideoPlayer* player(engine::Engine& e) {
        return e.findAll<engine::VideoPlayer>().at(0);
    }
};

TEST_F(Intro, TheScriptShowsTheIndicatorAtTheEndThenLoadsTheMenu) {
    writeIntro("IntroLoaderScript");
    engine::Engine e(content.path());
    // Stored before the scene loads, because the volume is checked right after loading with no
    // frame run. The stored 40 becomes 40 / 100 = 0.4 on the player.
    store::setInt("volume", 40);
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    auto* video = player(e);
    engine::Handle<engine::Object> loading(
        e.find("Video")->getComponent<IntroLoaderScript>()->loading.get());
    EXPECT_FLOAT_EQ(video->directAudioVolume(0), 0.4f);
    EXPECT_FALSE(video->directAudioMute(0));
    // 1 s of clip at 0.02 s a frame: it ends in frame 50.
    frames(e, 49);
    // After 49 frames, 49 x 0.02 = 0.98 s have played, just short of the end; the next frame
    // reaches 1.00 s.
    EXPECT_EQ(video->frameCount(), 25);
    EXPECT_FALSE(video->ended());
    EXPECT_LT(video->frame(), video->frameCount());
    EXPECT_FALSE(loading->activeSelf());
    frames(e, 1);
    ASSERT_TRUE(video->ended());
    EXPECT_EQ(video->frame(), video->frameCount()) << "a clip that ends is at its last frame";
    EXPECT_EQ(video->playbackSpeed, 0.0f) << "the last frame holds";
    EXPECT_TRUE(loading->activeSelf()) << "shown at once";
    // Four frames are 0.08 s, still inside the 0.1 s wait. The three after them bring it to 0.14
    // s, enough for the wait and the load.
    frames(e, 4);
    EXPECT_TRUE(events().empty()) << "the menu waits 0.1 s";
    frames(e, 3);
    EXPECT_EQ(events(), (Log{"Menu.awake"}));
    EXPECT_EQ(e.scenes().activeSceneName(), "Menu");
}

TEST_F(Intro, TheLoaderMutesForSoundsOffAndLoadsTheMenuAtTheEnd) {
    writeIntro("IntroLoader");
    engine::Engine e(content.path());
    GameSettings::instance().setSoundState(false);
    store::setInt("volume", 100);
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    EXPECT_TRUE(player(e)->directAudioMute(0));
    // Mute and volume are separate: with sounds off the player is muted yet still gets the full
    // 100 / 100 = 1.0.
    EXPECT_FLOAT_EQ(player(e)->directAudioVolume(0), 1.0f);
    frames(e, 50);
    ASSERT_TRUE(player(e)->ended());
    EXPECT_EQ(player(e)->playbackSpeed, 0.0f);
    // Two frames are 0.04 s, so this loader goes on without the 0.1 s wait of IntroLoaderScript.
    frames(e, 2);
    EXPECT_EQ(events(), (Log{"Menu.awake"}));
    // Sounds on: the clip plays with its sound.
    GameSettings::instance().setSoundState(true);
    // Loading the intro again in the same engine shows that the sound setting is read on each
    // load.
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    EXPECT_FALSE(player(e)->directAudioMute(0));
}

TEST_F(Intro, SkippingRunsTheEndPathAtOnce) {
    for (const char* loader : {"IntroLoaderScript", "IntroLoader"}) {
        // SetUp runs once for both passes, so the log is emptied by hand or the second pass would
        // also see the first one's menu.
        events().clear();
        writeIntro(loader);
        engine::Engine e(content.path());
        ASSERT_TRUE(e.scenes().loadScene("Intro"));
        // Ten frames are 0.2 s of the 1 s clip, so the end state checked below can only come from
        // skip().
        frames(e, 10);
        player(e)->skip();
        EXPECT_EQ(player(e)->playbackSpeed, 0.0f) << loader;
        EXPECT_EQ(player(e)->frame(), player(e)->frameCount()) << loader;
        // Eight frames are 0.16 s, which covers the slower loader's 0.1 s wait as well as the
        // load.
        frames(e, 8);
        EXPECT_EQ(events(), (Log{"Menu.awake"})) << loader;
    }
}

TEST_F(Intro, AMissingOrDamagedVideoGoesStraightToTheMenuWithOneWarning) {
    // This file exists but holds no video, while "Video/none" has no file at all. Each is tried
    // with both loaders, making four runs.
    content.write("Video/noise.mp4", std::string(3000, 'x'));
    for (const char* clip : {"Video/none", "Video/noise"})
        for (const char* loader : {"IntroLoaderScript", "IntroLoader"}) {
            events().clear();
            writeIntro(loader, clip);
            engine::Engine e(content.path());
            // Capture starts before the load so that a warning given while the scene is being set
            // up is counted too.
            engine::log::startCapture();
            ASSERT_TRUE(e.scenes().loadScene("Intro"));
            // Three frames are 0.06 s, less than the 0.1 s wait after a normal ending, so a clip
            // that cannot play must skip that wait.
            frames(e, 3);
            int warnings = 0;
            // Every level other than Info adds one, so an error would also break the expected
            // count of one.
            for (const auto& l : engine::log::captured())
                warnings += l.level != engine::log::Level::Info;
            engine::log::stopCapture();
            EXPECT_EQ(events(), (Log{"Menu.awake"})) << clip << " " << loader;
            EXPECT_EQ(warnings, 1) << clip << " " << loader;
        }
}

TEST_F(Intro, AnIntroWithoutItsClipGoesToTheMenu) {
    // The object has no VideoPlayer and the script's "video" is left unset, so the loader has
    // nothing to play or wait for.
    content.write("Scenes/Intro.json", R"({"objects": [
        {"name": "Video", "components": [{"type": "IntroLoaderScript"}]}]})");
    engine::Engine e(content.path());
    engine::log::startCapture();
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    frames(e, 3);
    EXPECT_EQ(events(), (Log{"Menu.awake"}));
    engine::log::stopCapture();
}

// The game's own intro scene, as shipped, ends in the game's menu scene.
TEST(GameIntro, TheShippedIntroReachesTheMenu) {
    // A plain TEST has no fixture, so it resets the shared state itself, before and after.
    statetest::resetProcessState();
    engine::ui::registerTypes();
    // The menu scene: its world backdrop and camera, sound players and pages.
    engine::registerRenderTypes();
    engine::registerAudioTypes();
    registerStreamingTypes();
    registerWorldTypes();
    registerSteeringTypes();
    registerPageTypes();
    engine::Engine e;
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    ASSERT_NE(Ads::instance(), nullptr) << "the intro carries the ads object";
    // Stops as soon as the menu is active; the limit of 400 frames, or 8 s of game time, keeps a
    // stuck intro from hanging the test.
    for (int i = 0; i < 400 && e.scenes().activeSceneName() != "Menu"; ++i)
        e.runFrame(statetest::kFrame);
    EXPECT_EQ(e.scenes().activeSceneName(), "Menu");
    EXPECT_NE(Ads::instance(), nullptr) << "and keeps it";
    statetest::resetProcessState();
}

}  // namespace
