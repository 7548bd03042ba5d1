// The settings store: values by key and type, flush as the only way to the file, surviving a
// kill in the middle of a flush, damaged files moved aside, failed flushes retried.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlEvents.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreLifecycle.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// Gives each test a folder named after the test and the process, removed before and after, so
// neither an earlier run nor a parallel one can supply values. Log capture runs throughout, which
// lets `logged` check what the store reported.
class Store : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("wingsuit-store-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        engine::log::startCapture();
    }
    void TearDown() override {
        engine::log::stopCapture();
        fs::remove_all(dir);
    }
    fs::path file() const { return dir / SettingsStore::kDefaultFileName; }
    // Matches the level exactly but only a part of the text, so a test need not know the whole
    // message.
    bool logged(engine::log::Level level, const std::string& part) const {
        for (const auto& e : engine::log::captured())
            if (e.level == level && e.message.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Store, ValuesOfEachTypeReadBackAndDefaultsOtherwise) {
    SettingsStore s;
    ASSERT_TRUE(s.open(dir));
    // Reading with a default must not store the default; the key is still absent on the next line.
    EXPECT_EQ(s.getInt("money", 5000), 5000);
    EXPECT_FALSE(s.hasKey("money"));
    s.setInt("money", 120);
    s.setFloat("sensitivity", 0.35f);
    s.setString("InsertTimeData", "2026-12-23 01:56:47");
    EXPECT_TRUE(s.hasKey("money"));
    EXPECT_EQ(s.getInt("money", 5000), 120);
    EXPECT_FLOAT_EQ(s.getFloat("sensitivity", 1), 0.35f);
    EXPECT_EQ(s.getString("InsertTimeData"), "2026-12-23 01:56:47");
    // Another type under the key reads as absent.
    EXPECT_EQ(s.getInt("sensitivity", 7), 7);
    EXPECT_EQ(s.getString("money", "none"), "none");
    // The new value replaces the old one under the same key.
    s.setInt("money", 3);  // overwrite
    EXPECT_EQ(s.getInt("money"), 3);
    s.deleteKey("money");
    EXPECT_FALSE(s.hasKey("money"));
    EXPECT_EQ(s.getInt("money", 5000), 5000);
    // Takes effect on reads at once, with no flush.
    s.deleteAll();
    EXPECT_FALSE(s.hasKey("sensitivity"));
    EXPECT_FALSE(s.hasKey("InsertTimeData"));
}

TEST_F(Store, ValuesSurviveARestartOnlyAfterAFlush) {
    {
        // The block stands for one run of the game. Its end destroys the store, and the destructor
        // must not write the changes, as the next block checks.
        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        s.setInt("Scores", 973);
        s.setString("MountainScores", "[{\"score\":973}]");
    }  // the process ends without a flush
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        EXPECT_FALSE(s.hasKey("Scores"));
        s.setInt("Scores", 973);
        s.setString("MountainScores", "[{\"score\":973}]");
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.pendingCount(), 0u);
        // Set after the flush, so the next run must read 973 and not 1000.
        s.setInt("Scores", 1000);  // not flushed
    }
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        EXPECT_EQ(s.getInt("Scores"), 973);
        EXPECT_EQ(s.getString("MountainScores"), "[{\"score\":973}]");
        // A deletion is a pending change like any other and has to reach the file through the
        // flush too.
        s.deleteKey("MountainScores");
        s.setInt("Time", 19200);
        EXPECT_TRUE(s.flush());
    }
    SettingsStore s;
    ASSERT_TRUE(s.open(dir));
    EXPECT_FALSE(s.hasKey("MountainScores"));
    EXPECT_EQ(s.getInt("Time"), 19200);
    s.deleteAll();
    EXPECT_TRUE(s.flush());
    // Opens the file a second time while `s` still has it open, so the values read come from what
    // the flush committed and not from the memory of `s`.
    SettingsStore again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_FALSE(again.hasKey("Scores"));
    EXPECT_FALSE(again.hasKey("Time"));
}

TEST_F(Store, ExactValuesRoundTripThroughTheFile) {
    // Includes values with no exact binary form, a very small one and one close to the largest
    // float. They are compared with plain equality below, so any loss on the way through the file
    // shows.
    const float floats[] = {-1.0f, 0.0f, 0.1f, 1e-30f, 3.4e38f, -0.35f, 100.0f};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // The string with a zero byte is given its length, 3 + 1 + 6 = 10; without it the constructor
    // would stop at the zero. The others try SQL text, characters of several bytes and a long
    // value.
    const std::string strings[] = {"", "key'; DROP TABLE settings; --", "é ü ß \xF0\x9F\xAA\x82",
                                   std::string("nul\0inside", 10), std::string(10000, 'x')};
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        for (std::size_t i = 0; i < std::size(floats); ++i)
            s.setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i)
            s.setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            s.setString("s" + std::to_string(i), strings[i]);
        s.setInt(strings[1], 5);  // hostile text as a key is only a key
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s;
    ASSERT_TRUE(s.open(dir));
    // The defaults used in these loops, 42 and "?", appear nowhere among the stored values, so a
    // missing key cannot pass for a stored one.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(s.getFloat("f" + std::to_string(i), 42.0f), floats[i]) << i;
    // A sensitivity stored as -1 reads back as exactly -1 (the game compares it with -1).
    EXPECT_TRUE(s.getFloat("f0", 0.0f) == -1.0f);
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(s.getInt("i" + std::to_string(i), 42), ints[i]) << i;
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(s.getString("s" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_EQ(s.getInt(strings[1]), 5);
}

// The flush writes everything or nothing: a process killed while flushing (over and over)
// leaves a file whose values all come from one completed flush, at least the last reported.
TEST_F(Store, AKillDuringAFlushKeepsTheLastFlushedState) {
    constexpr int kKeys = 26;
    // Each delay aims the kill at another moment of the child's work; the folder is cleared first,
    // so the passes do not depend on each other.
    for (const int delayMicros : {0, 200, 700, 1500, 4000}) {
        SCOPED_TRACE(delayMicros);
        fs::remove_all(dir);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child only writes to the pipe and the parent only reads.
            close(pipeFds[0]);
            SettingsStore s;
            // Uses `_exit` so that the child skips the exit handlers and buffered output it copied
            // from the test program. The separate codes tell a failed open, flush or write apart
            // in the status.
            if (!s.open(dir)) _exit(3);
            // Never ends by itself except on a failure, so the parent's kill is the expected way
            // out.
            for (int round = 1;; ++round) {
                for (int k = 0; k < kKeys; ++k) {
                    s.setInt("k" + std::to_string(k), round);
                    // Ties the text to the round as well: round 1 writes 200 times 'b', round 27
                    // the same again. A file mixing neighbouring rounds would show different
                    // numbers or letters.
                    s.setString("t" + std::to_string(k), std::string(200, char('a' + round % 26)));
                }
                if (!s.flush()) _exit(4);
                // Reports the round only once its flush has succeeded, so each number the parent
                // reads is a promise that the data was kept.
                if (write(pipeFds[1], &round, sizeof round) != sizeof round) _exit(5);
            }
        }
        // With the parent's copy of the write end closed, a child that dies early makes `read`
        // return 0 instead of blocking for ever.
        close(pipeFds[1]);
        int lastReported = 0;
        for (int reports = 0; reports < 10; ++reports) {  // some complete flushes first
            int r;
            ASSERT_EQ(read(pipeFds[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
            lastReported = r;
        }
        usleep(delayMicros);  // then somewhere inside a later flush
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so the file is no longer in use when the parent
        // opens it.
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        // A child that left through one of its exit codes was not killed in its work, and the pass
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << status;

        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        const int round = s.getInt("k0", -1);
        // May be higher than the last number read, because the child went on flushing during the
        // delay. It must not be lower, since a reported flush may not be lost.
        EXPECT_GE(round, lastReported);
        // Every key must carry the round found in `k0`; one that differs would mean a half-written
        // flush.
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(s.getInt("k" + std::to_string(k), -1), round) << k;
            EXPECT_EQ(s.getString("t" + std::to_string(k)),
                      std::string(200, char('a' + round % 26)));
        }
        // The store must open the file as it is, without treating it as damaged and starting
        // afresh.
        EXPECT_FALSE(logged(engine::log::Level::Warning, "moved it"));
    }
}

TEST_F(Store, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Garbage, and a real database with its pages overwritten in the middle.
    std::string realButTorn;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        // 400 values of 300 bytes make about 120,000 bytes, enough to spread the data well beyond
        // the start of the file.
        for (int k = 0; k < 400; ++k) s.setString("key" + std::to_string(k), std::string(300, 'v'));
        ASSERT_TRUE(s.flush());
        s.close();
        // Fold the journal in so the main file holds everything.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        // Moves everything from the write-ahead log into the main file and leaves that mode, so
        // copying this one file copies the whole database.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        std::ifstream in(file(), std::ios::binary);
        realButTorn.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(realButTorn.size(), 8192u);
        // Leaves the first 4096 bytes alone, so the file still begins like a proper database, and
        // changes one byte in every 997 after that. XOR with a non-zero value always alters the
        // byte.
        for (std::size_t i = 4096; i < realButTorn.size() - 100; i += 997) realButTorn[i] ^= 0x5a;
        fs::remove_all(dir);
    }
    const Case cases[] = {{"garbage", std::string(5000, '\x7f')},
                          {"text", "this is not a database\n"},
                          {"torn", realButTorn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The stream is a temporary and closes at the end of the statement, so the bytes are
        // written before the store opens the file.
        std::ofstream(file(), std::ios::binary) << c.bytes;
        engine::log::startCapture();
        SettingsStore s;
        // Damage is not a failure to open: the store recovers and reports success, with a warning
        // as the only trace.
        EXPECT_TRUE(s.open(dir));
        EXPECT_TRUE(logged(engine::log::Level::Warning, "moved it to"));
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            // `rfind` from position 0 tests for a prefix. Journal companions moved along with the
            // file are left out, so the count covers main files only.
            if (n.rfind(std::string(SettingsStore::kDefaultFileName) + ".broken-", 0) == 0 &&
                n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos) {
                ++aside;
                // The broken file is kept byte for byte.
                std::ifstream in(e.path(), std::ios::binary);
                // Compared inside `EXPECT_TRUE` so that a mismatch does not print the whole binary
                // content.
                EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == c.bytes)
                    << "the file moved aside differs from the broken one";
            }
        }
        EXPECT_EQ(aside, 1);
        // The fresh file works.
        s.setInt("money", 77);
        EXPECT_TRUE(s.flush());
        // A second store proves that the new file was really written, and that the value does not
        // come from memory.
        SettingsStore again;
        ASSERT_TRUE(again.open(dir));
        EXPECT_EQ(again.getInt("money"), 77);
    }
}

// Another connection holds the file locked: the flush fails loudly, keeps every change, and
// the next flush after the lock goes writes them all.
TEST_F(Store, AFailedFlushIsReportedAndRetried) {
    SettingsStore s;
    ASSERT_TRUE(s.open(dir));
    s.setInt("keep", 1);
    // Puts "keep" in the file, so that deleting it later is a change the file has yet to see.
    ASSERT_TRUE(s.flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // Takes the lock through a separate connection and holds it until the rollback, so the store's
    // flush cannot write in between.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.setInt("Scores", 55);
    s.setFloat("sensitivity", -1.0f);
    s.deleteKey("keep");
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(logged(engine::log::Level::Error, "stay pending"));
    // Two new values and one deletion; a deletion counts as pending too.
    EXPECT_EQ(s.pendingCount(), 3u);
    EXPECT_EQ(s.getInt("Scores"), 55);  // reads still see the change

    // Ends the transaction and with it the lock, without changing the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.pendingCount(), 0u);
    SettingsStore again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("Scores"), 55);
    EXPECT_EQ(again.getFloat("sensitivity"), -1.0f);
    // The deletion also survived the failed flush and reached the file on the second try.
    EXPECT_FALSE(again.hasKey("keep"));
}

TEST_F(Store, WithoutAFileValuesStayInMemoryAndFlushSaysSo) {
    SettingsStore s;
    // No `open` came before this, so the store has no file and works from memory alone.
    s.setInt("control_type", 2);
    EXPECT_EQ(s.getInt("control_type"), 2);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.flush());  // warned once
    int warnings = 0;
    // Counts every warning, not just a certain text, so the two failed flushes together may
    // produce only one.
    for (const auto& e : engine::log::captured())
        if (e.level == engine::log::Level::Warning) ++warnings;
    EXPECT_EQ(warnings, 1);
    // Opening later keeps the change and writes it at the next flush.
    ASSERT_TRUE(s.open(dir));
    EXPECT_EQ(s.getInt("control_type"), 2);
    EXPECT_TRUE(s.flush());
    SettingsStore again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_EQ(again.getInt("control_type"), 2);
}

TEST_F(Store, AFolderThatCannotHoldTheFileLeavesAMemoryStore) {
    // The data "folder" is a plain file: nothing can be created under it.
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "x";
    SettingsStore s;
    // Reports the failure through its result as well as the log, and the store stays usable for
    // the calls below.
    EXPECT_FALSE(s.open(dir / "blocker"));
    EXPECT_TRUE(logged(engine::log::Level::Error, "in memory only"));
    s.setInt("quality", 4);
    EXPECT_EQ(s.getInt("quality"), 4);
    // The file in the way must be left where it is, neither deleted nor replaced to make room for
    // the folder.
    EXPECT_TRUE(fs::exists(dir / "blocker"));
}

// A phone sending the game to the background may kill it without another word: the store is
// flushed as the app goes.
TEST_F(Store, GoingToTheBackgroundFlushes) {
    // Each event has to flush by itself, so each gets an empty folder and a new store; a flush
    // caused by one cannot hide a missing one for the next.
    for (Uint32 type : {Uint32(SDL_APP_WILLENTERBACKGROUND), Uint32(SDL_APP_DIDENTERBACKGROUND),
                        Uint32(SDL_APP_TERMINATING)}) {
        SCOPED_TRACE(type);
        fs::remove_all(dir);
        SettingsStore s;
        ASSERT_TRUE(s.open(dir));
        const int listener = engine::flushWhenBackgrounded(s);
        s.setInt("current_suit_type", 7);
        SDL_Event other{};
        // An ordinary event goes through the same listener first, to show that the flush answers
        // to the event's type and not to any event.
        other.type = SDL_KEYDOWN;
        engine::sdl::inject(other);
        EXPECT_EQ(s.pendingCount(), 1u) << "other events leave the changes in memory";
        SDL_Event ev{};
        ev.type = type;
        engine::sdl::inject(ev);
        // The store is local to this pass, so its listener is removed before the store is
        // destroyed; otherwise the next pass would inject events into a listener for a store that
        // is gone.
        engine::sdl::removeListener(listener);
        EXPECT_EQ(s.pendingCount(), 0u);
        // Reads through a new store, because the pending count alone does not show that the value
        // reached the file.
        SettingsStore again;
        ASSERT_TRUE(again.open(dir));
        EXPECT_EQ(again.getInt("current_suit_type"), 7);
    }
}

}  // namespace
