// World parts come and go with the player's distance, once a second of game time, or around
// the replay's figure while the game is paused behind it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/scenes/WorldPartScript.h"

namespace {

// Holds a content directory with one part file, "3", on disk for a single test. Each test builds
// its own engine on that directory, places the player and the parts by hand, runs whole seconds of
// frames and then looks at currentPart. The engine is a local of the test body, so it is gone
// before the destructor deletes the files it reads.
class Streaming : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's files.
    Streaming()
        : dir(std::filesystem::temp_directory_path() /
              ("wingsuit-stream-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir / "WorldParts");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before an engine opens it.
        std::ofstream(dir / "WorldParts" / "worldPart3.json")
            << R"({"object": {"name": "Grove", "children": [{"name": "Pine"}]}})";
        registerStreamingTypes();
    }
    ~Streaming() override { std::filesystem::remove_all(dir); }

    // Runs whole seconds of 20 ms frames.
    void seconds(engine::Engine& e, int s) {
        // runFrame takes microseconds: 50 frames of 20'000 make one second, so seconds(e, 2) runs
        // 100 frames.
        for (int i = 0; i < 50 * s; ++i) e.runFrame(20'000);
    }

    std::filesystem::path dir;
};

TEST_F(Streaming, LoadsInsideTheRadiusRemovesAtItAndReloadsOnReturn) {
    engine::Engine e(dir.string());
    auto* player = e.createObject("Player");
    auto* streamer = e.createObject("Streamer")->addComponent<WorldManagerScript>();
    streamer->Player = player;
    streamer->distenc = 100;
    auto* placeholder = e.createObject("Part");
    placeholder->transform().setPosition({0, 0, 100});
    placeholder->transform().setRotation(engine::euler(0, 90, 0));
    auto* part = placeholder->addComponent<WorldPartScript>();
    part->name = "3";

    // Exactly at the radius: not loaded.
    seconds(e, 2);
    EXPECT_FALSE(part->currentPart);

    // One unit closer makes the distance 99, inside the radius of 100.
    player->transform().setPosition({0, 0, 1});
    seconds(e, 1);
    ASSERT_TRUE(part->currentPart);
    // Kept to compare addresses on the later pass; it must not be followed once the part has been
    // removed.
    engine::Transform* placed = part->currentPart.get();
    EXPECT_EQ(placed->parent(), &placeholder->transform());
    // The copy takes the placeholder's place and turn, so content authored around its own origin
    // lands where the part stands.
    EXPECT_NEAR(glm::distance(placed->position(), engine::Vec3(0, 0, 100)), 0, 1e-4f);
    EXPECT_NEAR(engine::angleBetween(placed->rotation(), engine::euler(0, 90, 0)), 0, 1e-3f);
    EXPECT_NE(placed->find("Pine"), nullptr);

    seconds(e, 2);
    EXPECT_EQ(part->currentPart.get(), placed) << "a part near on two passes is loaded once";

    player->transform().setPosition({0, 0, 500});
    seconds(e, 1);
    EXPECT_FALSE(part->currentPart);
    // No children left shows the object itself is gone, not just the pointer to it.
    EXPECT_EQ(placeholder->transform().childCount(), 0u);
    EXPECT_EQ(e.resources().cachedCount(), 0u) << "released once nothing uses it";

    player->transform().setPosition({0, 0, 50});
    seconds(e, 1);
    EXPECT_TRUE(part->currentPart) << "loaded again when the player comes back";
}

TEST_F(Streaming, MissingContentPlacesNothingAndTriesAgain) {
    engine::Engine e(dir.string());
    auto* player = e.createObject("Player");
    auto* streamer = e.createObject("Streamer")->addComponent<WorldManagerScript>();
    streamer->Player = player;
    auto* part = e.createObject("Part")->addComponent<WorldPartScript>();
    // No worldPart99.json exists yet. Player and part both stand at the origin, so distance cannot
    // be what keeps the part out.
    part->name = "99";
    // Registered twice: authored in the list and on its own first frame.
    streamer->worldParts.emplace_back(part);
    seconds(e, 2);
    EXPECT_EQ(streamer->worldParts.size(), 2u);
    EXPECT_FALSE(part->currentPart);
    // Written while the engine runs, so this passes only if a failed load is not remembered as
    // final.
    std::ofstream(dir / "WorldParts" / "worldPart99.json") << R"({"object": {"name": "Late"}})";
    seconds(e, 1);
    EXPECT_TRUE(part->currentPart);
    EXPECT_EQ(part->object().transform().childCount(), 1u) << "two entries, one copy";
}

// The radius is left at its default, which has to be more than 0 and at most 1000 for these
// positions to work.
TEST_F(Streaming, PausedGameStopsTheChecks) {
    engine::Engine e(dir.string());
    auto* player = e.createObject("Player");
    auto* streamer = e.createObject("Streamer")->addComponent<WorldManagerScript>();
    streamer->Player = player;
    auto* part = e.createObject("Part")->addComponent<WorldPartScript>();
    part->name = "3";
    part->object().transform().setPosition({0, 0, 1000});
    seconds(e, 2);
    e.time().setTimeScale(0);
    player->transform().setPosition({0, 0, 1000});
    // Frames still run here; it is the game clock that stands still, although the player is now
    // right at the part.
    seconds(e, 3);
    EXPECT_FALSE(part->currentPart);
    e.time().setTimeScale(1);
    seconds(e, 1);
    EXPECT_TRUE(part->currentPart);
}

TEST_F(Streaming, AFocusStreamsAroundItAtOnceAndOnUnscaledTimeThenHandsBack) {
    engine::Engine e(dir.string());
    auto* player = e.createObject("Player");
    auto* streamer = e.createObject("Streamer")->addComponent<WorldManagerScript>();
    streamer->Player = player;
    streamer->distenc = 100;
    auto* start = e.createObject("Start")->addComponent<WorldPartScript>();
    start->name = "3";
    auto* along = e.createObject("Along")->addComponent<WorldPartScript>();
    along->name = "3";
    along->object().transform().setPosition({0, 0, 500});
    // 2000 is out of reach of both parts, at 0 and at 500, so whatever loads later is due to the
    // focus.
    player->transform().setPosition({0, 0, 2000});  // where the flight ended
    seconds(e, 2);
    ASSERT_FALSE(start->currentPart);
    // Counts around the given point, not the player: Along is 500 away and stays out.
    EXPECT_EQ(streamer->partsNear({0, 0, 0}).parts, 1);
    EXPECT_EQ(streamer->partsNear({0, 0, 0}).loaded, 0);

    // Paused, as behind the end page: the figure at the jump-off has its parts the same frame.
    e.time().setTimeScale(0);
    auto* figure = e.createObject("Figure");
    // No frame runs between this call and the checks, so setFocus has to make a pass itself.
    streamer->setFocus(&figure->transform());
    EXPECT_TRUE(start->currentPart);
    EXPECT_EQ(streamer->partsNear({0, 0, 0}).loaded, 1);
    // At 450 the figure is 50 from Along and 450 from Start, so one pass must load the first and
    // remove the second.
    figure->transform().setPosition({0, 0, 450});
    seconds(e, 1);
    // A 51st frame takes the run past the full second, so the check does not hang on a pass
    // falling exactly on it.
    e.runFrame(20'000);
    EXPECT_TRUE(along->currentPart) << "passes go on while the game is paused";
    EXPECT_FALSE(start->currentPart);

    // Handed back: around the player at once, and the player's passes stay paused.
    streamer->setFocus(nullptr);
    EXPECT_FALSE(along->currentPart);
    // The player now stands on Start, which would load if a pass ran; the time scale is still 0.
    player->transform().setPosition({0, 0, 0});
    seconds(e, 2);
    EXPECT_FALSE(start->currentPart);
}

}  // namespace
