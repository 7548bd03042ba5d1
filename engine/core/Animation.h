// A legacy clip player: named clips of key frames that move, turn and scale the object they sit
// on (loading-page glyphs, a helicopter's rotor). Each clip has its own playback speed; clips
// advance in scaled game time, looping or holding their last key.
//
//   { "type": "Animation", "playAutomatically": false, "clips": [
//       { "name": "glide", "length": 2, "loop": true,
//         "position": [[0, [-200, 0, 0]], [1, [200, 0, 0]], [2, [-200, 0, 0]]],
//         "scale":    [[0, [1, 1, 1]], [1, [1.2, 1.2, 1]]] } ] }
//
// Key frames are [time in seconds, [x, y, z]]; "rotation" keys are Euler angles in degrees,
// blended number by number (so 0 to 360 is one full turn). A clip with no keys for a channel
// leaves that channel alone.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct AnimationClip {
    struct Key {
        float time = 0;
        Vec3 value{0, 0, 0};
    };
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    float speed = 1;  // playback speed factor
    std::vector<Key> position, rotation, scale;

    // The channel's value at `t` seconds into the clip (keys in time order).
    static Vec3 sample(const std::vector<Key>& keys, float t);
};

class Animation : public Component {
  public:
    std::vector<AnimationClip> clips;
    std::string clip;  // played when the object wakes, with playAutomatically
    bool playAutomatically = false;

    // Starts the named clip from its beginning; false (with a warning) for an unknown name.
    bool play(const std::string& name);
    void playClip(std::string name) { play(name); }  // bindable form of play
    void stop() { playing_ = -1; }
    bool isPlaying() const { return playing_ >= 0; }
    bool isPlaying(const std::string& name) const;
    // The clip's playback speed factor; an unknown name is logged and ignored.
    void setSpeed(const std::string& name, float speed);
    AnimationClip* findClip(const std::string& name);
    // Seconds into the playing clip (before wrapping).
    float time() const { return time_; }

    static void registerType();

  protected:
    void start() override;
    void update() override;

  private:
    void apply();
    int playing_ = -1;
    float time_ = 0;
};

template <>
struct FieldCodec<AnimationClip> {
    static void read(const Json& j, AnimationClip& out, LoadContext& ctx);
    static Json write(const AnimationClip& v, SaveContext& ctx);
};

}  // namespace engine
