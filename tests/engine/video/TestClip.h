// Small video files for tests: 64x48 frames, each frame's colour telling its number (red
// rises with the frame), the top half brighter than the bottom so a flip shows, and a
// quiet 440 Hz tone as the sound track.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/VideoWriter.h"

namespace videotest {

inline constexpr int kWidth = 64, kHeight = 48;

// The red value frame `i` of `count` is drawn with.
inline std::uint8_t redOf(int i, int count) {
    return static_cast<std::uint8_t>(20 + 200 * i / std::max(1, count - 1));
}

inline bool writeClip(const std::string& path, double seconds, int fps, bool sound = true) {
    engine::VideoWriter w;
    engine::VideoWriterConfig c;
    c.width = kWidth;
    c.height = kHeight;
    c.frameRate = fps;
    c.bitRate = 400'000;
    c.audioBitRate = sound ? 64'000 : 0;
    if (!w.open(path, c)) return false;
    const int count = static_cast<int>(std::lround(seconds * fps));
    std::vector<std::uint8_t> px(kWidth * kHeight * 4);
    for (int i = 0; i < count; ++i) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = &px[static_cast<std::size_t>((y * kWidth + x) * 4)];
                p[0] = redOf(i, count);
                p[1] = y >= kHeight / 2 ? 200 : 40;  // rows from the bottom: the top is green
                p[2] = 60;
                p[3] = 255;
            }
        if (!w.addFrame(px)) return false;
    }
    if (sound) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 44100) * 2);
        for (std::size_t i = 0; i < s.size() / 2; ++i)
            s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(
                3000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 44100));
        w.setSoundTrack(std::move(s));
    }
    return w.finish();
}

}  // namespace videotest
