// What a damaged or hand-edited store does to the game: every stored number is read into the
// range the game can use with one warning naming the key, result lists with numbers out of
// range lose only those entries, anything the game writes reads back, and a result-list key
// of the wrong type is kept aside rather than overwritten.
#include <cmath>
#include <functional>
#include <limits>

#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/StoredValue.h"
#include "game/state/GameManager.h"
#include "game/state/ScoreHolders.h"
#include "tests/game/state/StateTestSupport.h"

namespace {

class StoredValues : public ::testing::Test {
  protected:
    void SetUp() override {
        statetest::resetProcessState();
        stored::forgetWarningsForTests();
        engine::log::startCapture();
    }
    void TearDown() override {
        engine::log::stopCapture();
        statetest::resetProcessState();
    }
    GameSettings& gs() { return GameSettings::instance(); }
    PlayerModel& pm() { return PlayerModel::instance(); }
    // Warnings that name `key` in quotes.
    int warningsNaming(const std::string& key) {
        int n = 0;
        for (const auto& e : engine::log::captured())
            if (e.level == engine::log::Level::Warning &&
                (e.message.find("'" + key + "'") != std::string::npos ||
                 e.message.find("\"" + key + "\"") != std::string::npos))
                ++n;
        return n;
    }
};

struct RangeCase {
    const char* name;
    std::function<void()> store;  // writes the damaged value
    std::function<double()> read;
    double expected;
    const char* key;
};

// Read twice: one warning for the damaged value, however often the game reads it.
TEST_F(StoredValues, SettingsAreReadIntoTheirRangeWithOneWarningNamingTheKey) {
    engine::Engine e;
    const RangeCase cases[] = {
        {"music 1000", [] { store::setInt(keys::music, 1000); }, [&] { return gs().music(); }, 100,
         keys::music},
        {"volume -3", [] { store::setInt(keys::volume, -3); }, [&] { return gs().volume(); }, 0,
         keys::volume},
        {"sound 101", [] { store::setInt(keys::sound, 101); }, [&] { return gs().sound(); }, 100,
         keys::sound},
        {"sensitivity -50", [] { store::setFloat(keys::sensitivity, -50.0f); },
         [&] { return gs().sensitivity(); }, 0.5, keys::sensitivity},
        {"sensitivity 1e30", [] { store::setFloat(keys::sensitivity, 1e30f); },
         [&] { return gs().sensitivity(); }, 2.0, keys::sensitivity},
        {"world 99", [] { store::setInt(keys::currentWorldType, 99); },
         [&] { return static_cast<int>(gs().currentGameWorldType()); }, 0, keys::currentWorldType},
        {"game sound state 99", [] { store::setInt(keys::gameSoundState, 99); },
         [&] { return static_cast<int>(gs().gameSoundState()); }, 0, keys::gameSoundState},
        {"sound state 99 is on", [] { store::setInt(keys::soundState, 99); },
         [&] { return gs().soundState() ? 1 : 0; }, 1, keys::soundState},
        {"suit -4", [] { store::setInt(keys::currentSuitType, -4); },
         [&] { return static_cast<int>(pm().currentSuitType()); }, 0, keys::currentSuitType},
        {"money -5", [] { store::setInt(keys::money, -5); }, [&] { return pm().money(); }, 0,
         keys::money},
        {"maxScore -1", [] { store::setInt(keys::maxScore, -1); },
         [] { return PlayerModel::maxScore(); }, 0, keys::maxScore},
        {"camera distance 9", [] { store::setFloat(keys::cameraDistance, 9.0f); },
         [] { return comfort::get(comfort::Setting::CameraDistance); }, 1.6f, keys::cameraDistance},
        {"camera shake -1", [] { store::setFloat(keys::cameraShake, -1.0f); },
         [] { return comfort::get(comfort::Setting::CameraShake); }, 0.0, keys::cameraShake},
        {"display size nan", [] { store::setFloat(keys::hudSize, std::nanf("")); },
         [] { return comfort::get(comfort::Setting::HudSize); }, 1.0, keys::hudSize},
        {"Time above the start", [] { store::setInt(keys::time, 99999); },
         [] { return GameManager::instance().GetTime(); }, 19200, keys::time},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        statetest::resetProcessState();
        stored::forgetWarningsForTests();
        engine::log::startCapture();
        c.store();
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
        EXPECT_EQ(warningsNaming(c.key), 1);
    }
}

// In-range values and the countdown's own "run out" mark pass without a word.
TEST_F(StoredValues, ValuesInRangeAreUsedAsStoredWithoutWarnings) {
    engine::Engine e;
    store::setInt(keys::music, 0);
    store::setInt(keys::volume, 100);
    store::setFloat(keys::sensitivity, 2.0f);
    store::setInt(keys::money, 12);
    store::setInt(keys::time, -5);  // ran out five seconds ago
    EXPECT_EQ(gs().music(), 0);
    EXPECT_EQ(gs().volume(), 100);
    EXPECT_FLOAT_EQ(gs().sensitivity(), 2.0f);
    EXPECT_EQ(pm().money(), 12);
    EXPECT_EQ(GameManager::instance().GetTime(), -5);
    for (const auto& c : engine::log::captured())
        EXPECT_NE(c.level, engine::log::Level::Warning) << c.message;
}

// A store holding an enormous score sum or a flight score too large for an int: the sum
// saturates instead of wrapping (or hitting an undefined conversion).
TEST_F(StoredValues, TheScoreSumSaturates) {
    engine::Engine e;
    constexpr int kMax = std::numeric_limits<int>::max();
    store::setInt(keys::scores, kMax - 10);
    GameManager::totalScore = 1e30f;
    EXPECT_EQ(GameManager::instance().GetScoreSum(), kMax);
    store::setInt(keys::scores, -40);
    GameManager::instance().flightStarted();  // the next flight
    GameManager::totalScore = 25.9f;
    EXPECT_EQ(GameManager::instance().GetScoreSum(), 26) << "0 and the flight's 26 as shown";
    GameManager::totalScore = 0;
}

// The store itself refuses what it could not write back.
TEST_F(StoredValues, ANonFiniteFloatIsNeverStored) {
    store::setFloat(keys::sensitivity, 1.5f);
    store::setFloat(keys::sensitivity, std::numeric_limits<float>::infinity());
    store::setFloat(keys::sensitivity, std::nanf(""));
    EXPECT_FLOAT_EQ(store::getFloat(keys::sensitivity), 1.5f);
    EXPECT_EQ(warningsNaming(keys::sensitivity), 2);
}

// ---- result lists ---------------------------------------------------------------------------

std::string listText(const std::string& entries) {
    return R"({"mountainsScoreEntriesList":[)" + entries + "]}";
}
constexpr const char* kGood = R"({"Score":19,"Time":"01:05","Speed":87,"Distence":98.0})";

TEST_F(StoredValues, ResultEntriesOutOfRangeAreDroppedWithAWarningNamingTheKey) {
    struct Case {
        const char* entry;
        const char* key;
    } cases[] = {
        {R"({"Score":1e30,"Time":"00:10","Speed":3,"Distence":5})", "Score"},
        {R"({"Score":1,"Time":"00:10","Speed":99999999999,"Distence":5})", "Speed"},
        {R"({"Score":1,"Time":"00:10","Speed":3,"Distence":1e308})", "Distence"},
        {R"({"Score":-2147483649,"Time":"00:10","Speed":3,"Distence":5})", "Score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        engine::log::startCapture();
        std::vector<HighScoreEntry> out;
        const auto r = scores::parse(listText(std::string(kGood) + "," + c.entry + "," + kGood),
                                     "mountainsScoreEntriesList", out);
        ASSERT_EQ(r, scores::ReadResult::Read);
        ASSERT_EQ(out.size(), 2u) << "only the damaged entry goes";
        EXPECT_EQ(out[0].Score, 19);
        EXPECT_EQ(out[1].Distence, 98.0f);
        EXPECT_EQ(warningsNaming(c.key), 1);
    }
}

// The whole road of the damaged list: read, a flight appended, written, read again, with the
// flight just flown still there and nothing set aside.
TEST_F(StoredValues, AListTheGameWritesAlwaysReadsBack) {
    store::setString(keys::mountainScores,
                     listText(std::string(kGood) +
                              R"(,{"Score":1e30,"Time":"00:10","Speed":1,"Distence":1e308})"));
    std::vector<HighScoreEntry> list;
    ASSERT_EQ(scores::readStored(GameWorlds::Mountains, list), scores::ReadResult::Read);
    HighScoreEntry flown{7, "00:42", 120, std::numeric_limits<float>::infinity()};
    list.push_back(flown);
    scores::writeStored(GameWorlds::Mountains, list);
    const std::string text = store::getString(keys::mountainScores);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    std::vector<HighScoreEntry> again;
    ASSERT_EQ(scores::readStored(GameWorlds::Mountains, again), scores::ReadResult::Read);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].Score, 7);
    EXPECT_EQ(again[1].Distence, 0.0f) << "a distance that is no number is stored as 0";
    EXPECT_FALSE(store::hasKey(std::string(keys::mountainScores) + "_unreadable"));
}

// A list key holding a number or a float (not text) is moved aside in its own type, like
// unreadable text, before the list starts afresh.
TEST_F(StoredValues, AResultListKeyOfTheWrongTypeIsKeptAside) {
    const std::string aside = std::string(keys::caveScores) + "_unreadable";
    store::setInt(keys::caveScores, 42);
    std::vector<HighScoreEntry> list;
    EXPECT_EQ(scores::readStored(GameWorlds::Cave, list), scores::ReadResult::Absent);
    EXPECT_FALSE(store::hasKey(keys::caveScores));
    EXPECT_EQ(store::getInt(aside, -1), 42);
    EXPECT_EQ(warningsNaming(keys::caveScores), 1);
    // A second one goes beside the first.
    store::setFloat(keys::caveScores, 2.5f);
    scores::readStored(GameWorlds::Cave, list);
    EXPECT_EQ(store::getInt(aside, -1), 42);
    EXPECT_FLOAT_EQ(store::getFloat(aside + "2", -1), 2.5f);
}

}  // namespace
