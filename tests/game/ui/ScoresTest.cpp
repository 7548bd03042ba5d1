// The world result lists: the stored JSON form, the first initialisation on a fresh device, the
// best entry and the 45 m rule, recording a flight (once), the results row of the end page, and
// a stored list that cannot be read.
#include "PagesTestSupport.h"
#include "game/state/GameScoreScript.h"
#include "game/state/ScoreHolders.h"

namespace {

// Checks the result lists by playing out the end of a flight and then reading both the stored text
// and the labels on screen. flew() puts the shared GameManager into its end-of-flight state, and
// table() builds and activates a HighScoerTable, which by then has recorded the flight, written
// the lists and filled its row. The order matters: flew() must run before table(), because the
// table takes the flight from GameManager as it stands on activation. Every table() call replaces
// the row in best, so later checks read the newest table.
class Scores : public pagestest::Fresh {
  protected:
    // row() fills this by position from a brace list. All four labels have the same type, so
    // reordering the fields would swap labels without a compile error.
    struct Row {
        engine::Object* row;
        engine::ui::Text *score, *time, *speed, *distance;
    };
    Row row(engine::Object* parent) {
        engine::Object* r = child("Row", parent);
        r->addComponent<engine::ui::RectTransform>();
        return {r, label("Score", r), label("Time", r), label("Speed", r), label("Distance", r)};
    }
    // A table made the way a page makes it: wired, then activated.
    HighScoerTable* table() {
        // Made inactive so that every reference is set before the table first runs;
        // setActive(true) must stay the last step.
        engine::Object* o = child("Table", nullptr, false);
        best = row(o);
        auto* t = o->addComponent<HighScoerTable>();
        t->entryContainer = o;
        t->entryTemplate = best.row;
        t->scoreText = best.score;
        t->timeText = best.time;
        t->speedText = best.speed;
        t->distenceText = best.distance;
        o->setActive(true);
        return t;
    }
    // The state at the end of a flight: the clock started `seconds` ago.
    void flew(float distance, float speed, float seconds) {
        GameManager& gm = GameManager::instance();
        gm.totoalDistance = distance;
        // Called for its effect on the score; the returned distance is dropped. For 98.6 m the
        // score is 18.73, which the tests see stored as 19.
        gm.getTotalDistance();  // the score as the display keeps it: distance / 100 x 19
        GameManager::currentSpeed = speed;
        // 65.2 s gives 3260 frames; the added 0.5 rounds to the nearest count instead of cutting
        // off a float error. The frames run before the timer starts, so the flight's length comes
        // from the shift of startTime below.
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) frame();
        gm.startTimer();
        gm.startTime -= seconds;
    }
    // Returns the raw text, so the checks also cover member order and number format, not just the
    // parsed values.
    static std::string stored(const char* key) { return store::getString(key); }
    Row best{};
};

TEST_F(Scores, TheStoredFormHasItsMembersInOrder) {
    const std::vector<HighScoreEntry> list{{18, "01:05", 87, 98}, {0, "00:00", 0, 0.5f}};
    // Distence is a float and keeps its decimal, so 98 is written as 98.0, while Score and Speed
    // are written as integers.
    EXPECT_EQ(
        scores::toJsonText("mountainsScoreEntriesList", list),
        R"({"mountainsScoreEntriesList":[{"Score":18,"Time":"01:05","Speed":87,"Distence":98.0},)"
        R"({"Score":0,"Time":"00:00","Speed":0,"Distence":0.5}]})");
    std::vector<HighScoreEntry> back;
    EXPECT_EQ(scores::parse(scores::toJsonText("caveScoreEntriesList", list),
                            "caveScoreEntriesList", back),
              scores::ReadResult::Read);
    EXPECT_EQ(back, list);
    // Lists already on a device are found by these exact keys, and they do not follow the world
    // names: Forest uses HighScoreTable and Skylands uses avatarScores.
    const std::pair<GameWorlds, const char*> keys[] = {
        {GameWorlds::Forest, "HighScoreTable"}, {GameWorlds::Mountains, "MountainScores"},
        {GameWorlds::Skylands, "avatarScores"}, {GameWorlds::Winter, "winterScores"},
        {GameWorlds::Desert, "desertScores"},   {GameWorlds::Cave, "caveScores"}};
    for (auto [w, key] : keys) EXPECT_STREQ(scores::keyOf(w), key);
    // A value outside the six worlds has no key, so callers must expect a null pointer.
    EXPECT_EQ(scores::keyOf(static_cast<GameWorlds>(9)), nullptr);
}

TEST_F(Scores, AFreshDeviceGetsADefaultListForEveryWorldAndShowsTheZeroRow) {
    flew(0, 0, 2);  // nothing flown
    HighScoerTable* t = table();
    // Activation registers the table with GameManager, which is how getScore reaches it in a later
    // test.
    EXPECT_EQ(GameManager::highScoerTable.get(), t);
    EXPECT_EQ(
        stored("MountainScores"),
        R"({"mountainsScoreEntriesList":[{"Score":0,"Time":"00:00","Speed":0,"Distence":0.0}]})");
    EXPECT_EQ(
        stored("HighScoreTable"),
        R"({"forestScoreEntriesList":[{"Score":0,"Time":"00:00","Speed":0,"Distence":0.0}]})");
    for (const char* k : {"avatarScores", "winterScores", "desertScores", "caveScores"})
        EXPECT_TRUE(store::hasKey(k)) << k;
    EXPECT_EQ(best.score->text, "0");
    EXPECT_EQ(best.time->text, "00:00");
    EXPECT_EQ(best.speed->text, "0 km/h");
    EXPECT_EQ(best.distance->text, "0 m");
    EXPECT_EQ(best.row->getComponent<engine::ui::RectTransform>()->anchoredPosition,
              engine::Vec2(0, -329));
    // One row is shown, and what the list holds is the transform of its distance label, not of the
    // row object.
    ASSERT_EQ(t->higScoreEntrieTrasformList.size(), 1u);
    EXPECT_EQ(t->higScoreEntrieTrasformList[0].get(), &best.distance->transform());
}

TEST_F(Scores, AFlightIsRecordedOnceAndTheEndPageShowsItsOwnResult) {
    // Fractions show which values are cut and which are rounded: 98.6 m is stored as 98.0 and 87.9
    // km/h as 87, but the score 18.73 becomes 19. 65.2 s reads 01:05.
    flew(98.6f, 87.9f, 65.2f);
    // Differs from the 87.9 given to flew(), so the results row reveals which speed it shows: 131
    // is the average, 87 would be the current one.
    GameManager::averageSpeed = 131.4f;
    table();
    EXPECT_EQ(
        stored("MountainScores"),
        R"({"mountainsScoreEntriesList":[{"Score":19,"Time":"01:05","Speed":87,"Distence":98.0}]})");
    EXPECT_EQ(best.score->text, "19") << "18.7 points: kept as the display rounds it";
    EXPECT_EQ(best.distance->text, "98 m");

    // The results row of the same flight: the same score as its stored best, the average speed.
    engine::Object* o = child("Results", nullptr, false);
    Row mine = row(o);
    // Hidden by hand, so the activeSelf check below proves that the script itself shows the row.
    mine.row->setActive(false);
    auto* results = o->addComponent<GameScoreScript>();
    results->entryContainer = o;
    results->entryTemplate = mine.row;
    results->scoreText = mine.score;
    results->timeText = mine.time;
    results->speedText = mine.speed;
    results->distenceText = mine.distance;
    o->setActive(true);
    EXPECT_TRUE(mine.row->activeSelf());
    EXPECT_EQ(mine.score->text, "19");
    EXPECT_EQ(mine.score->text, best.score->text) << "this flight is the best: one score";
    EXPECT_EQ(mine.time->text, "01:05");
    EXPECT_EQ(mine.speed->text, "131 km/h");
    EXPECT_EQ(mine.distance->text, "98 m");
    EXPECT_EQ(mine.row->getComponent<engine::ui::RectTransform>()->anchoredPosition,
              engine::Vec2(0, -21));
    ASSERT_EQ(results->highScoreEntriesList.size(), 1u);

    // A later table (the world page in the menu) shows it but does not record it again.
    table();
    // The flight's start time has not changed since the first table, so it counts as already
    // recorded and the list keeps one entry.
    EXPECT_EQ(
        stored("MountainScores"),
        R"({"mountainsScoreEntriesList":[{"Score":19,"Time":"01:05","Speed":87,"Distence":98.0}]})");
    // The next flight is recorded after the first.
    flew(300, 120, 20);
    table();
    std::vector<HighScoreEntry> list;
    ASSERT_EQ(scores::readStored(GameWorlds::Mountains, list), scores::ReadResult::Read);
    ASSERT_EQ(list.size(), 2u);
    // New flights go to the end of the list, whatever their distance. 300 m at 19 points per 100 m
    // gives 57.
    EXPECT_EQ(list[1], (HighScoreEntry{57, "00:20", 120, 300}));
    EXPECT_EQ(best.distance->text, "300 m") << "the longest flight is the best";
}

TEST_F(Scores, ScoreZeroIsRecordedOnlyWithinTheFirstSecond) {
    flew(0, 0, 2);
    table();
    EXPECT_EQ(
        stored("MountainScores"),
        R"({"mountainsScoreEntriesList":[{"Score":0,"Time":"00:00","Speed":0,"Distence":0.0}]})")
        << "only the default entry: the zero flight of 2 s is not recorded";
    // Forgets which flight was recorded last, so the result below depends only on the rule for
    // score and time.
    HighScoerTable::recordedFlightStart.reset();
    flew(0, 0, 0.5f);
    table();
    std::vector<HighScoreEntry> list;
    scores::readStored(GameWorlds::Mountains, list);
    EXPECT_EQ(list.size(), 2u) << "within the first second it is recorded";
}

TEST_F(Scores, TheBestEntryIsTheLongestThenTheFirstStoredAndFortyFiveMetresNeverShows) {
    // Two entries share the longest distance, 70 m; the earlier one, with score 2, must win.
    const std::vector<HighScoreEntry> list{
        {1, "00:01", 1, 50}, {2, "00:02", 2, 70}, {3, "00:03", 3, 70}, {4, "00:04", 4, 20}};
    EXPECT_EQ(scores::best(list)->Score, 2);
    EXPECT_FALSE(scores::best({}));

    // Stored before the table exists, so the first initialisation finds a list for Desert and does
    // not put the default in its place.
    scores::writeStored(GameWorlds::Desert, list);
    flew(0, 0, 2);
    HighScoerTable* t = table();
    GameManager::instance().getScore(GameWorlds::Desert);  // world selection browsing
    EXPECT_EQ(best.score->text, "2");
    EXPECT_EQ(best.distance->text, "70 m");

    // The 45 m entry is the longest, so it is chosen as best and then not shown; the table does
    // not fall back to the 12.5 m entry.
    scores::writeStored(GameWorlds::Cave, {{9, "00:09", 9, 45}, {8, "00:08", 8, 12.5f}});
    // A marker text: if it is still there afterwards, nothing has written to the label.
    best.score->setText("-");
    t->IntializeScore(GameWorlds::Cave);
    EXPECT_EQ(best.score->text, "-") << "a best entry of 45 m shows no row";
    EXPECT_TRUE(t->higScoreEntrieTrasformList.empty());
    t->IntializeScore(static_cast<GameWorlds>(42));
    EXPECT_EQ(best.score->text, "-") << "no world, no row";
    scores::writeStored(GameWorlds::Cave, {{8, "00:08", 8, 12.5f}});
    t->IntializeScore(GameWorlds::Cave);
    // The label keeps the fraction of a stored distance; whole metres in the other tests come from
    // recording, which cuts it off.
    EXPECT_EQ(best.distance->text, "12.5 m");
}

TEST_F(Scores, AnUnreadableListIsKeptAsideAndTheWorldStartsAfresh) {
    const std::string bad = R"({"mountainsScoreEntriesList":[{"Score":12,"Time":"00:)";
    store::setString("MountainScores", bad);
    // Valid JSON whose list has the wrong type is set aside just like the truncated text above.
    store::setString("caveScores", R"({"caveScoreEntriesList":"nope"})");
    flew(500, 140, 30);
    HighScoerTable* t = table();
    EXPECT_EQ(store::getString("MountainScores_unreadable"), bad) << "nothing is lost";
    EXPECT_EQ(store::getString("caveScores_unreadable"), R"({"caveScoreEntriesList":"nope"})");
    // The flight is the only entry: after an unreadable list no default entry is put before it.
    // 500 m gives 95 points.
    EXPECT_EQ(
        stored("MountainScores"),
        R"({"mountainsScoreEntriesList":[{"Score":95,"Time":"00:30","Speed":140,"Distence":500.0}]})");
    EXPECT_EQ(best.distance->text, "500 m") << "the table goes on working";
    int warnings = 0;
    for (const auto& l : engine::log::captured())
        if (l.level == engine::log::Level::Warning &&
            l.message.find("MountainScores") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);

    // A second bad value is kept beside the first.
    store::setString("MountainScores", "not json");
    // Runs on the existing table, whose flight is already recorded, so the fresh list holds only
    // the default entry and the label shows 0.
    t->IntializeScore(GameWorlds::Mountains);
    EXPECT_EQ(store::getString("MountainScores_unreadable"), bad);
    EXPECT_EQ(store::getString("MountainScores_unreadable2"), "not json");
    EXPECT_EQ(best.score->text, "0") << "the fresh default list";

    // Missing parts are accepted and wrong types are not: an object without the list, or an entry
    // with only a Score, is Read, while a text Score or an array at the top is Unreadable.
    const std::pair<const char*, scores::ReadResult> cases[] = {
        {"", scores::ReadResult::Absent},
        {"{}", scores::ReadResult::Read},
        {"[1,2]", scores::ReadResult::Unreadable},
        {R"({"mountainsScoreEntriesList":[{"Score":"x"}]})", scores::ReadResult::Unreadable},
        {R"({"mountainsScoreEntriesList":[{"Score":3}]})", scores::ReadResult::Read},
        {"{\"mountainsScoreEntriesList\":[", scores::ReadResult::Unreadable}};
    for (auto [text, want] : cases) {
        std::vector<HighScoreEntry> out;
        EXPECT_EQ(scores::parse(text, "mountainsScoreEntriesList", out), want) << text;
    }
}

}  // namespace
