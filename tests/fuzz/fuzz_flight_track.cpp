// Stored flight tracks (a world's best flight, kept as text): any stored text reads back as a
// track or is refused, never more; and whatever track was read is written so that it reads
// back the same. The input is used twice: as the stored text itself, and as the body of a
// track behind a well-formed header (its counts taken from the first bytes), so the fuzzer
// reaches the samples past the checksum.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/flight/FlightTrack.h"

namespace {

std::string base64(const std::vector<std::uint8_t>& in) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<std::uint32_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= in[i + 2];
        out += a[(n >> 18) & 63];
        out += a[(n >> 12) & 63];
        out += i + 1 < in.size() ? a[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? a[n & 63] : '=';
    }
    return out;
}

void put(std::vector<std::uint8_t>& v, std::uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

void check(const std::string& text) {
    FlightTrack t;
    std::string why;
    if (!flighttrack::decode(text, t, why)) {
        if (why.empty() || !t.samples.empty()) std::abort();
        return;
    }
    if (t.samples.size() > FlightTrack::kMaxSamples || t.jointCount > FlightTrack::kMaxJoints)
        std::abort();
    for (const TrackSample& s : t.samples) {
        if (!std::isfinite(s.t) || s.joints.size() != t.jointCount) std::abort();
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(s.position[i]) || !std::isfinite(s.canopyScale[i])) std::abort();
    }
    FlightTrack again;
    if (!flighttrack::decode(flighttrack::encode(t), again, why)) std::abort();
    if (again.samples.size() != t.samples.size()) std::abort();
    (void)t.pathLengthNear(engine::Vec3(1, 2, 3));
    (void)t.at(t.duration() * 0.5f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(std::string(reinterpret_cast<const char*>(data), size));
    if (size < 3) return 0;
    std::vector<std::uint8_t> track{'W', 'G', 'T', 1};
    put(track, data[0] % 8, 2);                                              // joints
    put(track, static_cast<std::uint32_t>(data[1] | data[2] << 8) % 64, 4);  // samples
    put(track, 0, 4);                                                        // score
    put(track, 0, 4);                                                        // distance
    const std::uint8_t* body = data + 3;
    const std::size_t n = size - 3;
    put(track, static_cast<std::uint32_t>(n), 4);
    std::uint32_t h = 2166136261u;  // the stored form's checksum (FNV-1a of the body)
    for (std::size_t i = 0; i < n; ++i) h = (h ^ body[i]) * 16777619u;
    put(track, h, 4);
    track.insert(track.end(), body, body + n);
    check(base64(track));
    return 0;
}
