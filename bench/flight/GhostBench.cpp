// The ghost's costs: storing and reading back a world's best track (a two-minute flight at ten
// samples a second, the aviator's 16 joints fluttering), and the per-frame work of a flight with
// a ghost (its pose at the flight's time and the gap along its path). The counters give the
// stored size per second of flight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "game/flight/FlightTrack.h"

namespace {

FlightTrack twoMinutes() {
    FlightTrack t;
    t.score = 2400;
    for (int i = 0; i < 1200; ++i) {
        const float k = static_cast<float>(i);
        TrackSample s;
        s.t = k * 0.1f + (i % 2 ? 0.004f : 0.0f);
        s.position = {300.0f * std::sin(k * 0.004f), 4000.0f - 2.2f * k, 9.5f * k};
        s.rotation = glm::angleAxis(0.6f * std::sin(k * 0.01f), engine::Vec3(0, 1, 0)) *
                     glm::angleAxis(0.3f, engine::Vec3(1, 0, 0));
        for (int j = 0; j < 16; ++j)  // the flutter: a few degrees at 2 to 9 Hz
            s.joints.push_back(glm::angleAxis(
                glm::radians(5.0f) * std::sin(k * 0.1f * (2.0f + 0.5f * static_cast<float>(j))),
                engine::Vec3(1, 0, 0)));
        s.canopyScale = engine::Vec3(0.05f);
        t.add(std::move(s));
    }
    return t;
}

void BM_EncodeTwoMinuteTrack(benchmark::State& state) {
    const FlightTrack t = twoMinutes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string s = flighttrack::encode(t);
        bytes = s.size();
        benchmark::DoNotOptimize(s);
    }
    state.counters["storedBytes"] = static_cast<double>(bytes);
    state.counters["bytesPerFlightSecond"] = static_cast<double>(bytes) / t.duration();
}
BENCHMARK(BM_EncodeTwoMinuteTrack)->Unit(benchmark::kMillisecond);

void BM_DecodeTwoMinuteTrack(benchmark::State& state) {
    const std::string s = flighttrack::encode(twoMinutes());
    FlightTrack out;
    std::string why;
    for (auto _ : state) {
        const bool ok = flighttrack::decode(s, out, why);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DecodeTwoMinuteTrack)->Unit(benchmark::kMillisecond);

// One frame of a flight with a ghost: its pose at the flight's time, and the gap.
void BM_GhostFrame(benchmark::State& state) {
    const FlightTrack t = twoMinutes();
    float time = 0;
    for (auto _ : state) {
        time = std::fmod(time + 0.0167f, t.duration());
        const TrackSample s = t.at(time);
        const engine::Vec3 player = s.position + engine::Vec3(12, -3, -20);
        const float gap = t.pathLengthNear(player) - t.pathLengthAt(time);
        benchmark::DoNotOptimize(gap);
    }
}
BENCHMARK(BM_GhostFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
