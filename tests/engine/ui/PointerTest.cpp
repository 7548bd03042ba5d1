// Pointer events driven by SDL mouse and finger events, as a device or an input script delivers
// them: clicks reaching bound operations, pointer ids, press positions, leave events that end a
// hold, the selected object, dragging a slider, toggles and the drop-down list.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace uitest;
using engine::Vec2;
using namespace engine::ui;
using Log = std::vector<std::string>;

namespace {

// Writes every pointer event it hears as "<event> <pointer id>".
class PointerRecorder : public engine::Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IDragHandler {
  public:
    // Holds events in the order they arrive, so tests can check the order as well as the count.
    Log log;
    PointerEventData last;
    void onPointerDown(const PointerEventData& e) override { note("down", e); }
    void onPointerUp(const PointerEventData& e) override { note("up", e); }
    void onPointerClick(const PointerEventData& e) override { note("click", e); }
    void onPointerEnter(const PointerEventData& e) override { note("enter", e); }
    void onPointerExit(const PointerEventData& e) override { note("exit", e); }
    void onDrag(const PointerEventData& e) override { note("drag", e); }

  private:
    // last is overwritten by each event, so position checks see the newest one, whichever pointer
    // it came from.
    void note(const char* what, const PointerEventData& e) {
        log.push_back(std::string(what) + " " + std::to_string(e.pointerId));
        last = e;
    }
};

// A canvas with one 200x200 pad at 100..300 x 100..300 carrying a recorder.
struct Pad {
    // On a 1920x1080 screen the canvas scale is 1, so these canvas units are also screen pixels.
    // The pad stays clear of the controls in the Controls scene, the nearest of which starts at x
    // 560.
    explicit Pad(engine::Engine& e) {
        engine::Object* canvas = e.createObject("PadCanvas");
        canvas->addComponent<Canvas>();
        object = e.createObject("Pad");
        object->transform().setParent(&canvas->transform(), false);
        auto* rt = object->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {100, 100};
        rt->sizeDelta = {200, 200};
        // The image is what the pointer hits; the recorder beside it then hears the events.
        object->addComponent<Image>();
        recorder = object->addComponent<PointerRecorder>();
    }
    engine::Object* object;
    PointerRecorder* recorder;
};

// The world is a member and so is built before the constructor body writes the scene files; they
// need to be there only when loadScene runs. The log starts empty, because loading the scene calls
// no bound operation even though Volume's value of 150 lies beyond its maximum and Low starts
// switched on.
struct Pointers : ::testing::Test {
    Pointers() {
        content.scenes({{"Controls", kControlsScene}});
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(w.engine.scenes().loadScene("Controls"));
        log = &probeLog(w.engine);
    }
    // The press and the release fall in separate frames, so a control is seen held for one frame
    // before it is let go.
    void click(Vec2 p) {
        mouseMove(p);
        mouseDown(p);
        w.frame();
        mouseUp(p);
        w.frame();
    }
    // No move comes first: a finger has no position until it touches.
    void tap(SDL_FingerID f, Vec2 p) {
        finger(SDL_FINGERDOWN, f, p);
        w.frame();
        finger(SDL_FINGERUP, f, p);
        w.frame();
    }
    ScratchContent content{"pointers"};
    UiWorld w{content.path()};
    // Points into the Probe component, so it is valid only while the loaded scene keeps that
    // object.
    Log* log = nullptr;
};

TEST_F(Pointers, MouseAndTouchClicksReachBoundOperations) {
    click({960, 740});  // on the caption, which passes the click to its button
    // Both bindings of the one button run, in the order the scene file lists them.
    EXPECT_EQ(*log, (Log{"play", "index 7"}));
    log->clear();
    // This 7 is a finger id; the one in the log is the argument written in the scene file.
    tap(7, {800, 700});
    EXPECT_EQ(*log, (Log{"play", "index 7"}));
}

TEST_F(Pointers, ReleasingOffTheButtonIsNoClick) {
    auto* button = w.engine.find("Canvas/Play")->getComponent<Button>();
    mouseMove({960, 740});
    mouseDown({960, 740});
    w.frame();
    EXPECT_TRUE(button->isPressed());
    mouseMove({960, 900});
    // The comma runs a frame first, so that the move has been handled before the pressed state is
    // read. Play ends at y 790, well below 900.
    EXPECT_FALSE((w.frame(), button->isPressed())) << "the pressed look ends off the button";
    mouseUp({960, 900});
    w.frame();
    EXPECT_TRUE(log->empty());
}

TEST_F(Pointers, ADisabledButtonDoesNotClick) {
    w.engine.find("Canvas/Play")->getComponent<Button>()->interactable = false;
    click({960, 740});
    EXPECT_TRUE(log->empty());
}

// The events are queued and handled in one frame, so ids have to follow event order, not frame
// order. Finger 100 gets 0 and finger 200 gets 1; lifting 100 frees 0, which finger 300 takes
// while 200 still holds 1. Mouse buttons have fixed negative ids: left -1, right -2, middle -3.
TEST_F(Pointers, PointerIdsForTouchesAndMouseButtons) {
    Pad pad(w.engine);
    auto& rec = *pad.recorder;
    finger(SDL_FINGERDOWN, 100, {150, 150});
    finger(SDL_FINGERDOWN, 200, {160, 160});
    finger(SDL_FINGERUP, 100, {150, 150});
    finger(SDL_FINGERDOWN, 300, {170, 170});  // takes the lowest free id again
    finger(SDL_FINGERUP, 200, {160, 160});
    finger(SDL_FINGERUP, 300, {170, 170});
    mouseMove({200, 200});
    mouseDown({200, 200}, SDL_BUTTON_RIGHT);
    mouseUp({200, 200}, SDL_BUTTON_RIGHT);
    mouseDown({200, 200}, SDL_BUTTON_MIDDLE);
    mouseUp({200, 200}, SDL_BUTTON_MIDDLE);
    mouseDown({200, 200});
    mouseUp({200, 200});
    w.frame();
    Log downs;
    // Keep the presses alone, by prefix; enter, up, click and exit entries lie between them.
    for (auto& l : rec.log)
        if (l.rfind("down", 0) == 0) downs.push_back(l);
    EXPECT_EQ(downs, (Log{"down 0", "down 1", "down 0", "down -2", "down -3", "down -1"}));
}

TEST_F(Pointers, EventsCarryPositionsAndTheSelectedObject) {
    Pad pad(w.engine);
    auto& rec = *pad.recorder;
    finger(SDL_FINGERDOWN, 1, {120, 130});
    w.frame();
    // A tolerance is needed because finger positions travel as fractions of the screen and are
    // multiplied back.
    EXPECT_NEAR(rec.last.position.x, 120, 0.01);
    EXPECT_NEAR(rec.last.pressPosition.y, 130, 0.01);
    EXPECT_FALSE(rec.last.selectedObject) << "a plain image is not selectable";
    finger(SDL_FINGERMOTION, 1, {140, 160});
    w.frame();
    EXPECT_EQ(rec.log.back(), "drag 0");
    // delta is the movement from the previous position: 140 - 120 across and 160 - 130 up.
    EXPECT_NEAR(rec.last.delta.x, 20, 0.01);
    EXPECT_NEAR(rec.last.delta.y, 30, 0.01);
    EXPECT_NEAR(rec.last.pressPosition.x, 120, 0.01) << "the press position stays";

    // Added while the first finger is still down, so the selection comes from the second finger's
    // press.
    pad.object->addComponent<Selectable>();
    finger(SDL_FINGERDOWN, 2, {200, 200});
    w.frame();
    EXPECT_EQ(rec.last.selectedObject.get(), pad.object);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), pad.object);
    // Pressing an empty place clears the selection.
    mouseDown({1800, 1000});  // nothing there
    w.frame();
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST_F(Pointers, LiftingATouchLeavesTheControlButTheMouseMustMoveOff) {
    Pad pad(w.engine);
    auto& rec = *pad.recorder;
    finger(SDL_FINGERDOWN, 5, {150, 150});
    w.frame();
    finger(SDL_FINGERUP, 5, {150, 150});
    w.frame();
    // A lifted finger is nowhere, so its exit follows the click at once.
    EXPECT_EQ(rec.log, (Log{"enter 0", "down 0", "up 0", "click 0", "exit 0"}));

    rec.log.clear();
    mouseMove({150, 150});
    mouseDown({150, 150});
    mouseUp({150, 150});
    w.frame();
    // The mouse still rests on the pad after the release, so it stays entered until it moves away.
    EXPECT_EQ(rec.log, (Log{"enter -1", "down -1", "up -1", "click -1"})) << "no leave yet";
    mouseMove({500, 500});
    w.frame();
    EXPECT_EQ(rec.log.back(), "exit -1");

    // A held press ends its hold when the pointer slides off, before any release.
    rec.log.clear();
    mouseMove({150, 150});
    mouseDown({150, 150});
    // The pad ends at x 300, so this takes the held mouse off it.
    mouseMove({400, 150});
    w.frame();
    // The drag still goes to the pad, since it took the press, although the pointer has left it.
    EXPECT_EQ(rec.log, (Log{"enter -1", "down -1", "exit -1", "drag -1"}))
        << "leaving is told before the movement is";
    mouseUp({400, 150});
    w.frame();
    EXPECT_EQ(rec.log.back(), "up -1") << "the release goes to the pressed object, no click";
}

TEST_F(Pointers, APageOpeningUnderARestingMouseIsEntered) {
    Pad pad(w.engine);
    // The mouse comes to rest while the pad is inactive, so there is nothing to enter yet.
    pad.object->setActive(false);
    mouseMove({150, 150});
    w.frame();
    pad.object->setActive(true);
    // No new mouse event arrives here: what lies under the resting pointer is looked up again in
    // the frame itself.
    w.frame();
    EXPECT_EQ(pad.recorder->log, (Log{"enter -1"}));
    pad.object->setActive(false);
    w.frame();
    pad.object->setActive(true);
    w.frame();
    // Closing the page records no exit, but the pad is forgotten as the entered object; otherwise
    // the second opening would add nothing.
    EXPECT_EQ(pad.recorder->log, (Log{"enter -1", "enter -1"}))
        << "a page closed and opened again is entered again";
}

TEST_F(Pointers, TheTopmostGraphicTakesThePointer) {
    Pad pad(w.engine);
    auto& rec = *pad.recorder;
    // A later sibling over the pad takes the press; a label that takes no pointer events, or a
    // disabled image, lets it through.
    engine::Object* cover = w.engine.createObject("Cover");
    // The same parent makes the cover a later sibling, which is drawn over the pad.
    cover->transform().setParent(pad.object->transform().parent(), false);
    auto* rt = cover->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {100, 100};
    // Both graphics sit on one object, and the image is the one that blocks the pad. The text
    // leaves raycastTarget at its default, unlike the Caption in the scene file, which sets it to
    // true.
    auto* image = cover->addComponent<Image>();
    auto* label = cover->addComponent<Text>();
    label->text = "over";
    mouseMove({150, 150});
    mouseDown({150, 150});
    mouseUp({150, 150});
    w.frame();
    EXPECT_TRUE(rec.log.empty());
    // Only the image goes; the text stays enabled over the same place, and the next press must
    // pass through it.
    image->setEnabled(false);
    mouseMove({151, 151});
    mouseDown({151, 151});
    w.frame();
    EXPECT_EQ(rec.log, (Log{"enter -1", "down -1"}));
}

TEST_F(Pointers, AClickThatChangesThePageDoesNotPressTheNewPage) {
    // Two pages with a button at the same place; each button switches to the other page.
    engine::Object* canvas = w.engine.find("Canvas");
    // Both pages get the same rectangle, centred on 960 - 700 = 260, 540, so one click position
    // serves them both.
    auto page = [&](const char* name) {
        engine::Object* o = w.engine.createObject(name);
        o->transform().setParent(&canvas->transform(), false);
        auto* rt = o->addComponent<RectTransform>();
        rt->sizeDelta = {300, 300};
        rt->anchoredPosition = {-700, 0};  // x 110..410, y 390..690
        return o->addComponent<Button>();
    };
    Button* a = page("PageA");
    Button* b = page("PageB");
    // PageB is the later sibling and would take the first click if it were active.
    b->object().setActive(false);
    int clicksA = 0, clicksB = 0;
    a->onClick.addListener([&] {
        ++clicksA;
        // This runs while the release is being handled, so PageB appears under the mouse in the
        // middle of a click. The press belonged to PageA, so PageB must neither count a click nor
        // look pressed.
        a->object().setActive(false);
        b->object().setActive(true);
    });
    b->onClick.addListener([&] { ++clicksB; });
    click({260, 540});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(b->isPressed());
    click({260, 540});
    EXPECT_EQ(clicksB, 1) << "the next press reaches the new page";
}

TEST_F(Pointers, TheCanvasDrawnOnTopTakesThePointerFirst) {
    Pad pad(w.engine);  // on a canvas of order 0
    engine::Object* top = w.engine.createObject("TopCanvas");
    // The cover spans 0..1000 both ways and so contains the whole pad; the order of the two
    // canvases alone decides which is hit.
    top->addComponent<Canvas>()->sortOrder = 5;
    engine::Object* cover = w.engine.createObject("Cover");
    cover->transform().setParent(&top->transform(), false);
    auto* rt = cover->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {1000, 1000};
    cover->addComponent<Image>();
    // raycast is asked directly, with no frame between, so a changed sortOrder has to count at
    // once.
    EXPECT_EQ(EventSystem::raycast({150, 150}), cover);
    top->getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(EventSystem::raycast({150, 150}), pad.object);
}

TEST_F(Pointers, CanvasesOfOneOrderStackInHierarchyOrderWhicheverCameFirst) {
    // Made before the pad's canvas but switched on after it: still drawn below it.
    engine::Object* under = w.engine.createObject("Under");
    // Switched off before it gets its canvas, so that the canvas becomes active later than the
    // pad's. If the order of activation decided, it would end up on top.
    under->setActive(false);
    auto* canvas = under->addComponent<Canvas>();
    engine::Object* cover = w.engine.createObject("Cover");
    cover->transform().setParent(&under->transform(), false);
    auto* rt = cover->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {1000, 1000};
    cover->addComponent<Image>();
    Pad pad(w.engine);  // on a canvas of order 0
    under->setActive(true);
    // Roots run from the bottom to the top, so back() is the canvas drawn last.
    const auto roots = Canvas::roots();
    ASSERT_GE(roots.size(), 2u);
    EXPECT_NE(roots.back(), canvas) << "earlier in the scene: below";
    EXPECT_EQ(EventSystem::raycast({150, 150}), pad.object);
    canvas->sortOrder = 1;
    EXPECT_EQ(EventSystem::raycast({150, 150}), cover) << "a higher order goes on top";
    // Disabling the component is enough; the object itself stays active.
    canvas->setEnabled(false);
    const auto after = Canvas::roots();
    EXPECT_EQ(std::count(after.begin(), after.end(), canvas), 0)
        << "a switched-off canvas leaves the register";
    EXPECT_EQ(EventSystem::raycast({150, 150}), pad.object);
}

TEST_F(Pointers, SliderFollowsTheDraggingFinger) {
    auto* slider = w.engine.find("Canvas/Volume")->getComponent<Slider>();
    // Track 660..1260 with a 30-pixel handle radius: values span x = 690..1230.
    finger(SDL_FINGERDOWN, 1, {690 + 540 * 0.25f, 540});
    w.frame();
    // The press lands at x 825, which is (825 - 690) / 540 = 0.25 of the range 0..100. The slider
    // has wholeNumbers set, so an exact comparison holds.
    EXPECT_EQ(slider->value(), 25.0f);
    EXPECT_EQ(log->back(), "value 25.000000");
    // The finger that pressed the slider keeps control of it off the track, and the value is
    // clamped at the maximum.
    finger(SDL_FINGERMOTION, 1, {1500, 540});  // past the end, and off the control
    w.frame();
    EXPECT_EQ(slider->value(), 100.0f);
    finger(SDL_FINGERUP, 1, {1500, 540});
    w.frame();

    slider->interactable = false;
    log->clear();
    // A press at x 700 would give about 2 if the slider still reacted.
    tap(1, {700, 540});
    EXPECT_EQ(slider->value(), 100.0f);
    EXPECT_TRUE(log->empty());
}

TEST_F(Pointers, ClickingTogglesSwitchesTheGroup) {
    auto* low = w.engine.find("Canvas/Low")->getComponent<Toggle>();
    auto* high = w.engine.find("Canvas/High")->getComponent<Toggle>();
    // Turning High on makes the group turn Low off. Low's operation is logged first, then High's,
    // which passes the fixed argument "high" instead of the state.
    click({1200, 390});
    EXPECT_TRUE(high->isOn());
    EXPECT_FALSE(low->isOn());
    // Clicking the toggle that is already on changes nothing, so the log gains no entry.
    click({1200, 390});  // the one on stays on
    EXPECT_TRUE(high->isOn());
    EXPECT_EQ(*log, (Log{"flag off", "name high"}));
}

TEST_F(Pointers, DropdownOpensSelectsAndCloses) {
    auto* list = w.engine.find("Canvas/List")->getComponent<Dropdown>();
    click({960, 240});
    // An assertion, because the clicks that follow make sense only with the list open.
    ASSERT_TRUE(list->expanded());
    // Rows of 80 below the box (top at y 200): Mountains 120..200, Winter 40..120, Desert -40..40
    // does not fit, so the list opens above: Mountains 440..520, Winter 360..440, Desert 280..360.
    click({960, 300});
    EXPECT_FALSE(list->expanded());
    // y 300 falls in the Desert row, the third option, so its index is 2. The binding has no fixed
    // argument and passes the chosen index.
    EXPECT_EQ(list->value(), 2);
    EXPECT_EQ(*log, (Log{"index 2"}));
    click({960, 240});
    ASSERT_TRUE(list->expanded());
    // The press is used up by closing the list: neither Play nor the list's own operation is
    // called, and the value stays as it was.
    click({960, 740});  // over the Play button: the press only closes the list
    EXPECT_FALSE(list->expanded());
    EXPECT_EQ(*log, (Log{"index 2"}));
    click({960, 740});
    EXPECT_EQ(log->back(), "index 7") << "the next press reaches the button";
}

}  // namespace
