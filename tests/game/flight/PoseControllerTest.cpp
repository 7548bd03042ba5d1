// The pose controller's blend clock, its three events, pose selection and the authoring
// operations, on the two-joint test aviator.
#include "FlightFixture.h"

#include "engine/core/Scene.h"

using namespace flighttest;

namespace {
// Counts the three blend events of one controller and keeps the clock after each step, so a test
// can tell which frame raised what. The handlers attach() subscribes capture this, so a log has to
// stay where it is and stay alive while frames run.
struct EventLog {
    int starts = 0, steps = 0, completes = 0;
    std::vector<float> clocks;  // the clock after each step
    void attach(JointsPoseController& c) {
        c.OnStartAnimation.subscribe([this](JointsPoseController&) { ++starts; });
        c.OnAnimation.subscribe([this](JointsPoseController& p) {
            ++steps;
            clocks.push_back(p.PoseTime01);
        });
        c.OnAnimationComplete.subscribe([this](JointsPoseController&) { ++completes; });
    }
};

// The placement at factor f between two poses, as the blend computes it.
JointPose blendOf(const JointPose& a, const JointPose& b, float f) {
    // Starting from a copy of a gives the result a's joint count, and the loop indexes b by that
    // count, so b needs at least as many joints. The factor is not clamped: 0.48 lands just short
    // of halfway and a value above 1 would run past b.
    JointPose out = a;
    for (std::size_t i = 0; i < a.jointCount(); ++i) {
        out.positions[i] = a.positions[i] + f * (b.positions[i] - a.positions[i]);
        out.rotations[i] = engine::nlerp(a.rotations[i], b.rotations[i], f);
    }
    return out;
}

// A failed ASSERT in here returns from this helper, not from the calling test. That is enough to
// keep the loop from indexing past the shorter pose.
void expectPose(const JointPose& actual, const JointPose& expected, float tol = 1e-5f) {
    ASSERT_EQ(actual.jointCount(), expected.jointCount());
    for (std::size_t i = 0; i < actual.jointCount(); ++i) {
        expectNear(actual.positions[i], expected.positions[i], tol);
        expectNear(actual.rotations[i], expected.rotations[i], tol);
    }
}
}  // namespace

class PoseController : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        build(false);
    }
};

TEST_F(PoseController, CreatedInIdleWithNoTarget) {
    EXPECT_EQ(poses->CurrentPoseName, HandleOnAnimation::Idle);
    ASSERT_TRUE(poses->currentPose);
    EXPECT_EQ(poses->currentPose->name, "Idle");
    EXPECT_FALSE(poses->newPose);
    EventLog log;
    log.attach(*poses);
    frames(3);
    // The counters only go up, so a sum of zero proves that each of the three is zero.
    EXPECT_EQ(log.starts + log.steps + log.completes, 0) << "no blend runs before a request";
}

TEST_F(PoseController, FullBlendAtFourPerSecondTakesThirteenSteps) {
    poses->UpdateSpeed = 4;
    EventLog log;
    log.attach(*poses);
    const JointPose start = snapshot();
    poses->SetPose(HandleOnAnimation::StopNDrop, 1);
    // SetPose replaces currentPose with a snapshot of the joints as they are now, named after the
    // request. The blend runs from that snapshot to newPose, so it can begin from any posture.
    EXPECT_EQ(poses->currentPose->name, "Some in StopNDropFixed");
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::StopNDrop);

    // At speed 4 and 0.02 s a frame the clock gains 0.08 per step. Twelve steps give 0.96, still
    // short of 1, so a thirteenth runs and reaches 1.04. The start event comes on the first of
    // these frames, together with the first step.
    frames(13);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.steps, 13);
    EXPECT_EQ(log.completes, 0);
    EXPECT_TRUE(poses->inAnimate);
    EXPECT_NEAR(log.clocks[11], 0.96f, 1e-5f);
    EXPECT_NEAR(log.clocks[12], 1.04f, 1e-5f) << "the 13th step takes the clock past the end";

    // The end is noticed one frame after the clock has passed it. That frame raises the completion
    // and takes no step, which is why the step count stays at 13.
    frames(1);
    EXPECT_EQ(log.completes, 1);
    EXPECT_EQ(log.steps, 13);
    EXPECT_FALSE(poses->inAnimate);
    // The last step left the joints at factor 1.04; completion puts them back to exactly 1, hence
    // the tighter tolerance.
    expectPose(snapshot(), blendOf(start, *poses->findPose("StopNDrop"), 1.0f), 1e-6f);

    frames(3);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.completes, 1) << "a finished blend stays finished";
}

TEST_F(PoseController, EndBelowOneStopsPartOfTheWay) {
    poses->UpdateSpeed = 4;
    EventLog log;
    log.attach(*poses);
    const JointPose start = snapshot();
    poses->SetPose(HandleOnAnimation::Squeeze, 0.4f);
    frames(6);  // 0.08 .. 0.48: the sixth step overshoots 0.4
    // The clocks run 0.08, 0.16, 0.24, 0.32, 0.40, 0.48. The clock itself keeps the overshoot; the
    // joints are corrected in the completing frame below.
    EXPECT_GT(log.clocks.back(), 0.4f);
    EXPECT_EQ(log.completes, 0);
    frames(1);
    EXPECT_EQ(log.completes, 1);
    expectPose(snapshot(), blendOf(start, *poses->findPose("Squeeze"), 0.4f));
}

TEST_F(PoseController, ZeroEndStepsOnceThenReturnsToTheSnapshot) {
    poses->UpdateSpeed = 4;
    EventLog log;
    log.attach(*poses);
    const JointPose start = snapshot();
    poses->SetPose(HandleOnAnimation::RightTurn, 0);
    // The clock starts at 0, which is not yet past an end of 0, so one step still runs and moves
    // the joints by 4 * 0.02 = 0.08 of the way. The next frame completes and takes that movement
    // back.
    frames(1);
    EXPECT_EQ(log.steps, 1);
    expectPose(snapshot(), blendOf(start, *poses->findPose("RightTurn"), 4 * 0.02f));
    frames(1);
    EXPECT_EQ(log.completes, 1);
    expectPose(snapshot(), start);
}

TEST_F(PoseController, NegativeEndBlendsNothing) {
    EventLog log;
    log.attach(*poses);
    const JointPose start = snapshot();
    poses->SetPose(HandleOnAnimation::OpenUp, -0.5f);
    frames(5);
    // A clock of 0 is already past an end of -0.5, so no step runs. With no blend started there is
    // nothing to complete either, so code waiting for OnAnimationComplete would not be called
    // after such a request.
    EXPECT_EQ(log.starts + log.steps + log.completes, 0);
    expectPose(snapshot(), start, 1e-6f);
}

TEST_F(PoseController, CompletionWithoutHandlersLeavesTheLastStep) {
    poses->UpdateSpeed = 4;
    const JointPose start = snapshot();
    poses->SetPose(HandleOnAnimation::Squeeze, 0.4f);
    // Six steps bring the clock to 0.48 and the seventh frame ends the blend. No EventLog is
    // attached here on purpose: its completion handler would count as a listener and change the
    // result.
    frames(7);
    EXPECT_FALSE(poses->inAnimate);
    // No one listens, so the joints are not put back at exactly the end: they stay at 0.48.
    expectPose(snapshot(), blendOf(start, *poses->findPose("Squeeze"), 0.48f));
}

TEST_F(PoseController, RequestDuringABlendRestartsWithoutANewStart) {
    poses->UpdateSpeed = 4;
    EventLog log;
    log.attach(*poses);
    poses->SetPose(HandleOnAnimation::StopNDrop, 1);
    frames(5);
    const JointPose mid = snapshot();
    // Five frames have brought the clock to 0.40. The new request sets it back to 0 and takes the
    // half-blended joints as its starting pose, so the aviator does not jump.
    poses->SetPose(HandleOnAnimation::OpenUp, 1);
    EXPECT_EQ(poses->PoseTime01, 0);
    frames(1);
    // The first blend was still running when the second was requested, so the two share one start
    // event. The frame since then is one step, hence the factor 0.08 from mid.
    EXPECT_EQ(log.starts, 1);
    expectPose(snapshot(), blendOf(mid, *poses->findPose("OpenUp"), 0.08f));
}

TEST_F(PoseController, HandlerRequestingTheNextPoseStartsANewBlend) {
    poses->UpdateSpeed = 4;
    EventLog log;
    log.attach(*poses);
    // The check for TPose keeps the chain finite: without it the completion of StopNDrop would
    // request StopNDrop again.
    poses->OnAnimationComplete.subscribe([](JointsPoseController& c) {
        if (c.NewPoseName == HandleOnAnimation::TPose) c.SetPose(HandleOnAnimation::StopNDrop, 1);
    });
    poses->startFlying();
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::TPose);
    expectPose(snapshot(), *poses->findPose("TPose"), 1e-6f);  // startFlying puts TPose at once
    frames(1);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.completes, 0);
    // The TPose blend takes its single step in the frame above and completes in this one. The
    // handler runs inside that completion, so the next target is already set when the frame
    // returns.
    frames(1);
    EXPECT_EQ(log.completes, 1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::StopNDrop);
    // A request made from the completion handler leaves the controller marked as not animating.
    // This is what lets the next frame raise a second start, unlike a request made in the middle
    // of a blend.
    EXPECT_FALSE(poses->inAnimate);
    frames(1);
    EXPECT_EQ(log.starts, 2) << "the chained blend raises its own start";
}

TEST_F(PoseController, LaterOfTwoEqualNamesIsSelected) {
    auto second = pose("Squeeze", {5, 5, 5}, {0, 45, 0}, {0, 1, 0}, {0, 0, 0});
    poses->Poses.push_back(second);
    poses->SetNewPose(HandleOnAnimation::Squeeze);
    // Pointers are compared, so an older pose with the same name would not pass. SetNewPose and
    // findPose have to agree on which duplicate wins.
    EXPECT_EQ(poses->newPose, second);
    EXPECT_EQ(poses->findPose("Squeeze"), second);
}

TEST_F(PoseController, UnknownSelectionChangesNothing) {
    // An arbitrary value other than 0, so that a reset of the clock would show.
    poses->PoseTime01 = 0.7f;
    poses->SetNewPose(HandleOnAnimation::Salto);  // not in the test store
    EXPECT_FALSE(poses->newPose);
    EXPECT_EQ(poses->PoseTime01, 0.7f) << "the clock is not reset either";
}

TEST_F(PoseController, TextRequestByValueName) {
    poses->SetPose(std::string("OpenUp"), 1);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::OpenUp);
    EXPECT_EQ(poses->currentPose->name, "Some in OpenUpFixed");
}

TEST_F(PoseController, TextRequestWithABadNameKeepsTheTarget) {
    poses->SetPose(HandleOnAnimation::Squeeze, 1);
    // The rejected text still has two effects: a fresh snapshot named with the text as given, and
    // the new end of 0.5. What stays is the target, so Squeeze remains the pose being blended to.
    poses->SetPose(std::string("squeeze"), 0.5f);  // case matters
    EXPECT_TRUE(engine::log::wasLogged("SetPose: 'squeeze' is not a pose name"));
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Squeeze);
    EXPECT_EQ(poses->currentPose->name, "Some in squeezeFixed") << "the snapshot is taken first";
    EXPECT_EQ(poses->LerpTime(), 0.5f);
}

TEST_F(PoseController, AuthoringAddSaveRemove) {
    // Moves a joint first, so a pose captured now differs from the stored Squeeze and a
    // replacement can be told from the old entry.
    jointA->transform().setLocalPosition({3, 0, 0});
    const auto before = poses->findPose("Squeeze");
    poses->AddPose("Squeeze", poses->Joints);
    EXPECT_EQ(poses->findPose("Squeeze"), before) << "AddPose keeps an existing name";

    // SavePose puts a new pose object in the place of the stored one. A pointer obtained earlier,
    // such as before, no longer refers to what the store returns for that name.
    poses->SavePose("Squeeze", poses->Joints);
    auto saved = poses->findPose("Squeeze");
    ASSERT_NE(saved, before);
    EXPECT_EQ(saved->positions[0], Vec3(3, 0, 0));
    EXPECT_EQ(poses->Poses.size(), 8u);

    poses->AddPose("Salto", poses->Joints);
    EXPECT_EQ(poses->Poses.size(), 9u);
    EXPECT_EQ(poses->Poses.back()->name, "Salto");
}

TEST_F(PoseController, RemovingTheTargetStopsBlending) {
    EventLog log;
    log.attach(*poses);
    poses->SetPose(HandleOnAnimation::OpenUp, 1);
    frames(2);
    poses->RemovePose("OpenUp");
    // Removing the pose being blended to also clears the target. The joints then hold where the
    // two steps left them, and the abandoned blend raises no completion even over 60 more frames.
    EXPECT_FALSE(poses->newPose);
    EXPECT_FALSE(poses->findPose("OpenUp"));
    const JointPose held = snapshot();
    frames(60);
    EXPECT_EQ(log.steps, 2);
    EXPECT_EQ(log.completes, 0);
    expectPose(snapshot(), held, 1e-6f);

    poses->RemoveAllPoses();
    EXPECT_TRUE(poses->Poses.empty());
    // Clearing the store drops the starting pose as well, so neither end of a blend is left set.
    EXPECT_FALSE(poses->currentPose);
}

TEST_F(PoseController, HandlersRunInOrderAndDropWithTheirOwner) {
    std::vector<std::string> order;
    auto* other = e.createObject("Listener");
    poses->OnStartAnimation.subscribe([&](JointsPoseController&) { order.push_back("a"); });
    const auto id =
        poses->OnStartAnimation.subscribe([&](JointsPoseController&) { order.push_back("b"); });
    // This handler is tied to the life of other by its token and needs no unsubscribe call;
    // destroying the object below is enough to drop it.
    poses->OnStartAnimation.subscribe([&](JointsPoseController&) { order.push_back("c"); },
                                      other->lifeToken());
    // An end of 0 gives the shortest blend: the start is raised in the first frame and the
    // completion in the second.
    poses->SetPose(HandleOnAnimation::OpenUp, 0);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));

    poses->OnStartAnimation.unsubscribe(id);
    e.destroy(other);
    frames(2);  // the blend completes
    order.clear();
    // The first blend must be over before this request. A request during a running blend raises no
    // start, and order would stay empty whichever handlers were left.
    poses->SetPose(HandleOnAnimation::Squeeze, 0);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
}

TEST_F(PoseController, BlendNeverReadsPastAShortPose) {
    poses->Poses.push_back(pose("Salto", {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}));
    // The arrays are cut after the pose has joined the store, because loading from JSON rejects a
    // pose whose joint count does not fit.
    poses->Poses.back()->positions.resize(1);
    poses->Poses.back()->rotations.resize(1);
    poses->SetPose(HandleOnAnimation::Salto, 1);
    frames(60);  // must not touch memory past the one-joint arrays
    EXPECT_EQ(jointB->transform().localPosition(), Vec3(0, 1, 0));
}

TEST(PoseStore, PoseWithTheWrongJointCountIsRejectedAtLoad) {
    registerFlightTypes();
    engine::Engine e;
    // Capture has to be on before the scene loads, since the message about the rejected pose is
    // logged during loading.
    engine::log::startCapture();
    const char* scene = R"({ "objects": [
      { "name": "Aviator", "id": "aviator",
        "components": [ { "type": "JointsPoseController", "Joints": ["a", "b"],
          "Poses": [
            { "name": "Idle", "positions": [[0,0,0],[0,1,0]],
              "rotations": [[0,0,0,1],[0,0,0,1]] },
            { "name": "Squeeze", "positions": [[0,0,0]], "rotations": [[0,0,0,1]] } ] } ],
        "children": [ { "name": "A", "id": "a", "children": [ { "name": "B", "id": "b" } ] } ]
      } ] })";
    e.scenes().loadFromJson("PoseTest", "PoseTest.json", scene);
    auto* c = e.find("Aviator")->getComponent<JointsPoseController>();
    ASSERT_NE(c, nullptr);
    // A pose that does not fit costs that pose alone: the load goes on, and Idle and the
    // controller are kept.
    ASSERT_EQ(c->Poses.size(), 1u);
    EXPECT_EQ(c->Poses[0]->name, "Idle");
    EXPECT_TRUE(engine::log::wasLogged(
        "pose 'Squeeze' has 1 joints but 'Aviator' has 2; the pose is not used"));
    engine::log::stopCapture();
}

TEST(PoseStore, StoredFormRoundTripsAndRejectsBadFiles) {
    JointPose p;
    p.name = "OpenUp";
    p.positions = {{1, 2, 3}};
    p.rotations = {engine::euler(10, 20, 30)};
    const JointPose back = JointPose::fromJson(p.toJson(), "test");
    EXPECT_EQ(back.name, "OpenUp");
    EXPECT_EQ(back.positions[0], p.positions[0]);
    expectNear(back.rotations[0], p.rotations[0]);

    auto j = p.toJson();
    // Leaves one position beside two rotations, a mismatch inside the pose itself that can be
    // found without knowing the aviator's joints.
    j["rotations"].push_back({0, 0, 0, 1});
    // The exception is caught by hand because its text matters: it has to begin with the source
    // name passed to fromJson, so that a bad file can be found.
    try {
        JointPose::fromJson(j, "Poses/OpenUp.json");
        FAIL() << "arrays of different lengths must be rejected";
    } catch (const engine::ContentError& err) {
        EXPECT_EQ(std::string(err.what()),
                  "Poses/OpenUp.json: pose 'OpenUp': 1 positions but 2 rotations");
    }
}
