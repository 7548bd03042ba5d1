/*
 * Keeps a flight as time-ordered samples, answers where it was at a time or how far along its path
 * a point lies, and turns it into compact base64 text and back. add checks and normalises what
 * enters, and decode passes its samples through it too; the lookups rely on the time order it
 * keeps. encode rounds each sample to whole numbers and stores their differences from a prediction
 * as varints behind a checksummed header. decode repeats the same prediction, so the two loops and
 * the order in flatten must change together.
 */
#include "game/flight/FlightTrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Positions are kept to the centimetre (a unit is about 0.4 m), quaternion parts to 1/2048,
// times to the millisecond, the canopy's scale to 1/1000.
constexpr double kPositionSteps = 100.0;
constexpr double kRotationSteps = 2048.0;
// A joint is stored as the three vector parts of its rotation (the one of q and -q with w >= 0,
// w found again from them), to 1/512: a limb's pose to about 0.3 degrees, a byte for most of a
// flutter's changes.
constexpr double kJointSteps = 512.0;
constexpr double kTimeSteps = 1000.0;
constexpr double kScaleSteps = 1000.0;
// No sample lies further out than this (units from the world's origin), nor grows a canopy
// bigger, so every stored number fits comfortably.
constexpr float kMaxCoordinate = 1.0e6f;
constexpr float kMaxScale = 1000.0f;

constexpr std::array<char, 3> kMagic{'W', 'G', 'T'};
// decode refuses any other number, so a change to the steps, the stored order or the prediction
// needs a new one here.
constexpr std::uint8_t kVersion = 1;
// Magic and version, joint count, sample count, score, distance, body size and checksum: 26 bytes
// in all.
constexpr std::size_t kHeaderBytes = 4 + 2 + 4 + 4 + 4 + 4 + 4;

bool finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const engine::Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

std::uint32_t checksum(const std::uint8_t* p, std::size_t n) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// --- the body: signed whole numbers as zigzag varints ---

void putVarint(std::vector<std::uint8_t>& out, std::int64_t v) {
    // Zigzag folds the sign into the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3. Small changes of
    // either sign stay short, and -64..63 takes a single byte.
    std::uint64_t z = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    // Seven bits go out at a time, lowest first, with the top bit set while more follow: 150 is
    // zigzagged to 300 and written as AC 02 in hex.
    while (z >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(z | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(z));
}

// Walks a byte range it does not own. A failed read returns 0, which is also a valid value, so
// callers must look at ok; once false it stays false.
struct Reader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ok = true;
    std::int64_t varint() {
        std::uint64_t z = 0;
        // Ten bytes at most, enough for 64 bits; a number still unfinished after that is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p == end) {
                ok = false;
                return 0;
            }
            const std::uint8_t b = *p++;
            z |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
        }
        ok = false;
        return 0;
    }
};

// Rounds to the nearest step, so 1.234 at 100 steps per unit becomes 123. The ranges checked in
// add keep the result far inside 64 bits.
std::int64_t quantise(double v, double steps) {
    return static_cast<std::int64_t>(std::llround(v * steps));
}

// The numbers of one sample in stored order.
void flatten(const TrackSample& s, std::vector<std::int64_t>& v) {
    // Layout: 0 time, 1..3 position, 4..7 rotation, from 8 three numbers per joint, then the
    // canopy flag and its three scales. decode reads by these indices, and the first kPredicted
    // entries must stay time and position.
    v.clear();
    v.push_back(quantise(s.t, kTimeSteps));
    for (int i = 0; i < 3; ++i) v.push_back(quantise(s.position[i], kPositionSteps));
    auto quat = [&](const engine::Quat& q) {
        v.push_back(quantise(q.w, kRotationSteps));
        v.push_back(quantise(q.x, kRotationSteps));
        v.push_back(quantise(q.y, kRotationSteps));
        v.push_back(quantise(q.z, kRotationSteps));
    };
    quat(s.rotation);
    for (const engine::Quat& j : s.joints) {
        // toJoint takes the positive root for w, so the sign has to be settled here; a joint with
        // w = -0.5 would otherwise come back as a different rotation.
        const engine::Quat q = j.w < 0 ? -j : j;
        v.push_back(quantise(q.x, kJointSteps));
        v.push_back(quantise(q.y, kJointSteps));
        v.push_back(quantise(q.z, kJointSteps));
    }
    v.push_back(s.parachute ? 1 : 0);
    for (int i = 0; i < 3; ++i) v.push_back(quantise(s.canopyScale[i], kScaleSteps));
}

// Time and position change steadily, so they are stored as their change from what the two
// samples before predict; the rest as their change from the sample before.
constexpr std::size_t kPredicted = 4;

// Writes the low byte first by shifting, so the stored form does not depend on the machine's byte
// order.
void putLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t getLE(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}
// Copying the bytes gives the float's exact bit pattern without breaking the aliasing rules.
std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float bitsFloat(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// --- base64 ---

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::vector<std::uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit digits. Missing bytes count as 0 and their
        // digits become '=': the single byte 0x41 gives "QQ==".
        const std::uint32_t n =
            static_cast<std::uint32_t>(in[i]) << 16 |
            (i + 1 < in.size() ? static_cast<std::uint32_t>(in[i + 1]) << 8 : 0) |
            (i + 2 < in.size() ? in[i + 2] : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Strict: no white space, full groups of four, padding only at the very end. Empty text succeeds
// with no bytes, and out may hold a partial result after a failure.
bool fromBase64(const std::string& in, std::vector<std::uint8_t>& out) {
    out.clear();
    if (in.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.reserve(in.size() / 4 * 3);
    for (std::size_t i = 0; i < in.size(); i += 4) {
        const bool last = i + 4 == in.size();
        // Counts '=' only from the end of the group; one standing before a normal digit is not
        // counted and fails in value.
        const int pad = (in[i + 3] == '=') + (in[i + 2] == '=' && in[i + 3] == '=');
        if (pad && !last) return false;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = k >= 4 - pad ? 0 : value(in[i + static_cast<std::size_t>(k)]);
            if (v < 0) return false;
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return true;
}

engine::Quat toQuat(const std::int64_t* v) {
    return {static_cast<float>(static_cast<double>(v[0]) / kRotationSteps),
            static_cast<float>(static_cast<double>(v[1]) / kRotationSteps),
            static_cast<float>(static_cast<double>(v[2]) / kRotationSteps),
            static_cast<float>(static_cast<double>(v[3]) / kRotationSteps)};
}

// A joint's rotation from its three stored parts; false when they are no rotation's.
bool toJoint(const std::int64_t* v, engine::Quat& q) {
    const double x = static_cast<double>(v[0]) / kJointSteps,
                 y = static_cast<double>(v[1]) / kJointSteps,
                 z = static_cast<double>(v[2]) / kJointSteps;
    const double ww = 1.0 - (x * x + y * y + z * z);
    // With x = 513/512 and the rest 0, ww is about -0.004 and w becomes 0; x = 520/512 gives about
    // -0.03 and is refused.
    if (ww < -0.02) return false;  // a little over 1 is rounding
    q = engine::Quat(static_cast<float>(std::sqrt(std::max(0.0, ww))), static_cast<float>(x),
                     static_cast<float>(y), static_cast<float>(z));
    return true;
}

}  // namespace

// --- the track ---

bool FlightTrack::add(TrackSample s) {
    if (samples.size() >= kMaxSamples) return false;
    // The first sample sets the joint count unless it was set beforehand, as decode does from the
    // header; later samples must match it.
    if (samples.empty() && jointCount == 0) jointCount = s.joints.size();
    if (s.joints.size() != jointCount || jointCount > kMaxJoints) return false;
    // Comparisons with NaN are false, so the range and order tests below would let one through; it
    // has to be caught here.
    if (!std::isfinite(s.t) || !finite(s.position) || !finite(s.rotation) || !finite(s.canopyScale))
        return false;
    for (const engine::Quat& q : s.joints)
        if (!finite(q)) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(s.position[i]) > kMaxCoordinate || std::abs(s.canopyScale[i]) > kMaxScale)
            return false;
    // Equal times are allowed, which is why the lookups guard against a span of zero.
    if (!samples.empty() && s.t < samples.back().t) return false;
    if (s.t < 0 || s.t > 1.0e6f) return false;
    // Interpolation and the three-part joint storage both need unit quaternions.
    s.rotation = glm::normalize(s.rotation);
    for (engine::Quat& q : s.joints) q = glm::normalize(q);
    samples.push_back(std::move(s));
    return true;
}

// Outside the recorded time the first or last sample is held; an empty track gives a default
// sample.
TrackSample FlightTrack::at(float t) const {
    if (samples.empty()) return {};
    if (t <= samples.front().t) return samples.front();
    if (t >= samples.back().t) return samples.back();
    // Finds the first sample later than t. The returns above guarantee that it exists and has one
    // before it: with samples at 0, 1 and 2, t = 1.25 blends 1 and 2 with u = 0.25.
    const auto hi = std::upper_bound(samples.begin(), samples.end(), t,
                                     [](float x, const TrackSample& s) { return x < s.t; });
    const TrackSample& b = *hi;
    const TrackSample& a = *(hi - 1);
    const float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0f;
    TrackSample s;
    s.t = t;
    s.position = glm::mix(a.position, b.position, u);
    s.rotation = glm::slerp(a.rotation, b.rotation, u);
    s.joints.resize(a.joints.size());
    for (std::size_t i = 0; i < a.joints.size() && i < b.joints.size(); ++i)
        s.joints[i] = glm::slerp(a.joints[i], b.joints[i], u);
    // A flag cannot be blended, so the earlier sample's value holds until the next one is reached.
    s.parachute = a.parachute;
    s.canopyScale = glm::mix(a.canopyScale, b.canopyScale, u);
    return s;
}

// Running path length at each sample: legs of 3 and 4 units give 0, 3, 7. It is rebuilt only when
// the number of samples differs, so it suits a track that grows through add; although const, the
// call may write the cache.
const std::vector<float>& FlightTrack::lengths() const {
    if (lengths_.size() != samples.size()) {
        lengths_.assign(samples.size(), 0.0f);
        for (std::size_t i = 1; i < samples.size(); ++i)
            lengths_[i] =
                lengths_[i - 1] + glm::distance(samples[i - 1].position, samples[i].position);
    }
    return lengths_;
}

// Distance flown by time t, taken as linear between samples; 0 up to the first sample and the full
// length from the last.
float FlightTrack::pathLengthAt(float t) const {
    if (samples.size() < 2) return 0.0f;
    const std::vector<float>& len = lengths();
    if (t <= samples.front().t) return 0.0f;
    if (t >= samples.back().t) return len.back();
    const auto hi = std::upper_bound(samples.begin(), samples.end(), t,
                                     [](float x, const TrackSample& s) { return x < s.t; });
    const std::size_t i = static_cast<std::size_t>(hi - samples.begin());
    const TrackSample& a = samples[i - 1];
    const TrackSample& b = samples[i];
    const float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0f;
    return len[i - 1] + (len[i] - len[i - 1]) * u;
}

// Projects p onto each segment and returns the path length at the closest point. The result is
// negative before the start and exceeds the full length past the end.
float FlightTrack::pathLengthNear(const engine::Vec3& p) const {
    if (samples.size() < 2) return 0.0f;
    const std::vector<float>& len = lengths();
    float best = std::numeric_limits<float>::infinity(), at = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const engine::Vec3 a = samples[i - 1].position, d = samples[i].position - a;
        const float dd = glm::dot(d, d);
        // Before the path's start and past its end the path goes on straight.
        const float lo = i == 1 ? -1.0e9f : 0.0f, hi = i + 1 == samples.size() ? 1.0e9f : 1.0f;
        // For a first segment 10 units long, a point 5 units behind its start gives u = -0.5 and
        // so a length of -5. Two samples at one place have no direction, so u is 0.
        const float u = dd > 1e-12f ? std::clamp(glm::dot(p - a, d) / dd, lo, hi) : 0.0f;
        const engine::Vec3 q = a + d * u;
        const float e = glm::dot(p - q, p - q);
        // The strict comparison keeps the earliest place when the path passes equally close twice.
        if (e < best) {
            best = e;
            at = len[i - 1] + (len[i] - len[i - 1]) * u;
        }
    }
    return at;
}

// --- the stored form ---

namespace flighttrack {

std::string encode(const FlightTrack& track) {
    std::vector<std::uint8_t> body;
    body.reserve(track.samples.size() * (24 + track.jointCount * 3));
    std::vector<std::int64_t> prev, prev2, cur;
    for (std::size_t n = 0; n < track.samples.size(); ++n) {
        flatten(track.samples[n], cur);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            // Times 1000 and 1020 predict 1040, so an actual 1041 is stored as 1. The second
            // sample has only one before it and falls back to the plain difference.
            std::int64_t guess = n == 0 ? 0 : prev[i];
            if (i < kPredicted && n >= 2) guess = 2 * prev[i] - prev2[i];
            putVarint(body, cur[i] - guess);
        }
        // prev must be handed on before it is overwritten.
        prev2 = prev;
        prev = cur;
    }
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.push_back(kVersion);
    putLE(out, static_cast<std::uint32_t>(track.jointCount), 2);
    putLE(out, static_cast<std::uint32_t>(track.samples.size()), 4);
    // decode refuses a score or distance that is not finite, so such a value is written as 0 to
    // keep the track readable.
    putLE(out, floatBits(std::isfinite(track.score) ? track.score : 0.0f), 4);
    putLE(out, floatBits(std::isfinite(track.distance) ? track.distance : 0.0f), 4);
    // Size and checksum describe the finished body, which is why it is built before the header.
    putLE(out, static_cast<std::uint32_t>(body.size()), 4);
    putLE(out, checksum(body.data(), body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return toBase64(out);
}

// Fills out only after the whole text has been accepted. On failure out is an empty track and why
// holds the reason; on success why is cleared.
bool decode(const std::string& text, FlightTrack& out, std::string& why) {
    out = FlightTrack{};
    auto refuse = [&](const char* reason) {
        out = FlightTrack{};
        why = reason;
        return false;
    };
    if (text.size() > FlightTrack::kMaxTextBytes) return refuse("is too long");
    std::vector<std::uint8_t> bytes;
    if (!fromBase64(text, bytes)) return refuse("is not base64 text");
    // Must come before any header field is read, as the reads below do no bounds checks of their
    // own.
    if (bytes.size() < kHeaderBytes) return refuse("is too short for its header");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return refuse("is not a track");
    if (bytes[3] != kVersion) return refuse("is of an unknown version");
    const std::uint8_t* h = bytes.data() + 4;
    const std::size_t joints = getLE(h, 2);
    const std::size_t count = getLE(h + 2, 4);
    const float score = bitsFloat(getLE(h + 6, 4));
    const float distance = bitsFloat(getLE(h + 10, 4));
    const std::size_t bodyBytes = getLE(h + 14, 4);
    const std::uint32_t sum = getLE(h + 18, 4);
    // Both counts are limited before they size the vectors below.
    if (joints > FlightTrack::kMaxJoints) return refuse("has too many joints");
    if (count > FlightTrack::kMaxSamples) return refuse("has too many samples");
    if (!std::isfinite(score) || !std::isfinite(distance)) return refuse("has a bad score");
    if (bodyBytes != bytes.size() - kHeaderBytes) return refuse("is truncated");
    const std::uint8_t* body = bytes.data() + kHeaderBytes;
    if (checksum(body, bodyBytes) != sum) return refuse("fails its checksum");

    Reader r{body, body + bodyBytes};
    // Must equal the number of values flatten writes: 12 plus 3 per joint, so 10 joints give 42.
    const std::size_t width = 1 + 3 + 4 + 3 * joints + 1 + 3;
    std::vector<std::int64_t> prev(width, 0), prev2(width, 0), cur(width, 0);
    FlightTrack t;
    t.score = score;
    t.distance = distance;
    t.jointCount = joints;
    t.samples.reserve(count);
    constexpr std::int64_t kLimit = std::int64_t(1) << 50;  // far past any stored value
    for (std::size_t n = 0; n < count; ++n) {
        for (std::size_t i = 0; i < width; ++i) {
            std::int64_t guess = n == 0 ? 0 : prev[i];
            if (i < kPredicted && n >= 2) guess = 2 * prev[i] - prev2[i];
            const std::int64_t d = r.varint();
            // With guess and d both within 2^50, cur stays within 2^51 and the next guess within 3
            // * 2^51, so the prediction cannot overflow.
            if (!r.ok || std::abs(d) > kLimit || std::abs(guess) > kLimit)
                return refuse("is truncated");
            cur[i] = guess + d;
        }
        TrackSample s;
        s.t = static_cast<float>(static_cast<double>(cur[0]) / kTimeSteps);
        for (int i = 0; i < 3; ++i)
            s.position[i] = static_cast<float>(
                static_cast<double>(cur[1 + static_cast<std::size_t>(i)]) / kPositionSteps);
        s.rotation = toQuat(&cur[4]);
        s.joints.resize(joints);
        for (std::size_t j = 0; j < joints; ++j)
            if (!toJoint(&cur[8 + 3 * j], s.joints[j])) return refuse("has a bad rotation");
        const std::size_t f = 8 + 3 * joints;
        if (cur[f] != 0 && cur[f] != 1) return refuse("has a bad canopy flag");
        s.parachute = cur[f] == 1;
        for (int i = 0; i < 3; ++i)
            s.canopyScale[i] = static_cast<float>(
                static_cast<double>(cur[f + 1 + static_cast<std::size_t>(i)]) / kScaleSteps);
        // Tested before add, whose normalising would hide a rotation of almost no length.
        if (glm::length(s.rotation) < 0.5f) return refuse("has a bad rotation");
        if (!t.add(std::move(s))) return refuse("has a sample out of range");
        prev2 = prev;
        prev = cur;
    }
    // The sample count and the body size must agree exactly, so leftover bytes refuse the track.
    if (r.p != r.end) return refuse("has bytes past its last sample");
    out = std::move(t);
    why.clear();
    return true;
}

}  // namespace flighttrack
