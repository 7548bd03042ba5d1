// The colour picker: the hue and white sliders, the class-wide colour event, the materials it
// tints and restores, and the display spinners.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ui/GradientTool.h"
#include "game/world/ObjectRotation.h"

namespace {

using engine::Color;

// The colour event and the current colour are static in GradientTool, shared by every picker in
// the process. Both are reset before each test, and the handlers are cleared after it too, so no
// callback reaches into a destroyed fixture.
struct Picker : ::testing::Test {
    engine::Engine e;
    engine::ui::Slider* hue = nullptr;
    engine::ui::Slider* white = nullptr;
    GradientTool* tool = nullptr;
    std::shared_ptr<engine::Material> body = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> trim = std::make_shared<engine::Material>();
    Colors* colors = nullptr;

    void SetUp() override {
        GradientTool::OnSelectColor.clear();
        GradientTool::SetStartColor({0, 0, 0, 0});
        body->setColor("_Color", {0.8f, 0.2f, 0.1f, 1});
        trim->setColor("_Tint", {0.9f, 0.9f, 0.9f, 1});
        hue = e.createObject("Hue")->addComponent<engine::ui::Slider>();
        white = e.createObject("White")->addComponent<engine::ui::Slider>();
        auto* o = e.createObject("Picker");
        // The object stays inactive while it is wired, so the components wake with their sliders,
        // texture and materials already set.
        o->setActive(false);
        tool = o->addComponent<GradientTool>();
        tool->colorGradient = engine::Handle<engine::ui::Slider>(hue);
        tool->colorLerp = engine::Handle<engine::ui::Slider>(white);
        // Red on the left, blue on the right; the top row is green (never read).
        tool->colorGradientTexture = engine::Texture::fromPixels(
            2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255});
        colors = o->addComponent<Colors>();
        colors->materials = {body, trim};
        // ids runs parallel to materials: index 0 is the body's \"_Color\" and index 1 the trim's
        // \"_Tint\".
        colors->ids = {"_Color", "_Tint"};
        o->setActive(true);
    }
    void TearDown() override { GradientTool::OnSelectColor.clear(); }
    // Frame times are in microseconds, so this is 20 ms.
    void frame() { e.runFrame(20'000); }
};

void expectColor(const Color& a, const Color& b, const char* what = "") {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << ": channel " << i;
}

TEST_F(Picker, NothingHappensUntilSomeoneListens) {
    // Colors subscribes on its first frame; before that the sliders change nothing.
    hue->setValue(1);
    // The slider did move, but with no handler on the event even the static colour keeps its start
    // value.
    expectColor(GradientTool::color, {0, 0, 0, 0});
    frame();
    EXPECT_TRUE(GradientTool::OnSelectColor.hasHandlers());
}

// Pixel data begins with the bottom row, here one red and one blue pixel. The slider runs from the
// centre of the first to the centre of the second, so 0.5 gives an even mix of the two.
TEST_F(Picker, TheHueSliderReadsTheGradientsBottomRow) {
    frame();
    struct Case {
        float value;
        Color expect;
    };
    for (const Case& c :
         {Case{0, {1, 0, 0, 1}}, Case{1, {0, 0, 1, 1}}, Case{0.5f, {0.5f, 0, 0.5f, 1}}}) {
        // A slider already at 0 would send nothing when set to 0, so it is moved off by 0.0001
        // first. For the other values the second call is no change.
        hue->setValue(c.value == 0 ? 0.0001f : c.value);  // a change, so the event fires
        hue->setValue(c.value);
        expectColor(body->color("_Color"), c.expect);
    }
}

// The share of white is maxWhite times the value, held to 0..1, and each channel moves that share
// of the way to 1. Blue at a share of 0.5 gives (0.5, 0.5, 1); 3 * 0.5 = 1.5 counts as 1.
TEST_F(Picker, TheWhiteSliderBlendsTowardWhite) {
    frame();
    hue->setValue(1);  // blue
    struct Case {
        float maxWhite, value;
        Color expect;
    };
    const Case cases[] = {
        {1, 1, {1, 1, 1, 1}},           // the end: opaque white whatever the colour
        {1, 0.5f, {0.5f, 0.5f, 1, 1}},  // halfway
        {3, 0.5f, {1, 1, 1, 1}},        // scaled past 1: capped at full white
        {1, -0.5f, {0, 0, 1, 1}},       // negative: no white
    };
    for (const Case& c : cases) {
        tool->maxWhite = c.maxWhite;
        // The handler is called directly, so the negative value reaches it without passing through
        // the slider.
        tool->OnColorLerp(c.value);
        expectColor(body->color("_Color"), c.expect);
    }
    // Because the blend starts from this kept colour each time, the cases do not build on one
    // another.
    expectColor(GradientTool::color, {0, 0, 1, 1}, "the gradient colour itself is kept");
}

TEST_F(Picker, TheDropDownOnlyChoosesWhereTheNextColourGoes) {
    frame();
    int told = 0;
    // The handler refers to a local of this test, and TearDown removes it before another test can
    // send a colour.
    GradientTool::OnSelectColor.subscribe([&](const Color&) { ++told; });
    colors->OnColorsChangedIndex(1);
    EXPECT_EQ(told, 0) << "no colour is sent when the part changes";
    expectColor(trim->color("_Tint"), {0.9f, 0.9f, 0.9f, 1});
    hue->setValue(1);
    EXPECT_EQ(told, 1);
    expectColor(trim->color("_Tint"), {0, 0, 1, 1});
    expectColor(body->color("_Color"), {0.8f, 0.2f, 0.1f, 1}, "the body is untouched");
}

TEST_F(Picker, LeavingThePickerRestoresEveryColourAndComingBackPicksAgain) {
    frame();
    hue->setValue(1);
    colors->OnColorsChangedIndex(1);
    hue->setValue(0.5f);
    // Both parts have been tinted by now, so restoring must cover all the materials and not just
    // the part chosen last.
    colors->object().setActive(false);  // the panel goes away
    expectColor(body->color("_Color"), {0.8f, 0.2f, 0.1f, 1});
    expectColor(trim->color("_Tint"), {0.9f, 0.9f, 0.9f, 1});
    hue->setValue(1);
    expectColor(body->color("_Color"), {0.8f, 0.2f, 0.1f, 1}, "not listening while away");
    colors->object().setActive(true);
    // Listening starts again on a frame after the return, so the slider must not be moved before
    // this.
    frame();
    colors->OnColorsChangedIndex(0);
    hue->setValue(0);
    expectColor(body->color("_Color"), {1, 0, 0, 1}, "the picker works again");
    colors->object().setActive(false);
    expectColor(body->color("_Color"), {0.8f, 0.2f, 0.1f, 1},
                "and still restores the first colours");
}

TEST(Spinners, ObjectRotationTurnsAtItsSpeedAndRotateStopsAfter200Seconds) {
    engine::Engine e;
    auto* a = e.createObject("Stand")->addComponent<ObjectRotation>();
    a->speed = 30;
    auto* r = e.createObject("Display")->addComponent<Rotate>();
    // A frame of no length starts the components, so the ten frames of 0.1 s that follow add up to
    // 1 s of turning.
    e.runFrame(0);
    for (int i = 0; i < 10; ++i) e.runFrame(100'000);  // 1 s
    EXPECT_NEAR(glm::degrees(glm::angle(a->transform().localRotation())), 30, 0.05f);
    // Rotate is left at its own speed, which comes to 10 degrees in a second.
    EXPECT_NEAR(glm::degrees(glm::angle(r->transform().localRotation())), 10, 0.05f);
    EXPECT_NEAR(r->timer, 1, 1e-4f);
    for (int i = 0; i < 2000; ++i) e.runFrame(100'000);  // 200 s more
    const engine::Quat stopped = r->transform().localRotation();
    // 201 s have passed by now, yet the timer is below 200.2: it stops counting on the first frame
    // past 200, together with the turning. The margin covers one 0.1 s step and the rounding of
    // 2,000 float additions.
    EXPECT_GT(r->timer, 200);
    EXPECT_LT(r->timer, 200.2f);
    for (int i = 0; i < 10; ++i) e.runFrame(100'000);
    EXPECT_EQ(r->transform().localRotation(), stopped) << "stopped for good";
}

}  // namespace
