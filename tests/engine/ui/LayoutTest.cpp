// Rectangles on canvases of a fixed reference resolution placed on different screens: anchors,
// pivots, stretching, nesting, the scale between width and height, and the drawing order.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace uitest;
using engine::Vec2;
using namespace engine::ui;

namespace {

// Rectangles are built on one canvas, the screen size is changed through the global screen
// setting, and positions are read back at once, without running a frame. The fixture makes the
// canvas, and add hangs rectangles under it or under one another. Expected values come in canvas
// units from rect() and in screen pixels from screenRect(), which differ by the canvas scale. The
// last test looks at the recorded painter calls instead, first painting directly and then through
// a frame.
struct Layout : ::testing::Test {
    Layout() {
        content.scenes({{"Empty", R"({"objects": []})"}});
        w = std::make_unique<UiWorld>(content.path());
        canvasObject = w->engine.createObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
    }
    // Anchors and pivot keep their defaults, which centre the rectangle in its parent; tests that
    // set just a size, such as Inner, rely on that.
    RectTransform* add(const std::string& name, engine::Object* parent) {
        engine::Object* o = w->engine.createObject(name);
        o->transform().setParent(&parent->transform(), false);
        return o->addComponent<RectTransform>();
    }
    ScratchContent content{"layout"};
    // Declared after content, so the engine is destroyed before its folder is deleted.
    std::unique_ptr<UiWorld> w;
    engine::Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// x and y are the lower-left corner, since y grows upwards; what names the rectangle in a failure
// message.
void expectRect(const Rect& r, float x, float y, float wd, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.w, wd, 0.01f) << what;
    EXPECT_NEAR(r.h, h, 0.01f) << what;
}

TEST_F(Layout, CanvasScaleBlendsWidthAndHeight) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1920, 1080, 0.5f, 1.0f},
        {1280, 720, 0.5f, 2.0f / 3.0f},
        {2400, 1080, 0.5f, std::sqrt(1.25f)},  // a wide phone: between the two
        {2400, 1080, 0.0f, 1.25f},
        {2400, 1080, 1.0f, 1.0f},
        {1080, 1920, 0.5f, std::sqrt((1080.0f / 1920) * (1920.0f / 1080))},
    };
    for (const Case& c : cases) {
        engine::screen::set(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " " << c.match;
        // Canvas size is the screen size divided by the scale: 2400 / 1.118 is about 2147 units.
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), static_cast<float>(c.w), 0.01f);
    }
}

TEST_F(Layout, AnchorsPlaceARectangleOnTwoScreens) {
    // A corner badge 300x100, 20 from the top-right corner; a bar stretched along the bottom
    // with margins; a button centred in the bar.
    RectTransform* badge = add("Badge", canvasObject);
    // With anchors and pivot all in the top-right corner, anchoredPosition is the offset between
    // the badge's corner and the canvas's, so negative values move it inwards.
    badge->anchorMin = badge->anchorMax = badge->pivot = {1, 1};
    badge->anchoredPosition = {-20, -20};
    badge->sizeDelta = {300, 100};
    RectTransform* bar = add("Bar", canvasObject);
    // The anchors span the parent's width, so sizeDelta.x is added to that span (1920 - 80 =
    // 1840); they meet vertically, so sizeDelta.y is the plain height.
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->anchoredPosition = {0, 40};
    bar->sizeDelta = {-80, 120};  // 40 in from each side
    RectTransform* inner = add("Inner", &bar->object());
    inner->sizeDelta = {200, 60};

    engine::screen::set(1280, 720);  // scale 2/3, canvas 1920x1080
    const float s1 = 2.0f / 3.0f;
    // The lower-left corner lies 20 + 300 units in from the right and 20 + 100 down from the top,
    // then scaled to pixels.
    expectRect(badge->screenRect(), 1280 - 320 * s1, 720 - 120 * s1, 300 * s1, 100 * s1, "badge");
    expectRect(bar->rect(), 40, 40, 1840, 120, "bar, canvas units");
    expectRect(bar->screenRect(), 40 * s1, 40 * s1, 1840 * s1, 120 * s1, "bar");
    expectRect(inner->rect(), 860, 70, 200, 60, "inner");

    engine::screen::set(2400, 1080);
    const float s2 = std::sqrt(1.25f);
    const Vec2 c2 = canvas->size();
    expectRect(badge->screenRect(), 2400 - 320 * s2, 1080 - 120 * s2, 300 * s2, 100 * s2,
               "badge, wide");
    // The width is (canvas width - 80) * s2, and canvas width * s2 is the full 2400 pixels.
    expectRect(bar->screenRect(), 40 * s2, 40 * s2, 2400 - 80 * s2, 120 * s2, "bar, wide");
    expectRect(inner->rect(), c2.x / 2 - 100, 70, 200, 60, "inner, wide");
}

TEST_F(Layout, SetSizeKeepsAnchorsAndScaleGrowsAboutThePivot) {
    engine::screen::set(1920, 1080);
    RectTransform* r = add("Item", canvasObject);
    r->anchorMin = {0, 0};
    r->anchorMax = {0.5f, 1};
    // The anchors span 960x1080 around (480, 540), so the centred 100x50 rectangle starts at 430,
    // 515.
    r->setSize({100, 50});
    expectRect(r->rect(), 430, 515, 100, 50, "stretched anchors, sized");
    r->anchorMax = {0, 0};
    // Size is stored relative to the anchors, so it must be set again after they have moved
    // together.
    r->setSize({100, 50});
    r->anchoredPosition = {200, 200};
    // Scaling by 1.2 makes 120x60 around the pivot at (200, 200), hence the corner at 140, 170.
    r->transform().setLocalScale({1.2f, 1.2f, 1});
    expectRect(r->rect(), 140, 170, 120, 60, "scaled about the centre");
}

TEST_F(Layout, ARectangleMovesToAScreenPoint) {
    engine::screen::set(2400, 1080);
    RectTransform* marker = add("SpeedMarker", canvasObject);
    marker->anchorMin = marker->anchorMax = {0, 1};
    marker->pivot = {0, 0.5f};
    marker->sizeDelta = {220, 60};
    RectTransform* label = add("Speed", &marker->object());
    label->sizeDelta = {200, 50};
    marker->setScreenPosition({1500, 400});
    EXPECT_NEAR(marker->screenPivot().x, 1500, 0.01f);
    EXPECT_NEAR(marker->screenPivot().y, 400, 0.01f);
    // The pivot is on the marker's left edge, so its centre, where the label sits, is 110 canvas
    // units to the right.
    EXPECT_TRUE(label->containsScreenPoint({1500 + 110 * canvas->scaleFactor(), 400}))
        << "children ride along";
}

TEST_F(Layout, DrawsInHierarchyOrderSkippingDisabledGraphics) {
    RectTransform* panel = add("Panel", canvasObject);
    panel->object().addComponent<Image>()->color = {1, 0, 0, 1};
    RectTransform* title = add("Title", &panel->object());
    title->object().addComponent<Text>()->text = "Title";
    RectTransform* bonus = add("Bonus", &panel->object());
    auto* bonusText = bonus->object().addComponent<Text>();
    bonusText->text = "+20";
    RectTransform* hidden = add("Hidden", canvasObject);
    hidden->object().addComponent<Text>()->text = "hidden";
    hidden->object().setActive(false);

    w->painter.calls.clear();
    Canvas::paintAll(w->painter);
    // One image and two texts; the inactive object adds no call.
    ASSERT_EQ(w->painter.calls.size(), 3u);
    EXPECT_FALSE(w->painter.calls[0].isText) << "the panel under its children";
    EXPECT_EQ(w->painter.texts(), (std::vector<std::string>{"Title", "+20"}));

    bonusText->setEnabled(false);  // the label's object stays active
    w->painter.calls.clear();
    w->frame();  // the render hook paints through the event system's painter
    EXPECT_EQ(w->painter.texts(), (std::vector<std::string>{"Title"}));
    EXPECT_TRUE(bonus->object().activeInHierarchy());
}

}  // namespace
