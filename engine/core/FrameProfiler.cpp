/*
 * Collects the time spent in each stage of a frame and answers with averages over recent frames
 * and with the median and 99th percentile over all frames since the last reset. Between beginFrame
 * and endFrame, add and move gather into current_ and moves_; endFrame settles the moves, then
 * files the frame into one histogram per stage and a ring of recent frames. The queries read only
 * those finished frames.
 */
#include "engine/core/FrameProfiler.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* frameStageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::Input:
            return "input";
        case FrameStage::Physics:
            return "physics";
        case FrameStage::Update:
            return "update";
        case FrameStage::LateUpdate:
            return "lateUpdate";
        case FrameStage::Render:
            return "render";
        case FrameStage::Present:
            return "present";
        case FrameStage::Other:
        case FrameStage::Count:
            break;
    }
    return "other";
}

FrameProfiler& FrameProfiler::instance() {
    static FrameProfiler p;
    return p;
}

// Bin 0 holds everything under 0.1 us; bin k >= 1 holds [0.1 us x 1.01^(k-1), 0.1 us x 1.01^k).
int FrameProfiler::binOf(std::int64_t nanos) {
    if (nanos < 100) return 0;
    // Bins grow by 1 % each, so the error stays small at every scale. One millisecond gives k of
    // about 925.6 and so bin 926, if kBins reaches that far; the last bin takes everything longer.
    const double k = std::log(static_cast<double>(nanos) / 100.0) / std::log(1.01);
    return std::clamp(static_cast<int>(k) + 1, 1, kBins - 1);
}

double FrameProfiler::binMs(int bin) {
    if (bin == 0) return 0.0;
    // The bin's geometric middle.
    return 1e-4 * std::pow(1.01, static_cast<double>(bin) - 0.5);
}

void FrameProfiler::beginFrame() {
    current_ = Frame{};
    moves_.clear();
}

void FrameProfiler::add(FrameStage stage, std::int64_t nanos) {
    current_.nanos[static_cast<std::size_t>(stage)] += std::max<std::int64_t>(nanos, 0);
}

void FrameProfiler::move(FrameStage from, FrameStage to, std::int64_t nanos) {
    // Carried out when the frame ends: the stage it leaves may still be being timed.
    if (nanos > 0) moves_.push_back({from, to, nanos});
}

void FrameProfiler::endFrame() {
    for (const Move& m : moves_) {
        auto& had = current_.nanos[static_cast<std::size_t>(m.from)];
        // A stage cannot give more than it has: moving 5 out of a stage holding 3 moves 3, so no
        // stage goes negative and the frame's total stays the same.
        const std::int64_t n = std::min(m.nanos, had);
        had -= n;
        current_.nanos[static_cast<std::size_t>(m.to)] += n;
    }
    moves_.clear();
    for (std::size_t s = 0; s < kFrameStageCount; ++s) {
        auto& h = hist_[s];
        if (h.empty()) h.assign(kBins, 0);
        ++h[static_cast<std::size_t>(binOf(current_.nanos[s]))];
    }
    last_ = current_;
    recent_[static_cast<std::size_t>(recentNext_)] = current_;
    recentNext_ = (recentNext_ + 1) % kRecent;
    recentCount_ = std::min(recentCount_ + 1, kRecent);
    ++frames_;
}

double FrameProfiler::recentMs(FrameStage stage) const {
    if (recentCount_ == 0) return 0;
    double sum = 0;
    // Until the ring is full its entries lie at 0 to recentCount_ - 1, and afterwards all are in
    // use; order does not matter for a mean.
    for (int i = 0; i < recentCount_; ++i)
        sum += static_cast<double>(
            recent_[static_cast<std::size_t>(i)].nanos[static_cast<std::size_t>(stage)]);
    return sum / recentCount_ * 1e-6;
}

double FrameProfiler::recentSimulationMs() const {
    if (recentCount_ == 0) return 0;
    double sum = 0;
    for (int i = 0; i < recentCount_; ++i)
        sum += static_cast<double>(recent_[static_cast<std::size_t>(i)].simulationNanos);
    return sum / recentCount_ * 1e-6;
}

FrameProfiler::Summary FrameProfiler::summary(FrameStage stage) const {
    Summary out;
    const auto& h = hist_[static_cast<std::size_t>(stage)];
    if (frames_ == 0 || h.empty()) return out;
    // The value below which half (99 %) of the frames lie: the same rank rule as the report's
    // frame times (the element at n/2 and at n*0.99 of the sorted values).
    auto at = [&](std::int64_t rank) {
        std::int64_t seen = 0;
        for (int b = 0; b < kBins; ++b) {
            seen += h[static_cast<std::size_t>(b)];
            // Ranks count from 0: with 4 frames the median is rank 2, the third shortest, and the
            // 99 % rank is 3, the longest.
            if (seen > rank) return binMs(b);
        }
        return binMs(kBins - 1);
    };
    out.median = at(frames_ / 2);
    out.p99 =
        at(std::min(frames_ - 1, static_cast<std::int64_t>(static_cast<double>(frames_) * 0.99)));
    return out;
}

// Assigns over the object in place, so references from instance() stay valid.
void FrameProfiler::reset() {
    *this = FrameProfiler{};
}

}  // namespace engine
