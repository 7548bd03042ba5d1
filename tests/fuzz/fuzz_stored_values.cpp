// The stored values as the game reads them: a settings file holding any keys, types and
// values (as a damaged store or another program may leave it) opens, and every setting, the
// player's data, the countdown, the score sum and the six result lists read into their valid
// ranges. Out-of-range readings are findings (abort).
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/settings/GameSettings.h"
#include "game/settings/PlayerModel.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"
#include "game/state/GameManager.h"
#include "game/state/ScoreHolders.h"

namespace fs = std::filesystem;

namespace {

// Fills a fresh SQLite settings file from the fuzz input, opens it through the game's
// SettingsStore and aborts when a checked reading is out of range. writeFile comes first and
// closes its own connection; then state kept from the previous input is cleared, the store is
// opened and the game's models are read through their accessors. The engine is built once per
// process, the store opened and closed for each input. The key table lets the fuzzer hit keys the
// game looks up, which random text would hardly ever do.
const char* const kKeys[] = {keys::sensitivity,    keys::controlType,
                             keys::quality,        keys::currentWorldType,
                             keys::gameSoundState, keys::musicState,
                             keys::music,          keys::volumeState,
                             keys::volume,         keys::soundState,
                             keys::sound,          keys::currentSuitType,
                             keys::maxScore,       keys::money,
                             keys::installDate,    keys::scores,
                             keys::time,           keys::insertTimeData,
                             keys::constatnInt,    keys::forestScores,
                             keys::mountainScores, keys::skylandsScores,
                             keys::winterScores,   keys::desertScores,
                             keys::caveScores,     "MountainScores_unreadable"};

// Made once per process. The process id keeps parallel fuzz jobs apart, and /dev/shm, where it
// exists, keeps the file in memory instead of on disk.
const fs::path& dataDir() {
    static const fs::path d = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = base / ("wingsuit-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

void writeFile(FuzzedDataProvider& in) {
    const fs::path file = dataDir() / engine::SettingsStore::kDefaultFileName;
    // The side files go with the database: a journal or write-ahead log left from the previous
    // input could be replayed into the new file.
    for (const char* s : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + s);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The value column has no declared type, so SQLite stores each value as it was bound and
    // doesn't turn text into a number.
    sqlite3_exec(db,
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                 " value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?1, ?2, ?3)", -1, &ins,
                       nullptr);
    const int rows = in.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < rows && in.remaining_bytes() > 0; ++i) {
        const std::string key =
            in.ConsumeBool()
                ? kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]
                : in.ConsumeRandomLengthString(24);
        // Length -1 ends the key at its first zero byte. SQLITE_TRANSIENT has SQLite copy the
        // bytes, which the value strings below need: they are gone before the row is stepped.
        sqlite3_bind_text(ins, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The type tag is drawn separately from the value bound below, so a row may claim one type
        // and hold another.
        sqlite3_bind_int(ins, 2, in.ConsumeIntegralInRange(-1, 3));
        switch (in.ConsumeIntegralInRange(0, 4)) {
            case 0:
                sqlite3_bind_int64(ins, 3, in.ConsumeIntegral<std::int64_t>());
                break;
            case 1:
                sqlite3_bind_double(ins, 3, in.ConsumeFloatingPoint<double>());
                break;
            case 2: {
                const std::string t = in.ConsumeRandomLengthString(200);
                sqlite3_bind_text(ins, 3, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string b = in.ConsumeRandomLengthString(16);
                sqlite3_bind_blob(ins, 3, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(ins, 3);
        }
        // A key drawn twice replaces its earlier row, so the last one drawn is what the game
        // finds.
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine* e = [] {
        engine::log::setConsoleLevel(engine::log::Level::Error);
        return new engine::Engine(WINGSUIT_CONTENT_DIR);
    }();
    (void)e;
    FuzzedDataProvider in(data, size);
    writeFile(in);
    // Cleared before the store is opened: values or warnings remembered from the previous input
    // could answer instead of this file, and a finding would not repeat from its input alone.
    store::clearForTests();
    GameSettings::resetForTests();
    PlayerModel::resetForTests();
    stored::forgetWarningsForTests();
    engine::SettingsStore::instance().open(dataDir());

    GameSettings& gs = GameSettings::instance();
    const float sens = gs.sensitivity();
    check(std::isfinite(sens) && sens >= 0.5f && sens <= 2.0f);
    for (int level : {gs.music(), gs.volume(), gs.sound()}) check(level >= 0 && level <= 100);
    // nameOf has to find a name, so a stored number that matches no registered value must have
    // been replaced while reading.
    check(engine::EnumNames<ControlType>::nameOf(gs.controlType()) != nullptr);
    check(engine::EnumNames<Quality>::nameOf(gs.currentQuality()) != nullptr);
    check(engine::EnumNames<GameWorlds>::nameOf(gs.currentGameWorldType()) != nullptr);
    check(engine::EnumNames<GameSoundState>::nameOf(gs.gameSoundState()) != nullptr);
    (void)gs.musicState();
    (void)gs.soundState();
    (void)gs.volumeState();
    PlayerModel& pm = PlayerModel::instance();
    check(pm.money() >= 0 && PlayerModel::maxScore() >= 0);
    check(engine::EnumNames<Suit>::nameOf(pm.currentSuitType()) != nullptr);
    (void)pm.getInstallDate();
    check(GameManager::instance().GetTime() <= 19200);
    GameManager::totalScore = 0;
    check(GameManager::instance().GetScoreSum() >= 0);
    for (GameWorlds w : scores::kWorldOrder) {
        std::vector<HighScoreEntry> list;
        // Absent and unreadable lists are accepted outcomes; only a list that was read has to
        // survive being written back.
        if (scores::readStored(w, list) == scores::ReadResult::Read) {
            // What the game would write back reads back.
            scores::writeStored(w, list);
            std::vector<HighScoreEntry> again;
            check(scores::readStored(w, again) == scores::ReadResult::Read && again == list);
        }
    }
    // Closed before the next input, whose writeFile deletes and remakes this file.
    engine::SettingsStore::instance().close();
    return 0;
}
