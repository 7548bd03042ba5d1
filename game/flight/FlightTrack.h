// A flight's track: where the aviator was and how it held its body ten times a second, enough
// to fly the flight again as a ghost or play it back on the end page. Each world keeps the
// track of its best flight in the settings store as compact text (see encode), read back with
// every stored value checked, so a damaged or foreign value never reaches the game.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct TrackSample {
    float t = 0;  // game seconds since the flight began
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};
    std::vector<engine::Quat> joints;  // the pose controller's joints, local rotations
    bool parachute = false;            // the canopy is out
    engine::Vec3 canopyScale{1};       // its local scale while it grows
};

struct FlightTrack {
    static constexpr float kInterval = 0.1f;           // seconds between samples
    static constexpr std::size_t kMaxSamples = 12000;  // twenty minutes of flight
    static constexpr std::size_t kMaxJoints = 32;
    // Longest stored text read back; a longer value is refused unread.
    static constexpr std::size_t kMaxTextBytes = 4u << 20;

    float score = 0;     // the flight's score (bonus included)
    float distance = 0;  // the distance flown, as the end page shows it
    std::size_t jointCount = 0;
    std::vector<TrackSample> samples;  // times rising, every sample with jointCount joints

    float duration() const { return samples.empty() ? 0.0f : samples.back().t; }
    // The pose at `t`, between the samples around it (held at either end).
    TrackSample at(float t) const;
    // Distance along the track's path from its start to where it is at `t`.
    float pathLengthAt(float t) const;
    // Distance along the path from its start to the point of the path nearest `p` (the path
    // runs on straight before its start and past its end, so this can be negative or longer).
    float pathLengthNear(const engine::Vec3& p) const;
    // Adds a sample (dropped when a value is not finite, the joint count differs or the track
    // is full); true when kept.
    bool add(TrackSample s);

  private:
    const std::vector<float>& lengths() const;  // path length at each sample
    mutable std::vector<float> lengths_;
};

namespace flighttrack {

// The track as printable text: a versioned binary form (header with sample and joint counts,
// the body's byte count and a checksum; positions to 1 cm, the body's
// rotation to about 0.06 degrees and each joint's to about 0.3,
// each sample stored as its change from the one before) in base64.
std::string encode(const FlightTrack& track);
// Reads text written by encode. False, with `why` saying what is wrong, for text that is too
// long, not base64, of another version, truncated, with a wrong checksum or counts out of
// range; `out` is then empty.
bool decode(const std::string& text, FlightTrack& out, std::string& why);

}  // namespace flighttrack
