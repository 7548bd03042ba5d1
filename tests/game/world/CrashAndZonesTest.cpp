// The end of a flight (crash, with and without the canopy), coins and their label, the bonus
// zones' speed rule, and the ground checker.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Graphic.h"
#include "game/cameras/CameraManager.h"
#include "game/flight/AviatorController.h"
#include "game/flight/JointsPoseController.h"
#include "game/sandbox/SandboxProbe.h"
#include "game/state/GameManager.h"
#include "game/world/HitChecker.h"
#include "game/world/TargetChecker.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldMeshes.h"
#include "game/world/WorldTypes.h"

namespace {

// Switches the component off before handing it over, so it is never attached in the enabled state.
// The object takes ownership; the returned pointer only refers to it.
template <class T>
T* addDisabled(engine::Object& o) {
    auto c = std::make_unique<T>();
    c->setEnabled(false);
    return static_cast<T*>(o.addComponent(std::move(c)));
}

// An aviator as the crash sees it: a root body and collider, two limbs with their own bodies
// and colliders, the flight and pose controllers (switched off: nothing flies here), and a
// camera manager with a main and a death view.
class Crash : public ::testing::Test {
  protected:
    // GameManager keeps its state in statics that outlive a test, so it is reset before anything
    // is built. The death view starts inactive, which lets the tests see the crash switch it on.
    Crash() : physics(e) {
        GameManager::reset();
        auto* mainView = e.createObject("main view");
        main = mainView->addComponent<engine::VirtualCamera>();
        auto* deathView = e.createObject("death view");
        death = deathView->addComponent<engine::VirtualCamera>();
        deathView->setActive(false);
        cams = e.createObject("cameras")->addComponent<CameraManager>();
        cams->virtualCameras = {mainView};
        cams->mainVirtualCamera = main;
        cams->deathVirtualCamera = death;

        root = e.createObject("Aviator");
        root->transform().setPosition({0, 10, 0});
        root->addComponent<engine::Rigidbody>();
        root->addComponent<engine::BoxCollider>();
        pose = addDisabled<JointsPoseController>(*root);
        flight = addDisabled<AviatorController>(*root);
        for (const char* name : {"Hips", "HandL", "HandR"}) {
            auto* limb = e.createObject(name);
            limb->transform().setParent(&root->transform(), false);
            // The second letter tells the hands from the hips and the fifth gives the side:
            // "HandL" lands at x = -1, "HandR" at x = 1 and "Hips" at 0.
            limb->transform().setLocalPosition(
                {name[0] == 'H' && name[1] == 'a' ? (name[4] == 'L' ? -1.0f : 1.0f) : 0.0f, 0, 0});
            // The order of the name list is the order of this vector: 0 hips, 1 left hand, 2 right
            // hand. addHitChecker() and the tests index it that way.
            limbs.push_back(limb->addComponent<engine::Rigidbody>());
            limb->addComponent<engine::SphereCollider>();
        }
        death->follow = &root->transform();
    }
    // Attaches the checker after the constructor has built the whole body, since its list of
    // bodies is already read in one test before any frame has run. The references to controllers
    // and limbs are filled in after attaching, so they must be set before a crash is reported.
    HitChecker* addHitChecker() {
        auto* h = root->addComponent<HitChecker>();
        h->controller = flight;
        h->posController = pose;
        h->rootBody = limbs[0];
        h->leftHand = limbs[1];
        h->rightHand = limbs[2];
        return h;
    }
    // Runs 50 frames of 20 ms for each second. Adding 0.5 rounds to the nearest frame, so a
    // product just under 245 for 4.9 s still gives 245 frames.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) e.runFrame(20'000);
    }

    // The engine is declared before the physics world built on it, so it is constructed first and
    // destroyed last.
    engine::Engine e;
    engine::PhysicsWorld physics;
    engine::Object* root = nullptr;
    JointsPoseController* pose = nullptr;
    AviatorController* flight = nullptr;
    std::vector<engine::Rigidbody*> limbs;
    engine::VirtualCamera* main = nullptr;
    engine::VirtualCamera* death = nullptr;
    CameraManager* cams = nullptr;
};

TEST_F(Crash, FlyingLimbsAreKinematicWithCollidersOff) {
    HitChecker* h = addHitChecker();
    EXPECT_EQ(GameManager::hitChecker.get(), h);
    EXPECT_FALSE(root->getComponent<engine::Rigidbody>()->useGravity);
    // Four bodies: the root's own and the three limbs'.
    ASSERT_EQ(h->bodies.size(), 4u);
    for (auto* limb : limbs) {
        EXPECT_TRUE(limb->isKinematic);
        EXPECT_FALSE(limb->getComponent<engine::Collider>()->enabled());
    }
}

TEST_F(Crash, ClosedCanopyFallsWithTheDeathCameraAndOpensTheEndPageAfterFiveSeconds) {
    HitChecker* h = addHitChecker();
    e.runFrame(20'000);
    // Reports the crash from inside a frame's update, as a contact would, and just once. What the
    // crash removes at frame end is therefore gone when runFrame returns.
    struct Reporter : engine::Component {
        void update() override {
            if (!done) GameManager::instance().doGameOver();
            done = true;
        }
        bool done = false;
    };
    e.createObject("ground")->addComponent<Reporter>();
    e.runFrame(20'000);  // the crash frame
    EXPECT_TRUE(h->crashed());
    EXPECT_TRUE(death->object().activeSelf()) << "death camera on in the crash frame";
    EXPECT_FALSE(main->object().activeSelf());
    EXPECT_FALSE(death->follow) << "the death camera stops following";
    EXPECT_EQ(root->getComponent<engine::Rigidbody>(), nullptr) << "main body removed at frame end";
    EXPECT_EQ(root->getComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(root->getComponent<AviatorController>(), nullptr);
    EXPECT_EQ(root->getComponent<JointsPoseController>(), nullptr);
    for (auto* limb : limbs) {
        EXPECT_FALSE(limb->isKinematic);
        EXPECT_TRUE(limb->getComponent<engine::Collider>()->enabled());
        // No joint holds a limb when the canopy is closed, which is what lets the fall below
        // happen.
        EXPECT_EQ(limb->getComponent<engine::FixedJoint>(), nullptr);
    }
    const float y0 = limbs[0]->transform().position().y;
    // The two waits straddle the 5 s mark: 245 frames reach 4.9 s with the sequence still running,
    // and 10 more reach 5.1 s, when it must have ended.
    seconds(4.9f);
    EXPECT_LT(limbs[0]->transform().position().y, y0 - 1) << "the limbs fall";
    EXPECT_EQ(h->runningSequenceCount(), 1u) << "still waiting for the end page";
    seconds(0.2f);
    EXPECT_EQ(h->runningSequenceCount(), 0u) << "5 s after the crash the end page was asked for";
}

TEST_F(Crash, OpenCanopyHangsByRootAndHandsWithoutTheDeathCamera) {
    HitChecker* h = addHitChecker();
    // The flight controller is switched off, so this flag stays as set; it is what makes the crash
    // take the open-canopy way.
    flight->parachuteIsOpened = true;
    e.runFrame(20'000);
    // The hand's place is taken before the crash, so the later distance also covers any jump made
    // while pinning.
    const engine::Vec3 hand = limbs[1]->transform().position();
    h->DoGameOver();
    e.runFrame(20'000);
    EXPECT_FALSE(death->object().activeSelf());
    EXPECT_TRUE(main->object().activeSelf());
    for (auto* limb : limbs) EXPECT_NE(limb->getComponent<engine::FixedJoint>(), nullptr);
    // In 2 s a free body would fall roughly 20 units under earth's gravity, so staying within 0.05
    // shows that the joints hold.
    seconds(2);
    EXPECT_NEAR(glm::distance(limbs[1]->transform().position(), hand), 0, 0.05f) << "pinned";
    // A second ground report (the falling limbs) does not pin again or start a second end.
    h->DoGameOver();
    EXPECT_EQ(limbs[1]->object().getComponents<engine::FixedJoint>().size(), 1u);
    EXPECT_EQ(h->runningSequenceCount(), 1u);
}

TEST_F(Crash, GroundCheckerWithoutAHitCheckerDoesNothing) {
    auto* trigger = e.createObject("ground")->addComponent<TriggerInput>();
    trigger->groundChecker();  // nothing registered: no crash, no error
    HitChecker* h = addHitChecker();
    // This destroys the whole aviator, and no frame runs before the next call: the registered
    // handle must already read as empty for groundChecker() to do nothing.
    e.destroy(&h->object());
    trigger->groundChecker();
    EXPECT_FALSE(GameManager::hitChecker);
}

TEST(BonusZones, FasterThanOneHundredEarnsTwenty) {
    engine::Engine e;
    // The score is a static total, so it has to start from zero for the exact values below to
    // hold.
    GameManager::reset();
    auto* zone = e.createObject("zone")->addComponent<TriggerInput>();
    zone->triggerType = TriggerType::ExtremeBounsChecker;
    GameManager::currentSpeed = 100.0f;
    // The rule is called directly, with no collider or physics step involved. The bound is strict:
    // 100 leaves the score at 0, while 100.01 adds 20.
    zone->ExtremeChecker();
    EXPECT_EQ(GameManager::totalScore, 0.0f) << "exactly 100 earns nothing";
    GameManager::currentSpeed = 100.01f;
    zone->ExtremeChecker();
    EXPECT_EQ(GameManager::totalScore, 20.0f);
}

TEST(Coins, CountOnceAddPrizesAndShowTheLabel) {
    engine::Engine e;
    engine::PhysicsWorld physics(e);
    // The label is made before the first coin, and its text is expected as soon as that coin is
    // attached, without a frame.
    auto* label = e.createObject("Coins")->addComponent<engine::ui::Text>();
    auto* first = e.createObject("coin1")->addComponent<TargetChecker>();
    first->prize = 1;
    EXPECT_EQ(label->text, "Coins: 0");
    auto* second = e.createObject("coin5")->addComponent<TargetChecker>();
    second->prize = 5;
    engine::Collider* anything = e.createObject("aviator")->addComponent<engine::SphereCollider>();
    // Contacts arrive inside a frame, after the physics step.
    struct Toucher : engine::Component {
        // Handles rather than plain pointers, because a touch can end a coin's life; a handle
        // whose coin is gone is skipped. The list is cleared after use so that a touch is not
        // repeated in the next frame.
        std::vector<engine::Handle<TargetChecker>> touches;
        engine::Collider* with = nullptr;
        void update() override {
            for (auto& t : touches)
                if (t) t->onTriggerEnter(*with);
            touches.clear();
        }
    };
    auto* toucher = e.createObject("toucher")->addComponent<Toucher>();
    toucher->with = anything;
    // The coin lives until the end of the frame, so the second touch still reaches it. The coin
    // itself must refuse to count twice: 1, not 2.
    toucher->touches = {first, first};  // two colliders in the same step
    engine::Handle<engine::Object> collected(&first->object());
    e.runFrame(20'000);
    EXPECT_EQ(TargetChecker::coins, 1);
    EXPECT_FALSE(collected) << "no chime to wait for: the coin goes at the end of the frame";
    toucher->touches = {second};
    e.runFrame(20'000);
    // The first coin's 1 plus this one's prize of 5.
    EXPECT_EQ(label->text, "Coins: 6");
    // A coin made during the flight starts the count again.
    e.createObject("late coin")->addComponent<TargetChecker>();
    EXPECT_EQ(TargetChecker::coins, 0);
    EXPECT_EQ(label->text, "Coins: 0");
}

// The crash detection's own watch of the path, with the body's collider off as it is for the
// first seconds of a flight: a flat terrain at height 0, the aviator above it.
class TerrainWatch : public Crash {
  protected:
    // The layer is defined before the ground is put on it. With the ground's collider and the
    // aviator's own box switched off, a crash in these tests can come only from the watched path.
    TerrainWatch() {
        engine::layers::define(8, "Terrain");
        ground = e.createObject("ground");
        ground->setLayer(8);
        ground->transform().setPosition({-200, 0, -200});
        // Nine zero heights in a 3 by 3 grid, 200 apart, starting from the corner at (-200, -200):
        // the flat ground reaches from -200 to 200 on both axes, with the aviator over its middle.
        ground->addComponent<engine::HeightfieldCollider>()->setHeights(
            3, 3, std::vector<float>(9, 0.0f), 200.0f);
        root->getComponent<engine::BoxCollider>()->setEnabled(false);
    }
    // The layer table is global and outlives the engine, so "Terrain" is taken out again for the
    // tests that follow.
    ~TerrainWatch() override { engine::layers::reset(); }
    engine::Object* ground = nullptr;
};

// One step of flight: the two positions are set before two successive frames, and the straight
// line between them is what the checker judges.
struct PathCase {
    const char* name;
    engine::Vec3 start;  // where the first physics step finds the aviator
    engine::Vec3 next;   // where the next step has moved it
    bool crash;
    float restY;  // where the step leaves it
};
class TerrainPaths : public TerrainWatch, public ::testing::WithParamInterface<PathCase> {};

TEST_P(TerrainPaths, APathThatMeetsTheGroundEndsTheFlightOnTheSurface) {
    const PathCase& c = GetParam();
    // A roof over the spot (a cave's, a bridge's): only the way through it is a contact.
    engine::Object* roof = e.createObject("roof");
    roof->setLayer(8);
    // Centred at 32 and 4 thick, the roof has its underside at 30. Coming up through it leaves the
    // aviator 1.5 short of that, at 28.5, just as the ground at 0 leaves it at 1.5.
    roof->transform().setPosition({0, 32, 0});
    roof->addComponent<engine::BoxCollider>()->size = {20, 4, 20};
    HitChecker* h = addHitChecker();
    root->transform().setPosition(c.start);
    e.runFrame(20'000);
    // The first frame only gives the checker its starting point; a crash here would make the
    // second step meaningless.
    ASSERT_FALSE(h->crashed());
    root->transform().setPosition(c.next);
    e.runFrame(20'000);
    EXPECT_EQ(h->crashed(), c.crash);
    EXPECT_NEAR(root->transform().position().y, c.restY, 0.05f);
}

// The cases separate crossing a surface from merely having one overhead. From y = 10 to -6 the
// path crosses 0 within one step and is brought back to 1.5; from 10 to 12 it stays below the
// roof's underside at 30 and goes on. The names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Paths, TerrainPaths,
    ::testing::Values(PathCase{"Gliding", {0, 10, 0}, {30, 4, 0}, false, 4},
                      PathCase{"ThroughTheGroundInOneStep", {0, 10, 0}, {10, -6, 0}, true, 1.5f},
                      PathCase{"UnderARoofNotUnderTheGround", {0, 10, 0}, {0, 12, 0}, false, 12},
                      PathCase{"UpThroughARoof", {0, 10, 0}, {0, 40, 0}, true, 28.5f}),
    [](const ::testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

TEST_F(TerrainWatch, UnderTheSurfaceFromTheFirstStepOnWhateverTheTests) {
    HitChecker* h = addHitChecker();
    // There is no earlier position above the ground here, so no crossing to find: being at -30 in
    // the first step must itself count, and the aviator is lifted to 1.5.
    root->transform().setPosition({0, -30, 0});
    e.runFrame(20'000);
    EXPECT_TRUE(h->crashed()) << "no flight goes on under the ground";
    EXPECT_NEAR(root->transform().position().y, 1.5f, 0.05f);
}

// Which bodies the zones and coins see follows from the project's layer pairs: only the flying
// aviator's body (layer Player) collects; the ragdoll's limbs after a crash do not.
// The game's project settings: its named layers defined, the whole file returned.
nlohmann::json projectSettings() {
    // Names from an earlier test are cleared first, since the table is global; callers reset it
    // again when they finish. The file's layer keys are numbers written as strings, hence the
    // stoi. A file that cannot be read makes the parse throw, which fails the test.
    engine::layers::reset();
    std::ifstream in(std::string(WINGSUIT_CONTENT_DIR) + "/ProjectSettings.json");
    auto settings = nlohmann::json::parse(in);
    for (const auto& [index, name] : settings["layers"].items())
        engine::layers::define(std::stoi(index), name.get<std::string>());
    return settings;
}

TEST(ZonesAndCoins, OnlyTheFlyingAviatorCollectsNotTheRagdollsLimbs) {
    GameManager::reset();
    const auto settings = projectSettings();
    engine::Engine e;
    engine::PhysicsWorld physics(e);
    // The layer pairs come from the game's own settings, so a change to them there can change this
    // test's result. The names must be defined before place() looks them up.
    physics.configure(settings["physics"]);
    auto place = [&](const char* name, const char* layer, engine::Vec3 at) {
        engine::Object* o = e.createObject(name);
        o->setLayer(engine::layers::nameToLayer(layer));
        o->transform().setPosition(at);
        return o;
    };
    engine::Object* zone = place("zone", "Trigger", {0, 0, 0});
    auto* box = zone->addComponent<engine::BoxCollider>();
    box->size = {20, 20, 20};
    box->isTrigger = true;
    zone->addComponent<TriggerInput>()->triggerType = TriggerType::ExtremeBounsChecker;
    engine::Object* coin = place("coin", "Coin", {0, 0, 0});
    auto* ball = coin->addComponent<engine::SphereCollider>();
    ball->radius = 3;
    ball->isTrigger = true;
    coin->addComponent<TargetChecker>()->prize = 1;
    // Above the limit of 100, so a score of 0 for the limb comes from its layer and not from its
    // speed.
    GameManager::currentSpeed = 150;  // fast enough for the bonus

    // A limb of the fallen ragdoll drops through both.
    engine::Object* limb = place("limb", "Ragdoll", {0, 30, 0});
    limb->addComponent<engine::Rigidbody>();
    limb->addComponent<engine::SphereCollider>()->radius = 0.3f;
    // Five seconds of falling along the axis through the zone and the coin. The position check
    // guards the two zeros after it: a limb that never passed through would also score nothing.
    for (int i = 0; i < 250; ++i) e.runFrame(20'000);
    ASSERT_LT(limb->transform().position().y, -20) << "it fell through";
    EXPECT_EQ(GameManager::totalScore, 0) << "no bonus for a limb";
    EXPECT_EQ(TargetChecker::coins, 0) << "no coin for a limb";

    // The flying aviator's body passes through both.
    engine::Object* aviator = place("aviator", "Player", {0, 0, -40});
    // A kinematic body is moved by the test alone: 40 steps of 2 units take it from z = -40 to 40.
    // The zone spans -10 to 10 and the coin -3 to 3, and the box is 4.4 long, so no step can jump
    // over either.
    auto* body = aviator->addComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    aviator->addComponent<engine::BoxCollider>()->size = {2.4f, 0.9f, 4.4f};
    for (int i = 0; i < 40; ++i) {
        body->movePosition(aviator->transform().position() + engine::Vec3(0, 0, 2));
        e.runFrame(20'000);
    }
    // The body overlaps the zone for several steps, yet the bonus is given once.
    EXPECT_EQ(GameManager::totalScore, 20);
    EXPECT_EQ(TargetChecker::coins, 1);
    GameManager::reset();
    engine::layers::reset();
}

// A coin as the worlds place it (the prefab): collecting it plays the coin chime.
TEST(ZonesAndCoins, ACollectedCoinPlaysTheChime) {
    // SDL's dummy driver lets the device open on a machine without sound. The last argument of 0
    // keeps a driver already set in the environment. This has to come before the audio module is
    // made.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Called for the layer names alone; the returned settings are not needed.
    projectSettings();
    engine::Engine e(WINGSUIT_CONTENT_DIR);
    engine::AudioModule audio;
    e.addModule(&audio);
    ASSERT_TRUE(audio.deviceOpen());
    engine::PhysicsWorld physics(e);
    // The component types and the world's meshes are registered before the prefab is loaded and
    // instantiated, because it refers to them by name.
    engine::PhysicsWorld::registerTypes();
    engine::registerRenderTypes();
    engine::registerAudioTypes();
    sandbox::registerTypes();  // the coin's spin
    registerWorldTypes();
    world::addWorldMeshes(e.resources());
    auto prefab = e.resources().load<engine::JsonAsset>("Prefabs/Coin");
    ASSERT_TRUE(prefab);
    engine::Object* coin = e.instantiate(*prefab, nullptr);
    ASSERT_TRUE(coin);
    auto* checker = coin->getComponent<TargetChecker>();
    // Stops here if the prefab lost its checker, its audio source or its clip, since the lines
    // below dereference them.
    ASSERT_TRUE(checker && checker->hitAudio);
    ASSERT_TRUE(checker->hitAudio->clip);
    EXPECT_NE(checker->hitAudio->clip->file().find("coinChime"), std::string::npos);
    EXPECT_FALSE(checker->hitAudio->isPlaying()) << "silent until collected";
    engine::Collider* aviator = e.createObject("aviator")->addComponent<engine::SphereCollider>();
    checker->onTriggerEnter(*aviator);
    EXPECT_TRUE(checker->hitAudio->isPlaying()) << "the chime";
    EXPECT_EQ(TargetChecker::coins, 1);
    // The coin is destroyed by hand and one more frame run, so it and its playing source are gone
    // while the audio module is still in place.
    e.destroy(coin);
    e.runFrame(20'000);
    // The module is declared after the engine and so is destroyed before it; taking it out first
    // keeps the engine from holding a module that no longer exists.
    e.removeModule(&audio);
    engine::layers::reset();
}

}  // namespace
