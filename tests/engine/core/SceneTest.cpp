// Scene files: loading in place or in addition, asynchronously with progress, objects kept
// across loads, and clear errors for bad content.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestComponents.h"
#include "engine/core/LoadStages.h"
#include "engine/core/Log.h"
#include "engine/core/SceneIO.h"

using coretest::calls;
using coretest::Recorder;
using coretest::ScratchContent;

namespace {

// Writes small scene and prefab files to a scratch folder, loads them through an engine and checks
// the objects, callbacks and logged errors that result. The fixture lists four scenes but writes
// three: Broken has no file until a test supplies one. The order of the list gives the scene
// indexes, One being 0 and Two 1. Each fixture test creates its engine after its files are in
// place and moves queued or asynchronous work forward with runFrame. Recorder calls gather in a
// shared list, which the constructor empties.
class Scenes : public ::testing::Test {
  protected:
    Scenes() : content("scenes") {
        coretest::registerTestTypes();
        calls().clear();
        content.sceneList({"One", "Two", "Big", "Broken"});
        // A refers to B by id although B stands later in the file, so the reference can only be
        // resolved once B exists. B is inactive, which lets the tests check that its recorder
        // stays asleep.
        content.write("Scenes/One.json", R"({"objects": [
            {"name": "A", "id": "a", "components": [{"type": "Recorder", "tag": "a", "target": "b"}],
             "children": [{"name": "Child", "position": [1, 2, 3]}]},
            {"name": "B", "id": "b", "active": false, "layer": "UI",
             "components": [{"type": "Recorder", "tag": "b", "value": 4}]}]})");
        content.write("Scenes/Two.json", R"({"objects": [{"name": "InTwo",
            "components": [{"type": "Recorder", "tag": "two"}]}]})");
        // The 300 objects, o0 to o299, make the scene large enough for an asynchronous build to
        // take several frames. Finding o299 later shows that the last one was built.
        std::string big = R"({"objects": [)";
        for (int i = 0; i < 300; ++i)
            big += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + "\"}";
        content.write("Scenes/Big.json", big + "]}");
    }
    ScratchContent content;
};

TEST_F(Scenes, LoadSetsFieldsReferencesAndFlags) {
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("One"));
    EXPECT_EQ(e.scenes().activeSceneName(), "One");
    EXPECT_EQ(e.scenes().activeSceneIndex(), 0);
    engine::Object* a = e.find("A");
    ASSERT_NE(a, nullptr);
    auto* ra = a->getComponent<Recorder>();
    ASSERT_TRUE(ra->target);
    // B is reached through A's reference because a search by name does not return inactive
    // objects.
    EXPECT_EQ(ra->target->name(), "B");
    EXPECT_FALSE(ra->target->activeSelf());
    // The file gives the layer by name; UI is stored as number 5.
    EXPECT_EQ(ra->target->layer(), 5);
    EXPECT_EQ(ra->target->getComponent<Recorder>()->value, 4);
    EXPECT_EQ(e.find("B"), nullptr) << "finding by name skips inactive objects";
    EXPECT_EQ(e.find("A/Child")->transform().position(), engine::Vec3(1, 2, 3));
    // Only the active object's component woke.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.awake", "a.enable"}));
}

TEST_F(Scenes, SingleReplacesAdditiveAdds) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    calls().clear();
    e.scenes().loadScene("Two", engine::LoadMode::Additive);
    EXPECT_EQ(e.scenes().sceneCount(), 2u);
    // An additive load leaves the active scene as it was, even though a second one is now open.
    EXPECT_EQ(e.scenes().activeSceneName(), "One");
    EXPECT_NE(e.find("A"), nullptr);
    e.scenes().loadScene(1);  // "Two" by index, in place of both
    EXPECT_EQ(e.scenes().sceneCount(), 1u);
    EXPECT_EQ(e.find("A"), nullptr);
    EXPECT_NE(e.find("InTwo"), nullptr);
    // A must be properly destroyed, with its callback run, and not merely be missing from the
    // search.
    EXPECT_NE(std::find(calls().begin(), calls().end(), "a.destroy"), calls().end());
}

TEST_F(Scenes, LoadDuringAFrameHappensAtItsEnd) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    // Static because a local class cannot use the automatic variables of the function around it. A
    // member would not do either: the loader goes with the old scene before the result is read.
    static bool sawOldScene = false;
    struct Loader : engine::Component {
        void update() override {
            engine().scenes().loadScene("Two");
            sawOldScene = engine().find("A") != nullptr;
        }
    };
    e.createObject("loader")->addComponent<Loader>();
    e.runFrame(20'000);
    EXPECT_TRUE(sawOldScene) << "the old scene lasts until the frame ends";
    EXPECT_EQ(e.scenes().activeSceneName(), "Two");
    EXPECT_EQ(e.find("loader"), nullptr);
}

// A renderer that shows its frames late asks first: the frame must be on screen at once while
// a load is queued for the end of the frame (the player looks at it while the load runs) and
// once a load is waiting for its first frame (its wait is timed to that), not otherwise, nor
// for a load that builds over the coming frames.
TEST_F(Scenes, AFrameIsWantedOnScreenAtOnceOnlyWhileALoadWaitsOnIt) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    EXPECT_TRUE(e.scenes().frameWantedOnScreenNow()) << "the new scene's first frame";
    e.runFrame(16'667);
    EXPECT_FALSE(e.scenes().frameWantedOnScreenNow()) << "seen: frames go on as usual";

    static std::vector<bool> seen;
    // The static list lasts beyond one run of the test, so it is emptied in case the test is
    // repeated in the same process.
    seen.clear();
    // Queues a load from update when told to and records the answer in lateUpdate, when the
    // request of the same frame is already in. Its object is kept across loads, so it goes on
    // recording in the new scene.
    struct Asker : engine::Component {
        bool load = false;
        void update() override {
            if (load) engine().scenes().loadScene("Two");
            // Cleared after use, so that setting the flag once gives one load and not one every
            // frame.
            load = false;
        }
        void lateUpdate() override { seen.push_back(engine().scenes().frameWantedOnScreenNow()); }
    };
    engine::Object* holder = e.createObject("asker");
    e.keepAcrossLoads(holder);
    auto* asker = holder->addComponent<Asker>();
    e.runFrame(16'667);
    asker->load = true;
    e.runFrame(16'667);  // the load runs at the end of this frame
    e.runFrame(16'667);  // the new scene's first frame
    e.runFrame(16'667);
    // The four frames in turn: nothing asked, a load queued for the frame's end, the new scene's
    // first frame, and back to normal.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false}));

    auto op = e.scenes().loadSceneAsync("Big");
    e.runFrame(16'667);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(e.scenes().frameWantedOnScreenNow()) << "a load built over frames waits on none";
}

TEST_F(Scenes, AsyncLoadReportsProgressThenActivates) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    auto op = e.scenes().loadSceneAsync("Big");
    // Holds back the switch to the new scene, so that progress can be watched until it comes to
    // rest.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    // Ten frames must be enough to build all 300 objects; otherwise the check for 0.9 below fails.
    for (int i = 0; i < 10; ++i) {
        e.runFrame(16'667);
        progress.push_back(op->progress());
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(progress.back(), 0.9f) << "a held load waits at 0.9";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(
        std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 0.9f; }),
        1)
        << "a large scene is built over several frames";
    EXPECT_EQ(e.scenes().activeSceneName(), "One");
    bool completed = false;
    // The operation must already count as done when the callback runs, so the callback stores
    // isDone() and not simply true. It captures a local variable by reference and therefore has to
    // run before the test returns.
    op->completed = [&](engine::AsyncOperation& o) { completed = o.isDone(); };
    op->allowSceneActivation = true;
    e.runFrame(16'667);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(e.scenes().activeSceneName(), "Big");
    EXPECT_NE(e.find("o299"), nullptr);
    ASSERT_FALSE(e.scenes().loadRecords().empty());
    EXPECT_EQ(e.scenes().loadRecords().back().scene, "Big");
}

// Returns the milliseconds of the named stage, or -1 if the record has no such stage. A measured
// time may be 0, so the caller's check for at least 0 asks only whether the stage is there.
double stageMs(const engine::LoadRecord& r, const std::string& stage) {
    for (const auto& [name, ms] : r.stages)
        if (name == stage) return ms;
    return -1;
}

TEST_F(Scenes, ALoadSaysWhereItsTimeWentAndHowLongThePlayerWaited) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    auto op = e.scenes().loadSceneAsync("Big");
    op->allowSceneActivation = false;
    // A loading page's frames while the load is held: waited for, but not the loader's work.
    for (int i = 0; i < 6; ++i) {
        e.runFrame(16'667);
        // Six pauses of at least 5 ms add up to the 30 ms that the check on waitMs relies on. They
        // fall between frames, so they must not count towards ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    op->allowSceneActivation = true;
    e.runFrame(16'667);
    ASSERT_TRUE(op->isDone());
    const engine::LoadRecord& r = e.scenes().loadRecords().back();
    EXPECT_EQ(r.scene, "Big");
    for (const char* stage : {"read", "build", "unload", "activate", "sceneLoaded"})
        EXPECT_GE(stageMs(r, stage), 0) << stage;
    // If a stage inside another were counted twice, the sum could exceed the total. The extra 0.01
    // leaves room for rounding.
    double sum = 0;
    for (const auto& st : r.stages) sum += st.second;
    EXPECT_LE(sum, r.ms + 0.01) << "each stage counts its own time once";
    EXPECT_GE(r.waitMs, 30) << "the held frames are part of the wait";
    EXPECT_GT(r.waitMs, r.ms);
    EXPECT_GT(r.waitMs, r.firstFrameMs);
    EXPECT_GT(r.firstFrameMs, 0) << "the frame that activated the scene showed it";

    // A load made at the end of a frame waits for the next frame to be shown.
    e.scenes().loadScene("Two");
    // The load was made between frames and its record exists already, but the wait is filled in
    // only by the frame that shows the new scene.
    EXPECT_EQ(e.scenes().loadRecords().back().waitMs, 0) << "not shown yet";
    e.runFrame(16'667);
    EXPECT_GT(e.scenes().loadRecords().back().waitMs, 0);
}

TEST(LoadStages, AStageCountsItsOwnTimeWithoutTheStagesInsideIt) {
    using namespace std::chrono_literals;
    engine::LoadStageTimes times;
    {
        engine::LoadStageTimer outside("outside");  // no load is being timed: nothing recorded
        std::this_thread::sleep_for(2ms);
    }
    {
        // Timers record into times while this scope lives. It is declared before outer and so
        // destroyed after it, which lets outer still deliver its time at the end of the block.
        engine::LoadStageScope scope(times);
        engine::LoadStageTimer outer("outer");
        std::this_thread::sleep_for(5ms);
        // Two runs of at least 10 ms are added up in one entry, hence the 20 or more expected
        // below.
        for (int i = 0; i < 2; ++i) {
            engine::LoadStageTimer inner("inner");
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_EQ(times.size(), 2u) << "inner is one stage however often it ran";
    // Inner ends while outer is still running, so its entry is made first although outer began
    // earlier.
    EXPECT_EQ(times[0].first, "inner") << "stages in the order they ended";
    EXPECT_GE(times[0].second, 20);
    EXPECT_EQ(times[1].first, "outer");
    EXPECT_GE(times[1].second, 5);
    // Outer spans at least 5 + 2 * 10 = 25 ms in all, so a value under 20 is possible only if the
    // inner time was taken off.
    EXPECT_LT(times[1].second, 20) << "the outer stage does not count the inner stages again";
}

TEST_F(Scenes, UnloadAsyncRemovesAnAdditiveScene) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    e.scenes().loadScene("Two", engine::LoadMode::Additive);
    auto op = e.scenes().unloadSceneAsync("Two");
    // The unload is only requested above; one frame must be enough to carry it out.
    e.runFrame(16'667);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.find("InTwo"), nullptr);
    EXPECT_EQ(e.scenes().sceneCount(), 1u);
}

TEST_F(Scenes, KeptObjectSurvivesALoad) {
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    engine::Object* a = e.find("A");
    e.keepAcrossLoads(a);
    e.scenes().loadScene("Two");
    // The same pointer is expected: the object itself is carried over, not built again.
    EXPECT_EQ(e.find("A"), a);
    // A kept object moves to the persistent scene, which the replacing load leaves in place.
    EXPECT_EQ(a->scene(), &e.scenes().persistentScene());
    EXPECT_NE(e.find("A/Child"), nullptr) << "children are kept with their root";
    EXPECT_TRUE(a->getComponent<Recorder>()->isActiveAndEnabled());
}

// One faulty scene: what names the case, json is the file's content, and mustMention is text that
// every error logged for it has to contain.
struct BadCase {
    const char* what;
    const char* json;
    const char* mustMention;
};

// Adds a parameter to the scene fixture, so each case starts with fresh scratch files and an empty
// call list.
class BadContent : public Scenes, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, IsAnErrorNamingFileAndObjectAndLoadsNothing) {
    const BadCase c = GetParam();
    // Broken is already in the scene list, so the load gets past the check of the name and fails
    // on the content.
    content.write("Scenes/Broken.json", c.json);
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    calls().clear();
    // Capturing starts after One has loaded, so the lines checked below come from the two attempts
    // at the bad scene.
    engine::log::startCapture();
    EXPECT_FALSE(e.scenes().loadScene("Broken")) << "a scene that cannot be built is a failure";
    auto op = e.scenes().loadSceneAsync("Broken");
    // The asynchronous load returns before its outcome is known, and these frames give it time to
    // fail.
    for (int i = 0; i < 3; ++i) e.runFrame(16'667);
    const auto lines = engine::log::captured();
    engine::log::stopCapture();
    ASSERT_GE(lines.size(), 1u) << c.what;
    for (const auto& l : lines) {
        EXPECT_EQ(l.level, engine::log::Level::Error);
        EXPECT_NE(l.message.find("Broken"), std::string::npos) << l.message;
        EXPECT_NE(l.message.find(c.mustMention), std::string::npos) << l.message;
    }
    EXPECT_TRUE(op->isDone() && op->failed());
    EXPECT_EQ(e.scenes().activeSceneName(), "One") << "the open scene stays";
    EXPECT_NE(e.find("A"), nullptr);
    // One stays open and its active recorder has the tag a, so calls beginning with "a." are
    // allowed. rfind with position 0 matches only at the start of the text.
    for (const auto& call : calls())
        EXPECT_EQ(call.rfind("a.", 0), 0u) << "no component of the bad scene may wake: " << call;
}

// The first case puts a good object with a recorder before the faulty one, which would expose a
// loader that wakes objects as it reads them. The value 1e30 is beyond any int, and 1e39 is beyond
// a float, whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadCase{"unknown type",
                R"({"objects": [{"name": "Ok", "components": [{"type": "Recorder"}]},
            {"name": "Cube", "components": [{"type": "NoSuchThing"}]}]})",
                "object 'Cube'"},
        BadCase{"unknown field", R"({"objects": [{"name": "Cube",
            "components": [{"type": "Recorder", "sped": 3}]}]})",
                "unknown field 'sped'"},
        BadCase{"wrong value", R"({"objects": [{"name": "Cube",
            "components": [{"type": "Recorder", "value": "x"}]}]})",
                "object 'Cube', component Recorder, key 'value'"},
        BadCase{"number too large for an int", R"({"objects": [{"name": "Cube",
            "components": [{"type": "Recorder", "value": 1e30}]}]})",
                "object 'Cube', component Recorder, key 'value'"},
        BadCase{"name not text", R"({"objects": [{"name": "Ok"}, {"name": 5}]})", "key 'name'"},
        BadCase{"text where a flag is", R"({"objects": [{"name": "Cube",
            "components": [{"type": "Recorder", "enabled": "yes"}]}]})",
                "component Recorder, key 'enabled'"},
        BadCase{"position beyond a float", R"({"objects": [{"name": "Cube",
            "position": [0, 1e39, 0]}]})",
                "object 'Cube', key 'position'"},
        BadCase{"broken reference", R"({"objects": [{"name": "Cube",
            "components": [{"type": "Recorder", "target": "nobody"}]}]})",
                "nobody"},
        BadCase{"missing prefab", R"({"objects": [{"prefab": "Prefabs/None", "name": "P"}]})",
                "Prefabs/None"},
        BadCase{"unknown layer", R"({"objects": [{"name": "Cube", "layer": "Nope"}]})", "Nope"},
        BadCase{"not JSON", R"({"objects": [)", "JSON"},
        BadCase{"no object list", R"({"things": []})", "objects"}),
    [](const ::testing::TestParamInfo<BadCase>& i) {
        std::string n = i.param.what;
        // Test names must not contain spaces, so the description is joined with underscores.
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// A prefab made at run time whose file has a value of the wrong kind is refused with one error
// naming the file, the object and the key; the process goes on.
TEST_F(Scenes, APrefabWithAWrongTypeIsAContentErrorNotAnAbort) {
    // The child's name is the number 7. The error must still be able to point at the object, so
    // the expected path below uses the value as it stands: Rock/7.
    content.write("Prefabs/Bad.json", R"({"object": {"name": "Rock",
        "children": [{"name": 7, "components": [{"type": "Recorder"}]}]}})");
    content.write("Prefabs/BadField.json", R"({"object": {"name": "Rock",
        "components": [{"type": "Recorder", "tag": ["not", "text"]}]}})");
    engine::Engine e(content.path());
    e.scenes().loadScene("One");
    for (const auto& [path, mention] :
         {std::pair{"Prefabs/Bad", "object 'Rock/7', key 'name'"},
          std::pair{"Prefabs/BadField", "object 'Rock', component Recorder, key 'tag'"}}) {
        SCOPED_TRACE(path);
        // Loading succeeds because the text is valid JSON; the wrong kinds of value come to light
        // only when objects are built from it.
        auto prefab = e.resources().load<engine::JsonAsset>(path);
        ASSERT_TRUE(prefab);
        engine::log::startCapture();
        EXPECT_EQ(engine::SceneIO::instantiatePrefab(e, *prefab, nullptr), nullptr);
        const auto lines = engine::log::captured();
        engine::log::stopCapture();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].message.find(std::string(path) + ".json"), std::string::npos)
            << lines[0].message;
        EXPECT_NE(lines[0].message.find(mention), std::string::npos) << lines[0].message;
        // Rock itself is well formed in the first case and only its child is bad, so this shows
        // that a refused prefab does not leave its good part behind.
        EXPECT_EQ(e.find("Rock"), nullptr) << "nothing of the refused prefab is left";
    }
}

TEST_F(Scenes, UnknownSceneIsRefused) {
    engine::Engine e(content.path());
    engine::log::startCapture();
    EXPECT_FALSE(e.scenes().loadScene("Nowhere"));
    // The asynchronous form still returns an operation, already marked as failed, so callers can
    // ask it at once without running a frame.
    EXPECT_TRUE(e.scenes().loadSceneAsync("Nowhere")->failed());
    // The list has four scenes, so index 99 is past its end and must be refused like an unknown
    // name.
    EXPECT_FALSE(e.scenes().loadScene(99));
    EXPECT_TRUE(engine::log::wasLogged("Scene 'Nowhere' is not in the scene list"));
    engine::log::stopCapture();
}

TEST_F(Scenes, PrefabsAndTheResourceStore) {
    // The target is a path that starts at the prefab's own root, so it must lead to the Moss of
    // the new instance.
    content.write("Prefabs/Rock.json", R"({"object": {"name": "Rock", "scale": [2, 2, 2],
        "components": [{"type": "Recorder", "tag": "rock", "target": "Rock/Moss"}],
        "children": [{"name": "Moss"}]}})");
    engine::Engine e(content.path());
    e.scenes().loadScene("Two");
    auto prefab = e.resources().load<engine::JsonAsset>("Prefabs/Rock");
    ASSERT_TRUE(prefab);
    // The same pointer must come back, so a second load shares the asset and does not read another
    // copy.
    EXPECT_EQ(e.resources().load<engine::JsonAsset>("Prefabs/Rock"), prefab) << "cached";
    // A path that climbs out of the content folder yields null, while require on the next line
    // reports a missing file by throwing.
    EXPECT_EQ(e.resources().load<engine::JsonAsset>("../outside"), nullptr);
    EXPECT_THROW(e.resources().require<engine::JsonAsset>("Prefabs/None"), engine::ContentError);
    auto* holder = e.createObject("holder");
    calls().clear();
    engine::Object* rock = e.instantiate(*prefab, &holder->transform());
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"rock.awake", "rock.enable"}));
    EXPECT_EQ(rock->getComponent<Recorder>()->target->name(), "Moss");
    EXPECT_EQ(e.resources().releaseUnused(), 0u) << "still held";
    // Dropping this last outside reference is what makes the asset unused, so the count of
    // released assets goes from 0 to 1. The instance made from the prefab does not hold it.
    prefab.reset();
    EXPECT_EQ(e.resources().releaseUnused(), 1u);
}

}  // namespace

namespace {

TEST_F(Scenes, ASceneReachesAChildInsideAPrefabByItsPath) {
    content.write("Prefabs/Rig.json", R"({"object": {"name": "Rig",
        "children": [{"name": "Arm", "children": [{"name": "Hand"}]}]}})");
    // Overwrites the fixture's file for Two before the engine is created. The path Rig/Arm/Hand
    // leads through objects that stand only in the prefab file, so it can be resolved only after
    // the prefab has been built into the scene.
    content.write("Scenes/Two.json", R"({"objects": [
        {"prefab": "Prefabs/Rig"},
        {"name": "Pointer", "components": [{"type": "Recorder", "tag": "p", "target": "Rig/Arm/Hand"}]}]})");
    engine::Engine e(content.path());
    ASSERT_TRUE(e.scenes().loadScene("Two"));
    auto* r = e.find("Pointer")->getComponent<Recorder>();
    ASSERT_TRUE(r->target);
    EXPECT_EQ(r->target->name(), "Hand");
    // Checking the parent as well shows that the whole path was followed and the prefab's nesting
    // was kept.
    EXPECT_EQ(r->target->transform().parent()->object().name(), "Arm");
}

}  // namespace
