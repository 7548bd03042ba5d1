// Makes the game's sound clips from nothing but arithmetic and writes them as 16-bit mono WAV
// files: the button click, the wind loop that the flight plays faster and louder with speed,
// the coin chime and a calm music loop. Deterministic: the same files every run.
//
//   soundsynth [OUT_DIR]     (default: content/Audio of the source tree)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

using Samples = std::vector<float>;

// A small deterministic noise source (xorshift), values in [-1, 1].
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

Samples silence(float seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

void normalise(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

bool writeWav(const std::filesystem::path& file, const Samples& s) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : s) {
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        u16(static_cast<std::uint16_t>(q));
    }
    return static_cast<bool>(out);
}

// A short, dry click: a bright tone and a noise tick, both gone within 40 ms.
Samples click() {
    Samples s = silence(0.045f);
    Noise n;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float tone = std::sin(2 * kPi * 1850 * t) * std::exp(-t / 0.008f);
        const float tick = n.next() * std::exp(-t / 0.0015f);
        const float attack = std::min(1.0f, t / 0.0005f);
        s[i] = attack * (0.8f * tone + 0.5f * tick);
    }
    normalise(s, 0.8f);
    return s;
}

// Rushing air: noise through two low-pass stages with a slow swell; the last half second is
// blended into the start so the loop has no seam.
Samples wind() {
    const float seconds = 4.0f, fade = 0.5f;
    Samples raw = silence(seconds + fade);
    Noise n;
    float a = 0, b = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        a += 0.08f * (n.next() - a);
        b += 0.25f * (a - b);
        const float swell = 0.75f + 0.25f * std::sin(2 * kPi * t / seconds) *
                                        std::sin(2 * kPi * 3 * t / seconds + 1.0f);
        raw[i] = (b * 0.8f + a * 0.2f) * swell;
    }
    const std::size_t len = static_cast<std::size_t>(seconds * kRate);
    const std::size_t f = static_cast<std::size_t>(fade * kRate);
    Samples s(raw.begin(), raw.begin() + static_cast<long>(len));
    for (std::size_t i = 0; i < f; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(f);
        s[i] = s[i] * w + raw[len + i] * (1 - w);
    }
    normalise(s, 0.7f);
    return s;
}

// Two bell-like notes a fifth apart, the second a little later.
Samples coin() {
    Samples s = silence(0.7f);
    auto bell = [&](float start, float freq, float gain) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate - start;
            if (t < 0) continue;
            const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.18f);
            s[i] += gain * env *
                    (std::sin(2 * kPi * freq * t) + 0.35f * std::sin(2 * kPi * 2.76f * freq * t) +
                     0.15f * std::sin(2 * kPi * 5.4f * freq * t));
        }
    };
    bell(0.0f, 1318.5f, 0.6f);
    bell(0.08f, 1975.5f, 0.7f);
    normalise(s, 0.75f);
    return s;
}

float midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// A calm pad over four chords (Cmaj7, Am7, Fmaj7, G6), four seconds each, with a slow
// arpeggio on top. Every voice starts and ends at silence inside the loop, so it repeats
// without a seam.
Samples music() {
    const float chordSeconds = 4.0f;
    const int chords[4][4] = {
        {48, 55, 59, 64}, {45, 52, 55, 60}, {41, 48, 52, 57}, {43, 50, 55, 59}};
    Samples s = silence(chordSeconds * 4);
    auto voice = [&](float start, float length, float freq, float gain, float attack,
                     float release) {
        const auto i0 = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(length * kRate);
        for (std::size_t k = 0; k < n && i0 + k < s.size(); ++k) {
            const float t = static_cast<float>(k) / kRate;
            const float env = std::min({1.0f, t / attack, (length - t) / release});
            const float v = std::sin(2 * kPi * freq * t) +
                            0.5f * std::sin(2 * kPi * freq * 1.003f * t) +
                            0.2f * std::sin(2 * kPi * 2 * freq * t);
            s[i0 + k] += gain * std::max(0.0f, env) * v;
        }
    };
    for (int c = 0; c < 4; ++c) {
        const float t0 = chordSeconds * static_cast<float>(c);
        for (int v = 0; v < 4; ++v) voice(t0, chordSeconds, midi(chords[c][v]), 0.16f, 1.2f, 1.4f);
        for (int step = 0; step < 8; ++step) {
            const int note = chords[c][step % 4] + 12 + (step >= 4 ? 12 : 0);
            voice(t0 + 0.5f * static_cast<float>(step), 0.9f, midi(note), 0.07f, 0.02f, 0.85f);
        }
    }
    normalise(s, 0.6f);
    return s;
}

// The intro's sound track, four seconds: a gust of air that rises as the camera sweeps past the
// cliff, under a bright chord that swells in and rings out by the end.
Samples introTheme() {
    const float seconds = 4.0f;
    Samples s = silence(seconds);
    Noise n;
    float a = 0, b = 0;
    const int chord[] = {50, 57, 62, 66, 69};  // D major, open
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float rise = std::min(1.0f, t / 1.5f) * std::min(1.0f, (seconds - t) / 1.2f);
        const float cut = 0.04f + 0.12f * std::min(1.0f, t / 2.5f);  // the gust brightens
        a += cut * (n.next() - a);
        b += 0.3f * (a - b);
        float tone = 0;
        for (int k = 0; k < 5; ++k) {
            const float f = midi(chord[k]);
            tone += std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * 2.001f * f * t);
        }
        const float swell = std::min(1.0f, t / 0.8f) * std::exp(-std::max(0.0f, t - 2.2f) / 0.9f);
        const float end = std::min(1.0f, (seconds - t) / 0.05f);  // no click at the cut
        s[i] = end * (1.6f * b * rise + 0.07f * tone * swell);
    }
    normalise(s, 0.7f);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(WINGSUIT_SOURCE_DIR) / "content" / "Audio";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const struct {
        const char* name;
        Samples samples;
    } clips[] = {{"buttonClick2", click()},
                 {"windLoop", wind()},
                 {"coinChime", coin()},
                 {"musicLoop", music()},
                 {"introTheme", introTheme()}};
    for (const auto& c : clips) {
        const auto file = out / (std::string(c.name) + ".wav");
        if (!writeWav(file, c.samples)) {
            std::fprintf(stderr, "soundsynth: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", file.string().c_str(),
                    static_cast<double>(c.samples.size()) / kRate);
    }
    return 0;
}
