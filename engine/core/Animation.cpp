/*
 * Plays key-framed clips on an object's transform and reads and writes them as JSON. play() picks
 * a clip by index and resets the clock; update() then advances that clock by the frame time
 * multiplied by the clip's speed, and apply() wraps or limits it and writes the sampled channels
 * to the transform. The chosen index is used unchecked, so `clips` must not shrink or be reordered
 * while a clip plays.
 */
#include "engine/core/Animation.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"

namespace engine {

// Values are linear between neighbouring keys and held outside them; no keys give zero. With keys
// 0 at 0 s and 10 at 2 s, t = 0.5 gives u = 0.25 and the value 2.5. Two keys at the same time make
// a jump: that instant takes the first, anything later starts from the second.
Vec3 AnimationClip::sample(const std::vector<Key>& keys, float t) {
    if (keys.empty()) return {0, 0, 0};
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            const float u = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * u;
        }
    }
    return keys.back().value;
}

// With duplicate names the first clip wins. The pointer goes into `clips`, so it may dangle once
// the vector changes size.
AnimationClip* Animation::findClip(const std::string& name) {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::play(const std::string& name) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            // Sets the pose for time 0 now rather than at the next update.
            apply();
            return true;
        }
    log::warning("Animation on '" + object().name() + "': no clip named '" + name + "'");
    return false;
}

bool Animation::isPlaying(const std::string& name) const {
    return playing_ >= 0 && clips[playing_].name == name;
}

void Animation::setSpeed(const std::string& name, float speed) {
    if (AnimationClip* c = findClip(name))
        c->speed = speed;
    else
        log::warning("Animation on '" + object().name() + "': no clip named '" + name + "'");
}

void Animation::start() {
    // A clip already started by code before start() is left running.
    if (playAutomatically && !clip.empty() && !isPlaying()) play(clip);
}

void Animation::update() {
    if (playing_ < 0) return;
    time_ += engine().time().deltaTime() * clips[playing_].speed;
    apply();
}

void Animation::apply() {
    const AnimationClip& c = clips[playing_];
    float t = time_;
    if (c.length > 0) {
        // Length 2 turns a time of 5 into 1. A negative speed gives negative times, where fmod
        // keeps the sign, so -0.5 becomes 1.5. A clip that does not loop stays at its end and
        // still counts as playing until stop().
        if (c.loop) {
            t = std::fmod(t, c.length);
            if (t < 0) t += c.length;
        } else if (t > c.length) {
            t = c.length;
        }
    }
    Transform& tr = transform();
    if (!c.position.empty()) tr.setLocalPosition(AnimationClip::sample(c.position, t));
    if (!c.rotation.empty()) tr.setLocalEulerAngles(AnimationClip::sample(c.rotation, t));
    if (!c.scale.empty()) tr.setLocalScale(AnimationClip::sample(c.scale, t));
}

void Animation::registerType() {
    TypeRegistry::instance()
        .add<Animation>("Animation")
        .field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .method("play", &Animation::playClip)
        .method("stop", &Animation::stop);
}

namespace {
void readKeys(const Json& j, const char* channel, std::vector<AnimationClip::Key>& out,
              LoadContext& ctx) {
    out.clear();
    if (!j.contains(channel)) return;
    const Json& list = j[channel];
    if (!list.is_array()) ctx.fail(std::string("clip channel \"") + channel + "\" must be a list");
    // Low enough for a first key with a negative time; equal times pass the order check below.
    float last = -1e30f;
    for (const Json& k : list) {
        if (!k.is_array() || k.size() != 2 || !jsonNumber<float>(k[0]))
            ctx.fail(std::string("a \"") + channel + "\" key is [time, [x, y, z]], got " +
                     k.dump());
        AnimationClip::Key key;
        key.time = k[0].get<float>();
        FieldCodec<Vec3>::read(k[1], key.value, ctx);
        if (key.time < last) ctx.fail(std::string("\"") + channel + "\" keys out of time order");
        last = key.time;
        out.push_back(key);
    }
}
Json writeKeys(const std::vector<AnimationClip::Key>& keys) {
    Json a = Json::array();
    for (const auto& k : keys)
        a.push_back(Json::array({k.time, Json::array({k.value.x, k.value.y, k.value.z})}));
    return a;
}
}  // namespace

void FieldCodec<AnimationClip>::read(const Json& j, AnimationClip& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("an animation clip is an object, got " + j.dump());
    // Starting from defaults means that fields absent from the JSON do not keep values from an
    // earlier clip.
    out = AnimationClip{};
    if (j.contains("name")) FieldCodec<std::string>::read(j["name"], out.name, ctx);
    if (j.contains("length")) FieldCodec<float>::read(j["length"], out.length, ctx);
    if (j.contains("loop")) FieldCodec<bool>::read(j["loop"], out.loop, ctx);
    if (j.contains("speed")) FieldCodec<float>::read(j["speed"], out.speed, ctx);
    readKeys(j, "position", out.position, ctx);
    readKeys(j, "rotation", out.rotation, ctx);
    readKeys(j, "scale", out.scale, ctx);
}

Json FieldCodec<AnimationClip>::write(const AnimationClip& v, SaveContext&) {
    return Json{{"name", v.name},
                {"length", v.length},
                {"loop", v.loop},
                {"speed", v.speed},
                {"position", writeKeys(v.position)},
                {"rotation", writeKeys(v.rotation)},
                {"scale", writeKeys(v.scale)}};
}

}  // namespace engine
