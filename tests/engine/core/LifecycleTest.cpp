// The order in which the frame calls components, across activation, removal and handles.
#include <gtest/gtest.h>

#include "TestComponents.h"

using coretest::calls;
using coretest::Recorder;
using Calls = std::vector<std::string>;

// Runs small object graphs through an engine and compares the callbacks they make with an exact
// expected sequence. Components append their calls to the list behind calls(), which outlives a
// single test, so the fixture empties it in SetUp and tests empty it again between phases to look
// at one phase alone. Each fixture test gets a fresh engine and advances it by hand with runFrame,
// which separates what happens inside a frame, at its end and outside any frame. The transform
// tests build engines of their own and check placement and copying instead of call order.
class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { calls().clear(); }
    engine::Engine e;
};

TEST_F(Lifecycle, OneFrameRunsEveryStepInOrder) {
    e.createObject("A")->addComponent<Recorder>();
    e.runFrame(coretest::kStep);
    EXPECT_EQ(calls(), (Calls{"r.awake", "r.enable", "r.start", "r.fixed", "r.update", "r.late"}));
    calls().clear();
    // Awake, enable and start belong to the first frame, so the second must show the per-frame
    // steps alone.
    e.runFrame(coretest::kStep);
    EXPECT_EQ(calls(), (Calls{"r.fixed", "r.update", "r.late"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationOnly) {
    auto* o = e.createObject("A");
    // Switched off before the component is added, because adding to a live object would record
    // awake and enable at once.
    o->setActive(false);
    o->addComponent<Recorder>();
    e.runFrame(coretest::kStep);
    EXPECT_TRUE(calls().empty()) << "components of an inactive object must not be created";

    o->setActive(true);
    // Both calls come from setActive itself, as no frame has run since; start waits for the next
    // frame.
    EXPECT_EQ(calls(), (Calls{"r.awake", "r.enable"}));
    calls().clear();
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(calls(), (Calls{"r.disable", "r.enable"})) << "awake runs once per component";
    calls().clear();
    e.runFrame(coretest::kStep);
    EXPECT_EQ(calls(), (Calls{"r.start", "r.fixed", "r.update", "r.late"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentWakesWithTheParent) {
    auto* parent = e.createObject("P");
    parent->setActive(false);
    auto* child = e.createObject("C");
    child->transform().setParent(&parent->transform());
    // The tag can be set after adding because the inactive parent keeps the component from waking,
    // so nothing has been recorded under the default tag yet.
    child->addComponent<Recorder>()->tag = "c";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    EXPECT_EQ(calls(), (Calls{"c.awake", "c.enable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsFrameWorkButKeepsItsPlace) {
    auto* o = e.createObject("A");
    auto* a = o->addComponent<Recorder>();
    a->tag = "a";
    o->addComponent<Recorder>()->tag = "b";
    e.runFrame(coretest::kStep);
    // Also drops the awake and enable calls recorded under the default tag, since both components
    // woke before their tags were set.
    calls().clear();
    a->setEnabled(false);
    e.runFrame(coretest::kStep);
    EXPECT_EQ(calls(), (Calls{"a.disable", "b.fixed", "b.update", "b.late"}));
    calls().clear();
    a->setEnabled(true);
    e.runFrame(coretest::kStep);
    // In each step b now comes before a, although a was added first: a component enabled again
    // runs behind those that stayed enabled.
    EXPECT_EQ(calls(), (Calls{"a.enable", "b.fixed", "a.fixed", "b.update", "a.update", "b.late",
                              "a.late"}));
}

// Creates one object from inside update. The flag limits this to the first run, as further
// recorders would mix their calls into the next frame's list.
class Spawner : public engine::Component {
  public:
    bool spawned = false;

  protected:
    void update() override {
        if (spawned) return;
        spawned = true;
        // The tag is passed to addComponent because awake and enable are recorded before that call
        // returns, too early for a later assignment.
        engine().createObject("late")->addComponent<Recorder>("n");
    }
};

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsNextFrame) {
    e.createObject("S")->addComponent<Spawner>();
    e.runFrame(coretest::kStep);
    // The new component wakes at once but takes no further part in this frame: even n.late is
    // missing, though late updates come after the update that made it.
    EXPECT_EQ(calls(), (Calls{"n.awake", "n.enable"}));
    calls().clear();
    e.runFrame(coretest::kStep);
    EXPECT_EQ(calls(), (Calls{"n.start", "n.fixed", "n.update", "n.late"}));
}

// Asks for the removal of its own object from update. The late update and the destruction are
// recorded too, so the list would show a late update that came after the request.
class SelfDestroyer : public engine::Component {
  protected:
    void update() override {
        engine().destroy(&object());
        // Standing before "destroyed" in the list, this entry proves that destroy only queued the
        // removal.
        calls().push_back("after-destroy-request");
    }
    void lateUpdate() override { calls().push_back("late"); }
    void onDestroy() override { calls().push_back("destroyed"); }
};

TEST_F(Lifecycle, RemovalTakesEffectAtTheEndOfTheFrame) {
    auto* o = e.createObject("X");
    o->addComponent<SelfDestroyer>();
    // Handles are taken before the frame because the plain pointer o must not be followed once the
    // frame has removed the object.
    engine::Handle<engine::Object> h(o);
    engine::Handle<SelfDestroyer> hc(o->getComponent<SelfDestroyer>());
    e.runFrame(coretest::kStep);
    // Destroyed objects get no more frame work once removal is asked for, and the handles go
    // empty only when the frame ends.
    EXPECT_EQ(calls(), (Calls{"after-destroy-request", "destroyed"}));
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_EQ(h.get(), nullptr);
}

TEST_F(Lifecycle, HandlesStayValidUntilTheFrameEnds) {
    auto* o = e.createObject("X");
    auto* child = e.createObject("child");
    child->transform().setParent(&o->transform());
    engine::Handle<engine::Object> hChild(child);
    // Asks for the removal of the watched object and tests the handle in the same update. It sits
    // on a separate object, so it outlives the frame and its result can be read afterwards.
    struct Checker : engine::Component {
        engine::Handle<engine::Object> watched;
        bool sawAlive = false;
        void update() override {
            engine().destroy(watched.get());
            sawAlive = static_cast<bool>(watched);
        }
    };
    auto* checker = e.createObject("checker")->addComponent<Checker>();
    checker->watched = o;
    e.runFrame(coretest::kStep);
    EXPECT_TRUE(checker->sawAlive) << "a handle is valid within the frame removal was asked in";
    EXPECT_FALSE(checker->watched);
    // Only the parent was passed to destroy; the child's handle empties because the whole subtree
    // goes.
    EXPECT_FALSE(hChild) << "children go with their parent";
}

TEST_F(Lifecycle, RemovingAComponentLeavesTheObject) {
    auto* o = e.createObject("X");
    auto* r = o->addComponent<Recorder>();
    e.runFrame(coretest::kStep);
    calls().clear();
    e.destroy(r);  // outside a frame: at once
    // The component was enabled, so it is disabled before it is destroyed. In the test below, a
    // child that is already inactive gets the destroy alone.
    EXPECT_EQ(calls(), (Calls{"r.disable", "r.destroy"}));
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(e.liveComponentCount(), 0u);
}

// A component that removes its own object while it is being created (a second copy of a
// one-per-game object refusing itself), outside any frame: the removal waits until the
// activation around it has returned, then happens at once.
TEST_F(Lifecycle, RemovingItselfWhileBeingCreatedOutsideAFrame) {
    // Removes its own object from awake. onEnable records as well, so the exact lists below would
    // show a refused component that was still enabled.
    struct Refuser : engine::Component {
        void awake() override {
            calls().push_back("refuse");
            engine().destroy(&object());
        }
        void onEnable() override { calls().push_back("enabled"); }
        void onDestroy() override { calls().push_back("destroyed"); }
    };
    auto* o = e.createObject("parent");
    auto* child = e.createObject("child");
    child->transform().setParent(&o->transform());
    child->addComponent<Recorder>("c");
    engine::Handle<engine::Object> h(o);
    // With the object inactive, awake is delayed until setActive(true), which places the removal
    // request inside an activation that still has a child to visit.
    o->setActive(false);
    o->addComponent<Refuser>();
    calls().clear();
    o->setActive(true);  // wakes the refuser first, then would go on to the child
    EXPECT_FALSE(h) << "removed once the activation returned";
    // The child, created before, is not enabled again on its way out.
    EXPECT_EQ(calls(), (Calls{"refuse", "destroyed", "c.destroy"}));
    // Adding it to a live object directly is the same.
    calls().clear();
    auto* o2 = e.createObject("other");
    engine::Handle<engine::Object> h2(o2);
    // Awake runs inside this call, so the object is already gone when it returns; the result must
    // not be used and is not kept.
    o2->addComponent<Refuser>();
    EXPECT_FALSE(h2);
    EXPECT_EQ(calls(), (Calls{"refuse", "destroyed"}));
    // Nothing is checked after this frame: it only has to run through after removals made outside
    // one.
    e.runFrame(coretest::kStep);
}

TEST(Transforms, ReparentingKeepsOrResetsTheWorldPlacement) {
    engine::Engine e;
    auto* parent = e.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(engine::euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    auto* a = e.createObject("A");
    a->transform().setPosition({0, 0, 5});
    a->transform().setParent(&parent->transform(), true);
    EXPECT_NEAR(glm::distance(a->transform().position(), engine::Vec3(0, 0, 5)), 0, 1e-4f);
    // The world scale stays 1 under a parent scaled by 2, so the local scale must have become 0.5.
    EXPECT_NEAR(a->transform().lossyScale().x, 1.0f, 1e-5f);

    auto* b = e.createObject("B");
    b->transform().setLocalPosition({0, 0, 1});
    b->transform().setParent(&parent->transform(), false);
    // With false the local values are kept and the world placement changes with the new parent,
    // the reverse of the case above.
    EXPECT_NEAR(glm::distance(b->transform().localPosition(), engine::Vec3(0, 0, 1)), 0, 1e-6f);
    // Parent turned right by 90 and scaled 2: local forward 1 lands 2 units to the right.
    EXPECT_NEAR(glm::distance(b->transform().position(), engine::Vec3(12, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(b->transform().forward(), engine::Vec3(1, 0, 0)), 0, 1e-5f);

    ASSERT_EQ(parent->transform().childCount(), 2u);
    EXPECT_EQ(parent->transform().child(0), &a->transform());
    EXPECT_EQ(parent->transform().find("B"), &b->transform());
    EXPECT_EQ(e.find("P/B"), b);
    // Until here the children stood in the order they were attached, a before b; index 0 moves b
    // to the front.
    b->transform().setSiblingIndex(0);
    EXPECT_EQ(parent->transform().child(0), &b->transform());
}

TEST(Transforms, CopyUnderAParentRemapsInnerReferences) {
    coretest::registerTestTypes();
    engine::Engine e;
    auto* root = e.createObject("Root");
    auto* inner = e.createObject("Inner");
    inner->transform().setParent(&root->transform());
    auto* outside = e.createObject("Outside");
    auto* r = root->addComponent<Recorder>();
    r->value = 7;
    // This reference points inside the copied tree, while the one on Inner points outside it.
    // Copying must redirect the first and leave the second alone.
    r->target = inner;
    auto* r2 = inner->addComponent<Recorder>();
    r2->target = outside;
    auto* holder = e.createObject("Holder");

    engine::Object* copy = e.instantiate(*root, &holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    auto* cr = copy->getComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->value, 7);
    ASSERT_TRUE(cr->target);
    EXPECT_NE(cr->target.get(), inner) << "a reference inside the copy must point to the copy";
    EXPECT_EQ(cr->target->transform().parent(), &copy->transform());
    EXPECT_EQ(cr->target->getComponent<Recorder>()->target.get(), outside)
        << "a reference outside the copy keeps its target";
}

TEST_F(Lifecycle, ComponentAskedToGoIsStillFoundUntilTheFrameEnds) {
    auto* o = e.createObject("X");
    o->addComponent<Recorder>();
    // Asks for the removal of another component on its own object and looks it up again in the
    // same update. The object and the remover stay, so the result can be read after the frame.
    struct Remover : engine::Component {
        bool foundAfterRequest = false;
        void update() override {
            engine().destroy(object().getComponent<Recorder>());
            foundAfterRequest = object().getComponent<Recorder>() != nullptr;
        }
    };
    auto* remover = o->addComponent<Remover>();
    e.runFrame(coretest::kStep);
    EXPECT_TRUE(remover->foundAfterRequest);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
}
