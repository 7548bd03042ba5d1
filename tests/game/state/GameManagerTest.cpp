// The game manager's operations: score and timer text, the extreme bonus that stays in the
// score, the stored score sum and countdown on the real settings store, the countdown keeper,
// one world load per menu visit, and requests dropped while nothing is registered.
#include <cstdlib>
#include <filesystem>

#include "StateTestSupport.h"
#include "engine/store/SettingsStore.h"
#include "game/settings/SettingsKeys.h"
#include "game/state/GameManager.h"
#include "game/state/TimeColculator.h"

namespace {

using Log = std::vector<std::string>;

class GameManagerOps : public ::testing::Test {
  protected:
    void SetUp() override {
        statetest::resetProcessState();
        GameManager::reset();
        std::filesystem::remove_all(dataDir);
        ASSERT_TRUE(engine::SettingsStore::instance().open(dataDir));
    }
    void TearDown() override {
        GameManager::reset();
        statetest::resetProcessState();
        std::filesystem::remove_all(dataDir);
    }
    // The game starting again on the same device: only what was flushed is there.
    void restartStore() {
        engine::SettingsStore::instance().reset();
        ASSERT_TRUE(engine::SettingsStore::instance().open(dataDir));
    }
    void frames(engine::Engine& e, int n) {
        for (int i = 0; i < n; ++i) e.runFrame(statetest::kFrame);
    }
    GameManager& gm() { return GameManager::instance(); }
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("wingsuit-state-gm-" + std::to_string(::getpid()));
};

TEST_F(GameManagerOps, ScoreTextIsTheDistanceScoreRoundedToFiveDigits) {
    const struct {
        float distance;
        const char* text;
        float score;
    } cases[] = {{0, "00000", 0},          {1000, "00190", 190},     {52.6f, "00010", 9.994f},
                 {13.2f, "00003", 2.508f}, {100000, "19000", 19000}, {2000000, "380000", 380000}};
    for (const auto& c : cases) {
        GameManager::reset();
        gm().totoalDistance = c.distance;
        EXPECT_EQ(gm().getTotalDistance(), c.text) << c.distance;
        EXPECT_NEAR(GameManager::totalScore, c.score, 1e-3) << c.distance;
        EXPECT_EQ(GameManager::wholeScore(), std::atoi(c.text))
            << c.distance << ": the whole points kept are the ones shown";
    }
}

TEST_F(GameManagerOps, TimerTextIsMinutesAndSecondsOfTheFlightClock) {
    engine::Engine e;
    const struct {
        float elapsed;
        const char* text;
        int seconds;
    } cases[] = {{0, "00:00", 0},     {59.9f, "00:59", 59},   {61, "01:01", 61},
                 {600, "10:00", 600}, {6000, "100:00", 6000}, {-5, "00:00", 0}};
    for (const auto& c : cases) {
        gm().startTime = -c.elapsed;  // the clock reads 0 before the first frame
        EXPECT_EQ(gm().getCurrentTimeText(), c.text) << c.elapsed;
        EXPECT_EQ(gm().getCurrentTime(), c.seconds) << c.elapsed;
    }
    // The real clock: started now, 61 s of frames later.
    gm().startTimer();
    EXPECT_EQ(gm().startTime, 0.0f);
    frames(e, 3050);
    EXPECT_EQ(gm().getCurrentTimeText(), "01:01");
}

TEST_F(GameManagerOps, ExtremeBonusNeedsMoreThan100) {
    gm().totoalDistance = 1000;
    gm().getTotalDistance();
    GameManager::currentSpeed = 100;
    gm().onExtremeBonus();
    EXPECT_FLOAT_EQ(GameManager::totalScore, 190) << "exactly 100 gives nothing";
    GameManager::currentSpeed = 101;
    gm().onExtremeBonus();  // with no display registered the flash is simply skipped
    EXPECT_FLOAT_EQ(GameManager::totalScore, 210);
}

// The bonus points are part of the flight's score: the next recomputation from the distance
// keeps them, the banked sum includes them, and the next flight starts without them.
TEST_F(GameManagerOps, ExtremeBonusOutlastsTheNextScoreRecomputation) {
    GameManager::currentSpeed = 150;
    gm().totoalDistance = 1000;
    EXPECT_EQ(gm().getTotalDistance(), "00190");
    gm().onExtremeBonus();
    EXPECT_EQ(gm().getTotalDistance(), "00210") << "the bonus survives the recomputation";
    gm().totoalDistance = 1100;
    EXPECT_EQ(gm().getTotalDistance(), "00229");
    // A bonus zone adding to the score directly counts the same.
    GameManager::totalScore += 20;
    gm().totoalDistance = 1200;
    EXPECT_EQ(gm().getTotalDistance(), "00268");
    EXPECT_EQ(gm().GetScoreSum(), 268) << "the banked score holds the bonuses";
    // Next flight: the aviator manager sets score and distance back to 0.
    GameManager::totalScore = 0;
    gm().totoalDistance = 0;
    EXPECT_EQ(gm().getTotalDistance(), "00000");
    gm().totoalDistance = 1000;
    EXPECT_EQ(gm().getTotalDistance(), "00190");
    // A bonus taken before the first recomputation of a flight is kept too.
    GameManager::totalScore = 0;
    gm().totoalDistance = 0;
    gm().onExtremeBonus();
    gm().totoalDistance = 100;
    EXPECT_EQ(gm().getTotalDistance(), "00039");
}

TEST_F(GameManagerOps, ScoreSumBanksEachFlightOnceInWholePointsAndIsFlushed) {
    // Whole points as the display rounds them: the 90 the player saw.
    GameManager::totalScore = 89.9f;
    EXPECT_EQ(gm().GetScoreSum(), 90);
    EXPECT_EQ(gm().scoreSum, 90);
    EXPECT_EQ(GameManager::scoreSumMax, 90);
    // Leaving the same flight another way (the menu after fly-again, quitting the game) adds
    // nothing more; points the flight gained since the last banking are added.
    EXPECT_EQ(gm().GetScoreSum(), 90);
    GameManager::totalScore = 100.2f;
    EXPECT_EQ(gm().GetScoreSum(), 100);
    restartStore();
    EXPECT_EQ(store::getInt(keys::scores), 100) << "flushed at once";
    // A new flight is banked in full, once.
    GameManager::totalScore = 0;
    gm().flightStarted();
    GameManager::totalScore = 40;
    EXPECT_EQ(gm().GetScoreSum(), 140);
    EXPECT_EQ(gm().GetScoreSum(), 140);
    GameManager::totalScore = 0;
    gm().flightStarted();
    EXPECT_EQ(gm().GetScoreSum(), 140) << "a flight of nothing adds nothing";
}

TEST_F(GameManagerOps, CountdownStartsAt19200OnAFreshDeviceAndIsFlushed) {
    EXPECT_FALSE(store::hasKey(keys::time));
    EXPECT_EQ(gm().GetTime(), 19200);
    restartStore();
    EXPECT_EQ(store::getInt(keys::time), 19200);
    store::setInt(keys::time, 0);
    EXPECT_EQ(gm().GetTime(), 19200) << "a stored 0 counts as not started";
    store::setInt(keys::time, 55);
    EXPECT_EQ(gm().GetTime(), 55);
    store::setInt(keys::time, -3);
    EXPECT_EQ(gm().GetTime(), -3);
}

class Countdown : public GameManagerOps {
  protected:
    const engine::DateTime firstRun{2026, 12, 1, 10, 0, 0};
    TimeColculator* addKeeper(engine::Engine& e) {
        return e.createObject("Countdown")->addComponent<TimeColculator>();
    }
};

TEST_F(Countdown, FirstRunRecordsTheMomentAndTicksOncePerSecond) {
    engine::setFixedNow(firstRun);
    engine::Engine e;
    auto* keeper = addKeeper(e);
    frames(e, 1);
    EXPECT_EQ(keeper->insertTime, 1);
    EXPECT_EQ(store::getString(keys::insertTimeData), firstRun.toString());
    EXPECT_EQ(store::getInt(keys::constatnInt), 1);
    EXPECT_EQ(store::getInt(keys::time), 14399) << "14400 left, and the first tick at once";
    EXPECT_EQ(TimeColculator::timeSpan.count(), 0.0);
    frames(e, 50);
    EXPECT_EQ(store::getInt(keys::time), 14398) << "one second of game time later";
    // No ticks while the game clock stands still.
    e.time().setTimeScale(0);
    frames(e, 200);
    EXPECT_EQ(store::getInt(keys::time), 14398);
    e.time().setTimeScale(1);
    frames(e, 50);
    EXPECT_EQ(store::getInt(keys::time), 14397);
    restartStore();
    EXPECT_EQ(store::getInt(keys::time), 14397) << "every tick is flushed";
    EXPECT_EQ(store::getString(keys::insertTimeData), firstRun.toString());
}

TEST_F(Countdown, LaterStartsCountFromTheFirstRun) {
    store::setString(keys::insertTimeData, firstRun.toString());
    store::setInt(keys::constatnInt, 1);
    store::setInt(keys::time, 19200);  // whatever was stored before is recomputed
    const struct {
        long long after;  // seconds since the first run
        int stored;       // "Time" after the start
        bool ticking;
    } cases[] = {
        {3600, 10799, true},  // 3 h left, less the first tick
        {14399, 1, true},     // one second left: it holds at 1
        {14400, -1, false},   // exactly four hours: past the end, not "unset"
        {14410, -10, false},  // four hours and ten seconds: over, no tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        engine::setFixedNow(firstRun.addSeconds(c.after));
        engine::Engine e;
        auto* keeper = addKeeper(e);
        frames(e, 1);
        EXPECT_EQ(keeper->insertTime, 0) << "the first run is recorded only once";
        EXPECT_EQ(store::getString(keys::insertTimeData), firstRun.toString());
        EXPECT_EQ(store::getInt(keys::time), c.stored);
        EXPECT_EQ(TimeColculator::timeSpan.count(), static_cast<double>(c.after));
        EXPECT_EQ(keeper->isInvoking("TimeUpData"), c.ticking);
        frames(e, 51);
        if (c.stored == 1) {
            EXPECT_EQ(store::getInt(keys::time), 1) << "held at 1";
        }
    }
}

TEST_F(Countdown, AnUnreadableFirstRunStopsTheKeeper) {
    store::setString(keys::insertTimeData, "not a date");
    store::setInt(keys::constatnInt, 1);
    store::setInt(keys::time, 5000);
    engine::Engine e;
    engine::log::startCapture();
    auto* keeper = addKeeper(e);
    frames(e, 60);
    EXPECT_EQ(store::getInt(keys::time), 5000) << "not recomputed and not ticked";
    EXPECT_FALSE(keeper->isInvoking("TimeUpData"));
    EXPECT_EQ(store::getString(keys::insertTimeData), "not a date") << "kept as it was";
    engine::log::stopCapture();
}

class WorldLoads : public GameManagerOps {
  protected:
    void SetUp() override {
        GameManagerOps::SetUp();
        content.write("Scenes/SceneList.json",
                      R"({"scenes": ["Intro", "Menu", "NewWorld", "PreLoader",
                          "WingsuitNewTOPTerrain", "MainMap", "Mountains", "Winter"]})");
        for (const char* s : {"Menu", "Mountains", "Winter"})
            content.write(std::string("Scenes/") + s + ".json", R"({"objects": [{"name": "X"}]})");
        content.write("Scenes/Intro.json",
                      R"({"objects": [{"name": "Ads", "components": [{"type": "Ads"}]}]})");
        services::useAdLayer(&ads);
    }
    statetest::ScratchContent content{"gm-loads"};
    Log adLog;
    statetest::RecordingAds ads{adLog};
};

TEST_F(WorldLoads, PlayLoadsTheSelectedWorldOncePerMenuVisit) {
    engine::Engine e(content.path());
    gm().setSelectedWorld(GameWorlds::Winter);
    EXPECT_EQ(store::getInt(keys::currentWorldType), 1);
    EXPECT_EQ(gm().getSelectedWorld(), GameWorlds::Winter);
    gm().loadGame();
    auto first = SceneLoaderScript::async;
    ASSERT_TRUE(first);
    gm().loadGame();  // a second press before the menu comes back
    EXPECT_EQ(SceneLoaderScript::async, first) << "no second load";
    EXPECT_FALSE(gm().gameWorld);
    frames(e, 5);
    EXPECT_EQ(e.scenes().activeSceneName(), "Winter");
    EXPECT_EQ(e.scenes().loadRecords().size(), 1u);
    // Back in the menu the controller allows Play again.
    gm().gameWorld = true;
    gm().setSelectedWorld(GameWorlds::Mountains);
    gm().loadGame();
    frames(e, 5);
    EXPECT_EQ(e.scenes().activeSceneName(), "Mountains");
}

TEST_F(WorldLoads, ReloadingAWorldKeepsTheRecord) {
    engine::Engine e(content.path());
    gm().setSelectedWorld(GameWorlds::Mountains);
    gm().loadGame();
    frames(e, 5);
    gm().totoalDistance = 500;
    GameManager::totalScore = 95;
    GameManager::scoreSumMax = 1234;
    WorldManager::instance().reloadCurrentWorld();
    frames(e, 2);
    EXPECT_EQ(e.scenes().activeSceneName(), "Mountains");
    EXPECT_EQ(e.scenes().loadRecords().size(), 2u);
    EXPECT_EQ(&gm(), &GameManager::instance());
    EXPECT_EQ(gm().totoalDistance, 500);
    EXPECT_EQ(GameManager::scoreSumMax, 1234);
    EXPECT_FALSE(gm().gameWorld);
}

TEST_F(WorldLoads, GameOverPageAsksForAnAdWhenThereIsAnAdsObject) {
    engine::Engine e(content.path());
    gm().doGameOverPage();  // no ads object yet: skipped
    EXPECT_TRUE(adLog.empty());
    ASSERT_TRUE(e.scenes().loadScene("Intro"));
    frames(e, 1);
    adLog.clear();
    gm().doGameOverPage();
    EXPECT_EQ(adLog, (Log{"ready? no", "load"}));
}

TEST_F(GameManagerOps, RequestsWithNothingRegisteredDoNothing) {
    engine::Engine e;
    GameManager::totalScore = 7;
    gm().StartBoost(0.5f);
    gm().openParachute();
    gm().changeCamera();
    gm().deathTargetCamera();
    gm().doGameOver();
    gm().getScore(GameWorlds::Cave);
    gm().bonusScore();
    gm().changeSuit(true);
    gm().refreshUIController();
    EXPECT_FALSE(gm().getPlayerTransform());
    EXPECT_EQ(GameManager::totalScore, 7);
    // Settings reached through the manager.
    gm().setControllType(ControlType::UI);
    EXPECT_EQ(GameSettings::instance().controlType(), ControlType::UI);
    EXPECT_EQ(store::getInt(keys::controlType, -1), 0);
    EXPECT_EQ(&gm().getPlayerModel(), &PlayerModel::instance());
    EXPECT_EQ(gm().getPlayerModel().money(), 5000);
}

}  // namespace
