// The developer's flight panel on the real aviator: its pose menu, the axes mapped onto poses,
// the tilt dead zone, the suit switch, the height readout and what is left after a crash.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/ImGuiLayer.h"
#include "game/flight/AviatorGUI.h"
#include "game/flight/FlightTypes.h"
#include "game/state/GameManager.h"

namespace {

// Strips, from this object and all its descendants, the components whose type the registry does
// not know, keeping the others in order. It edits the description in place, so callers pass a
// copy. The contains checks matter because indexing a missing key would add it as null.
void keepRegistered(nlohmann::json& desc) {
    if (desc.contains("components")) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : desc["components"])
            if (engine::TypeRegistry::instance().find(c["type"].get<std::string>()))
                kept.push_back(c);
        desc["components"] = kept;
    }
    if (desc.contains("children"))
        for (auto& ch : desc["children"]) keepRegistered(ch);
}

// The aviator prefab with its panel switched on, over a flat "Terrain" ground at y = 0.
struct PanelFixture : ::testing::Test {
    engine::Engine e;
    engine::PhysicsWorld physics{e};
    // Declared after the engine, so it is destroyed first. The destructor's body runs before
    // either goes, while both can still be used to unhook the layer.
    engine::ImGuiLayer gui{false};
    engine::Object* aviator = nullptr;
    AviatorGUI* panel = nullptr;
    JointsPoseController* poses = nullptr;
    // The panel's layer goes before the engine does: the engine must not call it on the way out.
    ~PanelFixture() override { e.removeModule(&gui); }

    void SetUp() override {
        // Has to precede keepRegistered below, which would otherwise drop the flight components
        // and leave the panel and pose controller null.
        registerFlightTypes();
        GameManager::reset();
        engine::Input::reset();
        // A fixed seed makes the random pose test draw the same sequence on every run.
        engine::random::seed(5);
        engine::layers::define(8, "Terrain");
        engine::layers::define(9, "Player");
        e.addModule(&gui);
        auto* ground = e.createObject("Ground");
        ground->setLayer(8);
        // The box is 10 high and centred at -5, which puts its top at y = 0. An aviator at y = 300
        // therefore has the same height and ground distance.
        ground->transform().setPosition({0, -5, 0});
        ground->addComponent<engine::BoxCollider>()->size = {10000, 10, 10000};
        auto prefab = e.resources().require<engine::JsonAsset>("Prefabs/Aviator");
        engine::JsonAsset copy;
        copy.json = prefab->json;
        copy.file = prefab->file;
        keepRegistered(copy.json["object"]);
        aviator = e.instantiate(copy);
        aviator->transform().setPosition({0, 300, 0});
        panel = aviator->getComponent<AviatorGUI>();
        poses = aviator->getComponent<JointsPoseController>();
        // A fatal failure here also keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_TRUE(panel && poses);
        EXPECT_FALSE(panel->enabled()) << "off for players";
        panel->setEnabled(true);
    }
    void TearDown() override {
        // Input overrides and layer names are static and outlive the fixture, so they are cleared
        // for whichever test runs next.
        engine::Input::clearOverrides();
        engine::layers::reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(20'000);
    }
};

TEST_F(PanelFixture, ThePoseMenuLeavesOutTurnsRecoveriesAndTheCurrentPose) {
    // Made with the aviator standing in TPose.
    const std::vector<std::string> expect = {"Idle",
                                             "Salto",
                                             "StopNDrop",
                                             "SlowNHold",
                                             "EnergencyStop",
                                             "ProperKinesthetic",
                                             "BackflyPosition1",
                                             "BackflyPosition2",
                                             "BackflyPosition3",
                                             "RotateLeft",
                                             "RotateRight"};
    EXPECT_EQ(panel->posesName, expect);
    // Choosing from it: spins blend faster.
    panel->OnPoseChanged(1);
    // The argument is an index into the list checked above: 1 is Salto, blended at 3.5, and 0 is
    // Idle, at 2. With 11 entries, 99 is out of range and must leave the target as it was.
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Salto);
    EXPECT_FLOAT_EQ(poses->UpdateSpeed, 3.5f);
    panel->OnPoseChanged(0);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Idle);
    EXPECT_FLOAT_EQ(poses->UpdateSpeed, 2.0f);
    panel->OnPoseChanged(99);  // no such entry: nothing happens
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Idle);
}

TEST_F(PanelFixture, RandomPosesNeverRepeatTheTargetOrPickARecovery) {
    for (int i = 0; i < 60; ++i) {
        // Read before the call, which overwrites it. No frames run in between, so the new pose has
        // to differ from the requested target, not from a pose already reached.
        const HandleOnAnimation before = poses->NewPoseName;
        panel->SetRandomPose();
        const HandleOnAnimation now = poses->NewPoseName;
        EXPECT_NE(now, before);
        for (auto banned : {HandleOnAnimation::FromSalto, HandleOnAnimation::FromRotateLeft,
                            HandleOnAnimation::FromRotateRight, HandleOnAnimation::TPose})
            EXPECT_NE(now, banned);
    }
}

TEST_F(PanelFixture, AxesMapOntoPosesAndReleaseOnce) {
    frames(2);
    // An override holds until it is changed, so this acts as a key kept down for the three frames
    // below.
    engine::Input::setOverrideAxis("Vertical", 1);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Squeeze);
        EXPECT_TRUE(panel->inJump);
    }
    engine::Input::setOverrideAxis("Vertical", 0);
    frames(1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::StopNDrop);
    EXPECT_FALSE(panel->inJump);
    // The axis is still at 0 here. If the panel asked for StopNDrop on every frame without input,
    // and not just on release, it would replace this Idle.
    poses->SetPose(HandleOnAnimation::Idle, 1);
    frames(1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Idle) << "StopNDrop was asked for once";
    engine::Input::setOverrideAxis("Horizontal", -0.5f);
    frames(1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::LeftTurn);
    engine::Input::setOverrideAxis("Horizontal", 0);
    frames(1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::StopNDrop);
    // Under the canopy the panel leaves the poses alone.
    aviator->getComponent<AviatorController>()->parachuteIsOpened = true;
    // The same input gave Squeeze earlier in the test, so Idle surviving the frame shows that the
    // open parachute blocks it.
    engine::Input::setOverrideAxis("Vertical", 1);
    poses->SetPose(HandleOnAnimation::Idle, 1);
    frames(1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Idle);
}

TEST_F(PanelFixture, OnAPhoneSmallTiltsAreNoInput) {
    panel->isMobilePlatform = true;
    auto* gyroObject = e.createObject("Gyro");
    panel->gyro = engine::Handle<Gyro>(gyroObject->addComponent<Gyro>());
    panel->gyro->isActive = true;
    // Tilt is measured from this reference and multiplied by 3. The first three cases have y =
    // -0.7 and so no vertical input, while their x of 0.2 gives 0.6, past the 0.3 dead zone. In
    // the last case 3 x (-0.55 + 0.7) = 0.45.
    panel->gyro->controlStartPosition = -0.7f;
    struct Case {
        engine::Vec3 gravity;
        HandleOnAnimation expect;
    };
    const Case cases[] = {
        {{0.25f / 3, -0.7f, -0.7f}, HandleOnAnimation::Idle},  // 3 g.x = 0.25: below 0.3
        {{0.2f, -0.7f, -0.7f}, HandleOnAnimation::RightTurn},
        {{-0.2f, -0.7f, -0.7f}, HandleOnAnimation::LeftTurn},
        {{0, -0.55f, -0.8f}, HandleOnAnimation::Squeeze},  // tipped forward: v = +0.45
    };
    for (const Case& c : cases) {
        // Each case starts with nothing held. A turn left over from the previous case could
        // otherwise count as released and ask for StopNDrop, and Idle could no longer stand for no
        // input.
        panel->inTurn = panel->inJump = false;
        poses->SetPose(HandleOnAnimation::Idle, 1);
        engine::Input::setOverrideTilt(c.gravity);
        frames(1);
        EXPECT_EQ(poses->NewPoseName, c.expect) << c.gravity.x << " " << c.gravity.y;
    }
    // With the reference cleared by a menu pose, tilt is ignored.
    panel->OnPoseChanged(0);
    EXPECT_FALSE(panel->gyro->isActive);
}

TEST_F(PanelFixture, TheSuitButtonWrapsToTheFirstSuit) {
    // Makes a one-pixel texture with a path, since the caption shows the last part of that path as
    // the suit's name.
    auto named = [](const std::string& path, std::uint8_t r) {
        auto t = engine::Texture::fromPixels(1, 1, {r, 0, 0, 255});
        t->path = path;
        return t;
    };
    panel->suits = {named("Textures/Suits/Sports", 10), named("Textures/Suits/Blaze", 20),
                    named("Textures/Suits/Commuter", 30)};
    // Starts on the last of three suits. The caption names the suit the button would put on, not
    // the one worn, so at 2 it already wraps to Sports and after the press, at 0, it reads Blaze.
    panel->suitNumber = 2;
    EXPECT_EQ(panel->suitCaption(), "Suit: Sports");
    panel->nextSuit();
    EXPECT_EQ(panel->suitNumber, 0);
    // Suit and helmet must share the very same texture object, so one press changes both.
    EXPECT_EQ(panel->suitMat->mainTexture, panel->suits[0]);
    EXPECT_EQ(panel->helmetMat->mainTexture, panel->suits[0]);
    EXPECT_EQ(panel->suitCaption(), "Suit: Blaze");
}

TEST(AviatorGUIText, TheHeightReadoutIsWholeAndClamped) {
    struct Case {
        float distance, y;
        const char* text;
    };
    // Both numbers are rounded to whole metres, with halves going up: 250.5 reads 251. The height
    // is also held between 0 and 1000, so 1200 reads 1000 and -5 reads 0.
    for (const Case& c : {Case{12.4f, 1200, "     Ground height m: 12\n     Height m: 1000"},
                          Case{0.6f, -5, "     Ground height m: 1\n     Height m: 0"},
                          Case{250.5f, 250.5f, "     Ground height m: 251\n     Height m: 251"}})
        EXPECT_EQ(AviatorGUI::heightText(c.distance, c.y), c.text);
}

TEST_F(PanelFixture, RowsInOrderAndOnlyReloadAfterACrash) {
    frames(3);
    // Taken as a copy, so later frames do not change the rows being checked.
    const auto rows = panel->lastRows();
    ASSERT_EQ(rows.size(), 6u);
    // The text is rounded, so a drop of less than half a unit during the three frames still reads
    // 300.
    EXPECT_EQ(rows[1], AviatorGUI::heightText(300, 300)) << "300 above the ground";
    EXPECT_EQ(rows[2], "[Reload]");
    EXPECT_EQ(rows[3], "");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test that leaves the suit's name open.
    EXPECT_EQ(rows[4].rfind("[Suit: ", 0), 0u);
    EXPECT_EQ(rows[5], "[OpenParachute]");
    panel->openParachute();
    // The rows are those of the last frame drawn, so a frame has to pass before the opened
    // parachute shows in them.
    frames(1);
    EXPECT_TRUE(aviator->getComponent<AviatorController>()->parachuteIsOpened);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::OpenParachute);
    EXPECT_EQ(panel->lastRows().size(), 5u) << "no parachute button once it is open";
    // The crash takes the flight controller away: only the reload is left.
    e.destroy(aviator->getComponent<AviatorController>());
    // The panel needs another frame to find the controller gone. The whole list is then compared,
    // so a leftover height, suit or parachute row would fail.
    frames(1);
    EXPECT_EQ(panel->lastRows(), (std::vector<std::string>{"[Reload]"}));
}

}  // namespace
