// The intro video's costs: opening the clip with its first picture (what stands between launch
// and the first intro frame), decoding and converting one frame, and decoding the sound track.
//
//   build/bench/video/bench_video
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/video/VideoDecoder.h"

namespace {

const std::string kClip = std::string(WINGSUIT_CONTENT_DIR) + "/Video/intro.mp4";

void BM_OpenWithFirstFrame(benchmark::State& state) {
    std::vector<std::uint8_t> px;
    for (auto _ : state) {
        engine::VideoDecoder d;
        if (!d.open(kClip) || !d.nextFrame(px)) state.SkipWithError("the intro clip does not open");
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_OpenWithFirstFrame)->Unit(benchmark::kMillisecond);

// Per frame: decode and convert to RGBA (what the player does for every frame it shows).
void BM_DecodeFrame(benchmark::State& state) {
    const bool convert = state.range(0) != 0;
    std::vector<std::uint8_t> px;
    engine::VideoDecoder d;
    d.open(kClip);
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (!d.nextFrame(px, convert)) {
            state.PauseTiming();
            d.open(kClip);
            state.ResumeTiming();
            continue;
        }
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.SetLabel(convert ? "decode + RGBA" : "decode only");
}
BENCHMARK(BM_DecodeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SoundTrack(benchmark::State& state) {
    engine::VideoDecoder d;
    d.open(kClip);
    for (auto _ : state) benchmark::DoNotOptimize(d.soundTrackWav());
}
BENCHMARK(BM_SoundTrack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
