// The clip player: key frames blended over time, looping or holding, per-clip speed, clips read
// from a scene file, and a clear error for malformed keys.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Animation.h"
#include "engine/core/Engine.h"

namespace {

TEST(Animation, KeysBlendLoopAndFollowTheClipSpeed) {
    engine::Engine e;
    auto* o = e.createObject("Glyph");
    auto* a = o->addComponent<engine::Animation>();
    engine::AnimationClip c;
    c.name = "pulse";
    c.length = 1;
    // Each key is a time and a vector. At 0.25 s the scale is halfway from 1 to 2, so 1.5, and the
    // position a quarter of the way to 10, so 2.5.
    c.scale = {{0, {1, 1, 1}}, {0.5f, {2, 2, 1}}, {1, {1, 1, 1}}};
    c.position = {{0, {0, 0, 0}}, {1, {10, 0, 0}}};
    a->clips.push_back(c);
    ASSERT_TRUE(a->play("pulse"));
    e.runFrame(250'000);  // the first frame: start, then a quarter second
    EXPECT_NEAR(o->transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(o->transform().localPosition().x, 2.5f, 1e-4f);
    for (int i = 0; i < 4; ++i) e.runFrame(250'000);  // 1.25 s: wrapped to 0.25
    EXPECT_NEAR(o->transform().localScale().x, 1.5f, 1e-4f);
    // The new speed applies from the current position: 0.125 s x 2 moves the clip from 0.25 to
    // 0.5, exactly on the key with scale 2.
    a->setSpeed("pulse", 2);
    e.runFrame(125'000);  // + 0.25 s of clip time: 0.5
    EXPECT_NEAR(o->transform().localScale().x, 2.0f, 1e-4f);
    // An unknown name is refused and leaves the current clip running.
    EXPECT_FALSE(a->play("nope"));
    EXPECT_TRUE(a->isPlaying("pulse"));
}

TEST(Animation, AClipThatDoesNotLoopHoldsItsLastKey) {
    engine::Engine e;
    auto* o = e.createObject("Door");
    auto* a = o->addComponent<engine::Animation>();
    engine::AnimationClip c;
    c.name = "open";
    c.loop = false;
    c.length = 1;
    c.rotation = {{0, {0, 0, 0}}, {1, {0, 90, 0}}};
    a->clips.push_back(c);
    a->play("open");
    e.runFrame(300'000);
    e.runFrame(300'000);
    e.runFrame(300'000);
    // Four frames of 0.3 s reach 1.2 s, past the clip's 1 s. A looping clip would have wrapped to
    // 0.2 s and stood near 18 degrees.
    e.runFrame(300'000);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST(Animation, ClipsComeFromTheSceneFileAndBadKeysNameTheFile) {
    engine::Engine e;
    e.scenes().loadFromJson("S", "s.json", R"({"objects": [{"name": "G", "components": [
        {"type": "Animation", "clip": "spin", "playAutomatically": true, "clips": [
          {"name": "spin", "length": 2, "rotation": [[0, [0, 0, 0]], [2, [0, 0, 360]]]}]}]}]})");
    auto* a = e.find("G")->getComponent<engine::Animation>();
    ASSERT_EQ(a->clips.size(), 1u);
    EXPECT_EQ(a->clips[0].rotation.size(), 2u);
    // play() is never called here: the clip has to start through playAutomatically once a frame
    // runs.
    e.runFrame(500'000);
    EXPECT_TRUE(a->isPlaying("spin"));
    try {
        // The scale key holds the plain number 1 where a vector of three belongs.
        e.scenes().loadFromJson("T", "t.json", R"({"objects": [{"name": "G", "components": [
            {"type": "Animation", "clips": [{"name": "x", "scale": [[0, 1]]}]}]}]})");
        FAIL() << "a key without a vector is an error";
    } catch (const engine::ContentError& err) {
        // The error must carry the file name given to loadFromJson, so that the faulty scene can
        // be found.
        EXPECT_NE(std::string(err.what()).find("t.json"), std::string::npos) << err.what();
    }
}

}  // namespace
