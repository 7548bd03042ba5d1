// What the settings store costs the game: a flush of the 26 keys the game keeps (the menu and
// the end of a flight flush after every write), a read (properties read the store every frame),
// and opening the file at start-up. Run: build/bench/store/bench_store
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// The game's keys: ints, floats, a date and six JSON result lists.
const std::vector<std::string>& keys() {
    // fill() picks each value's type by position, so the order is part of the data: 0 is a float,
    // 14 and 17 are dates, 19 to 24 are JSON lists and the rest are ints. A key inserted in the
    // middle shifts the types of those after it.
    static const std::vector<std::string> k = {"sensitivity",
                                               "control_type",
                                               "quality",
                                               "current_world_type",
                                               "game_sound_state",
                                               "music_state",
                                               "music",
                                               "volume_state",
                                               "volume",
                                               "sound_state",
                                               "sound",
                                               "current_suit_type",
                                               "maxScore",
                                               "money",
                                               "first_installation_datetime_string",
                                               "Scores",
                                               "Time",
                                               "InsertTimeData",
                                               "ConstatnInt",
                                               "HighScoreTable",
                                               "MountainScores",
                                               "avatarScores",
                                               "winterScores",
                                               "desertScores",
                                               "caveScores",
                                               "extra"};
    return k;
}

// The process id in the name keeps two runs at once apart, and the removal clears what an earlier
// run with the same id left. The folder does not exist on return.
fs::path scratchDir(const char* name) {
    auto d = fs::temp_directory_path() /
             (std::string("wingsuit-bench-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    return d;
}

// Writes all 26 keys without flushing. A new round changes every value but the two dates: round 3
// gives 0.503 at index 0 and 15 at index 12.
void fill(engine::SettingsStore& s, int round) {
    const auto& k = keys();
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (i == 0)
            s.setFloat(k[i], 0.5f + round * 1e-3f);
        else if (i == 14 || i == 17)
            s.setString(k[i], "2026-12-23 01:56:47");
        else if (i >= 19 && i <= 24)
            s.setString(k[i], "[{\"name\":\"Player\",\"score\":" + std::to_string(round) +
                                  ",\"distance\":5120.0}]");
        else
            s.setInt(k[i], round + static_cast<int>(i));
    }
}

void BM_FlushOf26Keys(benchmark::State& state) {
    const auto dir = scratchDir("flush");
    engine::SettingsStore s;
    s.open(dir);
    int round = 0;
    for (auto _ : state) {
        // The writes stay outside the clock, so the time is the flush alone. Raising the round
        // gives each flush new values to save.
        state.PauseTiming();
        fill(s, ++round);
        state.ResumeTiming();
        if (!s.flush()) state.SkipWithError("flush failed");
    }
    s.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_FlushOf26Keys)->Unit(benchmark::kMicrosecond);

void BM_FlushOfOneKey(benchmark::State& state) {
    const auto dir = scratchDir("flush1");
    engine::SettingsStore s;
    s.open(dir);
    // All the keys are saved first, so each timed flush has one changed key in a store of 26.
    // "Scores" is one of them, so the count does not grow.
    fill(s, 0);
    s.flush();
    int round = 0;
    for (auto _ : state) {
        // Unlike in the full flush above, the write is timed along with the flush.
        s.setInt("Scores", ++round);
        if (!s.flush()) state.SkipWithError("flush failed");
    }
    s.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_FlushOfOneKey)->Unit(benchmark::kMicrosecond);

void BM_ReadInt(benchmark::State& state) {
    const auto dir = scratchDir("read");
    engine::SettingsStore s;
    s.open(dir);
    fill(s, 1);
    s.flush();
    // The key is at index 1, so round 1 stored the int 2 and the read finds a value instead of
    // falling back to 0.
    for (auto _ : state) benchmark::DoNotOptimize(s.getInt("control_type", 0));
    s.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_ReadInt);

void BM_ReadString(benchmark::State& state) {
    const auto dir = scratchDir("reads");
    engine::SettingsStore s;
    s.open(dir);
    fill(s, 1);
    s.flush();
    // Index 20, one of the JSON lists, so this reads a longer string than a date.
    for (auto _ : state) benchmark::DoNotOptimize(s.getString("MountainScores"));
    s.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_ReadString);

void BM_OpenWith26Keys(benchmark::State& state) {
    // The block ends the writing store's life before the first timed open; only its folder remains
    // for the loop.
    const auto dir = scratchDir("open");
    {
        engine::SettingsStore s;
        s.open(dir);
        fill(s, 1);
        s.flush();
    }
    for (auto _ : state) {
        // The store is built and destroyed inside the loop, so both count in the time besides the
        // open.
        engine::SettingsStore s;
        if (!s.open(dir)) state.SkipWithError("open failed");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenWith26Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
