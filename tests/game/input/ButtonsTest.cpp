// The on-screen control buttons, clickable items and touch fields, pressed with real pointer
// events (fingers and the mouse, played as a device delivers them): the two-group release, the
// press registry, the pressed size and the touch field's drag.
#include "SteeringTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/input/ClickableItem.h"
#include "game/input/InputEvent.h"

namespace {

using namespace engine::ui;
using steeringtest::World;

// Sets up an input manager and four buttons in a row, one or two for each group. Tests queue
// pointer lines with send() and run a frame to have them handled. A number after the coordinates
// is a finger; without one the line is the mouse. The button state is static in InputManager, so
// the checks read it there and not from the buttons.
class Buttons : public World {
  protected:
    void SetUp() override {
        World::SetUp();
        useControlType(ControlType::UI);
        engine->createObject("Input")->addComponent<InputManager>();
        canvas = engine->createObject("Canvas");
        canvas->addComponent<Canvas>();
        up = button("Up", {100, 100}, InputButtonType::vertical, InputButton::Up);
        right = button("Right", {300, 100}, InputButtonType::horizontal, InputButton::Right);
        boost = button("Boost", {500, 100}, InputButtonType::vertical, InputButton::Boost);
        plain = button("Plain", {700, 100}, InputButtonType::button, InputButton::Reset);
    }
    // A 100 x 100 pad with its lower-left corner at `at` (screen pixels).
    engine::Object* pad(const std::string& name, engine::Vec2 at, engine::Vec2 size = {100, 100}) {
        engine::Object* o = engine->createObject(name);
        o->transform().setParent(&canvas->transform(), false);
        auto* rt = o->addComponent<RectTransform>();
        // With anchors and pivot at the lower-left corner, anchoredPosition is in plain screen
        // pixels. Up at (100, 100) covers 100 to 200 both ways, so a press at (150, 150) hits its
        // middle.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        o->addComponent<Image>();
        return o;
    }
    InputEvent* button(const std::string& name, engine::Vec2 at, InputButtonType group,
                       InputButton direction) {
        auto* b = pad(name, at)->addComponent<InputEvent>();
        b->inputButtonType = group;
        b->buttonType = direction;
        return b;
    }
    engine::Object* canvas = nullptr;
    InputEvent *up = nullptr, *right = nullptr, *boost = nullptr, *plain = nullptr;
};

TEST_F(Buttons, ButtonsResetBothGroupsWhenCreated) {
    InputManager::verticalButton = InputButton::Up;
    InputManager::horizontalButton = InputButton::Left;
    // The new button belongs to the vertical group, yet creating it clears the horizontal one too.
    // Creating a button during play therefore drops whatever is being held.
    button("Late", {900, 100}, InputButtonType::vertical, InputButton::Down);
    EXPECT_EQ(InputManager::verticalButton, InputButton::Reset);
    EXPECT_EQ(InputManager::horizontalButton, InputButton::Reset);
}

TEST_F(Buttons, HeldFingersSteerAndLiftingOneReleasesBothGroups) {
    send({"pointer down 150 150 0", "pointer down 350 150 1"});
    // Two frames: the press sets the group's button first, and the axis values derived from it can
    // follow a frame later. The release below shows the same order.
    frame();
    frame();
    EXPECT_EQ(InputManager::verticalButton, InputButton::Up);
    EXPECT_EQ(InputManager::horizontalButton, InputButton::Right);
    // Up steers with -1 on the vertical axis, while Right is +1 on the horizontal one.
    EXPECT_EQ(InputManager::vertical, -1);
    EXPECT_EQ(InputManager::horizontal, 1);
    // onPressed is false while a button is held and true once it is released, the reverse of what
    // its name suggests.
    EXPECT_FALSE(InputManager::onPressed);

    send({"pointer up 150 150 0"});
    frame();
    EXPECT_EQ(InputManager::verticalButton, InputButton::Reset);
    EXPECT_EQ(InputManager::horizontalButton, InputButton::Reset)
        << "leaving either button resets both groups";
    EXPECT_TRUE(InputManager::onPressed);
    frame();
    EXPECT_EQ(InputManager::vertical, 0);
    EXPECT_EQ(InputManager::horizontal, 0) << "the finger still on Right has no effect";

    // Finger 1 has rested on Right all along, and a held finger does not set the group again. It
    // takes a new press, so the finger is lifted and put down within one frame.
    send({"pointer up 350 150 1", "pointer down 350 150 1"});
    frame();
    frame();
    EXPECT_EQ(InputManager::horizontal, 1) << "until it is pressed anew";
}

TEST_F(Buttons, ABoostHeldWithAFingerEndsWithItsFinalTime) {
    send({"pointer down 550 150 0"});
    frames(5);
    EXPECT_EQ(InputManager::verticalButton, InputButton::Boost);
    // The hold time grows by the frame time: five frames of 0.02 s make 0.1 s. The release sets it
    // back to 0 in the same frame that clears the group.
    EXPECT_FLOAT_EQ(InputManager::boostDelay, 0.1f);
    send({"pointer up 550 150 0"});
    frame();
    EXPECT_EQ(InputManager::boostDelay, 0);
    EXPECT_EQ(InputManager::verticalButton, InputButton::Reset);
}

TEST_F(Buttons, AMouseClickDoesNotLeaveTheButtonHeld) {
    send({"pointer move 550 150", "pointer down 550 150"});
    frames(3);
    EXPECT_EQ(InputManager::verticalButton, InputButton::Boost);
    EXPECT_GT(InputManager::boostDelay, 0);
    // The pointer stays over the button, so the release has to act by itself; there is no leaving
    // movement to end the press as well.
    send({"pointer up 550 150"});
    frame();
    EXPECT_EQ(InputManager::verticalButton, InputButton::Reset)
        << "released over the button, without moving off";
    EXPECT_EQ(InputManager::boostDelay, 0);
    frames(3);
    EXPECT_EQ(InputManager::boostDelay, 0);
    send({"pointer move 1500 900"});
    frame();
    EXPECT_EQ(InputManager::boostDelay, 0) << "moving off afterwards finds nothing held";
}

TEST_F(Buttons, AButtonOfNoGroupStillRunsThePressAndRelease) {
    // Set to true beforehand so that the false below can only come from the press.
    InputManager::onPressed = true;
    send({"pointer down 750 150 0"});
    frame();
    EXPECT_FALSE(InputManager::onPressed);
    EXPECT_EQ(InputManager::verticalButton, InputButton::Reset);
    send({"pointer up 750 150 0"});
    frame();
    EXPECT_TRUE(InputManager::onPressed);
}

TEST_F(Buttons, AClickableItemGrowsAndRegistersItsPressUnderItsName) {
    engine::Object* o = pad("Pedal", {100, 400}, {100, 50});
    o->addComponent<Selectable>();  // makes the pressed item the selected object
    auto* item = o->addComponent<ClickableItem>();
    item->sizeChange = 1.2f;
    item->type = ClickableItem::Type::Holdable;
    // The item takes its normal size from the layout in this frame. The press scales from that
    // size, and the release goes back to it.
    frame();
    EXPECT_EQ(item->normalSize, engine::Vec2(100, 50));

    send({"pointer down 120 420 0"});
    frame();
    EXPECT_TRUE(item->pressed);
    EXPECT_TRUE(item->active());
    // 1.2 times the normal size: 100 becomes 120 and 50 becomes 60.
    EXPECT_NEAR(item->rectTransform->size().x, 120, 1e-3);
    EXPECT_NEAR(item->rectTransform->size().y, 60, 1e-3);
    ClickInfoPtr r = InputManager::getTouchData("Pedal");
    ASSERT_TRUE(r);
    // The registry and the item share one record, so a change made through either is seen by both.
    EXPECT_EQ(r, item->info) << "the item's own record is registered";
    EXPECT_EQ(InputManager::clickedObjectName, "Pedal");
    EXPECT_EQ(InputManager::clickedObjectInfo, item->info);
    EXPECT_EQ(r->pointerId, 0);
    EXPECT_EQ(r->type, ClickableItemType::Holdable);
    EXPECT_EQ(r->pressedObject.get(), o);
    EXPECT_NEAR(r->pressPosition.x, 120, 0.01);
    EXPECT_NEAR(r->touch.position.y, 420, 0.01) << "the finger's touch at the press";

    send({"pointer up 120 420 0"});
    frame();
    EXPECT_FALSE(item->pressed);
    EXPECT_NEAR(item->rectTransform->size().x, 100, 1e-3);
    EXPECT_NEAR(item->rectTransform->size().y, 50, 1e-3);
    // Releasing takes the entry out of the registry, and asking for a name that is not there gives
    // null.
    EXPECT_EQ(InputManager::getTouchData("Pedal"), nullptr);
}

TEST_F(Buttons, APressWithNoSelectedObjectRecordsNothing) {
    // Without a Selectable the press selects no object. The item still notes that it is pressed,
    // but it is not active, so it neither grows, which would make it 200 wide, nor registers a
    // touch.
    auto* item = pad("Loose", {100, 400}, {100, 50})->addComponent<ClickableItem>();
    item->sizeChange = 2;
    frame();
    send({"pointer down 120 420 0"});
    frame();
    EXPECT_TRUE(item->pressed);
    EXPECT_FALSE(item->active());
    EXPECT_NEAR(item->rectTransform->size().x, 100, 1e-3);
    EXPECT_TRUE(InputManager::touches.empty());
}

TEST_F(Buttons, TheTouchFieldMeasuresThePointerThatHoldsIt) {
    engine::Object* o = pad("Look", {400, 400}, {300, 300});
    o->addComponent<Selectable>();
    auto* field = o->addComponent<FixedTouchField>();
    frame();

    // With a finger.
    send({"pointer down 500 500 0"});
    // This frame takes the press position as the starting point. The next one measures from it:
    // 500 to 530 is 30 across, 500 to 490 is -10 up.
    frame();
    send({"pointer move 530 490 0"});
    frame();
    EXPECT_NEAR(FixedTouchField::TouchDist.x, 30, 0.01);
    EXPECT_NEAR(FixedTouchField::TouchDist.y, -10, 0.01);
    frame();
    // The distance is the movement within one frame, not since the press, so a finger at rest
    // reads 0 although it is still down.
    EXPECT_NEAR(FixedTouchField::TouchDist.x, 0, 0.01) << "no movement this frame";
    send({"pointer up 530 490 0"});
    frame();
    EXPECT_EQ(FixedTouchField::TouchDist, engine::Vec2(0, 0));
    EXPECT_FALSE(field->pressed);

    // With the mouse.
    send({"pointer move 450 450", "pointer down 450 450"});
    frame();
    // The mouse goes by the id -1, which keeps it apart from fingers, numbered from 0 here.
    EXPECT_EQ(field->PointerId, -1);
    send({"pointer move 470 480"});
    frame();
    EXPECT_NEAR(FixedTouchField::TouchDist.x, 20, 0.01);
    EXPECT_NEAR(FixedTouchField::TouchDist.y, 30, 0.01);
    send({"pointer up 470 480"});
    frame();
    EXPECT_EQ(FixedTouchField::TouchDist, engine::Vec2(0, 0));
}

}  // namespace
