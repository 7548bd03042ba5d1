// Keyboard and game-controller focus: where an arrow moves the focus among rectangles, and the
// event system's navigation of a page's controls (the ring appears with the first navigation
// press and hides when a pointer goes down; Return and the pad's A press the focused control;
// covered controls and the page's own left and right are left alone).
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

using namespace engine::ui;
using engine::Vec2;

namespace {

SDL_Event keyEvent(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

// The main menu's buttons in screen pixels (1280x720, origin bottom-left): a wide PLAY over a
// row of three, and a lone button in the top-right corner.
enum { Play, World, Suits, Settings, Helipad };
const std::vector<Rect> kMenu = {
    {60, 160, 400, 93},    // PLAY
    {60, 66, 126, 74},     // WORLD
    {197, 66, 126, 74},    // SUITS
    {334, 66, 126, 74},    // SETTINGS
    {1040, 614, 200, 66},  // HELIPAD
};

// A grid of two columns and two rows, with a wide button under it.
enum { TopLeft, TopRight, BottomLeft, BottomRight, Wide };
const std::vector<Rect> kGrid = {
    {100, 400, 200, 80}, {400, 400, 200, 80}, {100, 250, 200, 80},
    {400, 250, 200, 80}, {100, 100, 500, 80},
};

TEST(FocusMoves, FollowTheArrowToTheNearestControlInLineFirst) {
    struct Case {
        const std::vector<Rect>* rects;
        int from;
        FocusMove move;
        int to;
    };
    const Case cases[] = {
        // Down from the wide PLAY: the one right under its centre of the row.
        {&kMenu, Play, FocusMove::Down, Suits},
        {&kMenu, World, FocusMove::Up, Play},
        {&kMenu, Suits, FocusMove::Right, Settings},
        {&kMenu, Settings, FocusMove::Left, Suits},
        // Nothing in line to the right of SETTINGS: the lone corner button is still reachable.
        {&kMenu, Settings, FocusMove::Right, Helipad},
        // Nothing at all that way: focus stays.
        {&kMenu, World, FocusMove::Left, World},
        {&kMenu, World, FocusMove::Down, World},
        {&kMenu, Helipad, FocusMove::Up, Helipad},
        {&kGrid, TopLeft, FocusMove::Right, TopRight},
        {&kGrid, TopLeft, FocusMove::Down, BottomLeft},
        {&kGrid, TopRight, FocusMove::Down, BottomRight},
        {&kGrid, BottomRight, FocusMove::Down, Wide},
        {&kGrid, Wide, FocusMove::Up, BottomLeft},  // in line with both; the nearer centre
        {&kGrid, BottomRight, FocusMove::Left, BottomLeft},
        // A bad starting index starts where a page's focus starts.
        {&kGrid, 9, FocusMove::Up, Wide},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextFocus(*c.rects, c.from, c.move), c.to)
            << "from " << c.from << " move " << static_cast<int>(c.move);
}

TEST(FocusMoves, APageStartsOnItsLargestControl) {
    EXPECT_EQ(firstFocus(kMenu), Play);
    EXPECT_EQ(firstFocus(kGrid), Wide);
    // Equal sizes: the topmost, then the leftmost.
    EXPECT_EQ(firstFocus({{500, 100, 50, 50}, {100, 300, 50, 50}, {300, 300, 50, 50}}), 1);
    EXPECT_EQ(firstFocus({}), -1);
}

// A page of three buttons (a PLAY over a BACK and a slider) on a 1280x720 screen, with the
// input module feeding the keys and a controller.
struct Navigation : ::testing::Test {
    Navigation() {
        engine::screen::set(1280, 720);
        uitest::registerTypes();
        engine::Input::reset();
        engine = std::make_unique<engine::Engine>(content.path());
        input = std::make_unique<engine::InputModule>(true);
        engine->addModule(&pump);
        engine->addModule(input.get());
        engine->addModule(&events);
        events.setPainter(&painter);
        canvas = engine->createObject("Canvas");
        auto* c = canvas->addComponent<Canvas>();
        c->referenceResolution = {1280, 720};
        play = button("Play", {490, 400}, {300, 100});
        back = button("Back", {490, 250}, {300, 80});
        engine::Object* so = place(engine->createObject("Volume"), {490, 120}, {300, 40});
        slider = so->addComponent<Slider>();
        slider->raycastTarget = true;
        slider->setMaxValue(100);
        slider->setValueWithoutNotify(50);
        events.setNavigation(EventSystem::Navigation::Full);
        frame();
    }
    ~Navigation() override {
        engine->removeModule(&events);
        engine->removeModule(input.get());
        engine->removeModule(&pump);
        input.reset();
        engine.reset();
        engine::Input::reset();
    }
    engine::Object* place(engine::Object* o, Vec2 at, Vec2 size) {
        o->transform().setParent(&canvas->transform(), false);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return o;
    }
    Button* button(const char* name, Vec2 at, Vec2 size) {
        auto* b = place(engine->createObject(name), at, size)->addComponent<Button>();
        b->onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void frame() { engine->runFrame(uitest::kFrame); }
    void key(SDL_Keycode k) {
        engine::sdl::inject(keyEvent(k, true));
        frame();
        engine::sdl::inject(keyEvent(k, false));
        frame();
    }
    void pad(SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        engine::sdl::inject(e);
        frame();
        e.type = SDL_CONTROLLERBUTTONUP;
        engine::sdl::inject(e);
        frame();
    }
    void stickY(float v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = static_cast<Sint16>(-v * 32767);
        engine::sdl::inject(e);
        frame();
    }
    engine::Object* focused() const { return events.focusedObject(); }

    uitest::ScratchContent content{"focus"};
    std::unique_ptr<engine::Engine> engine;
    engine::sdl::EventPump pump;
    std::unique_ptr<engine::InputModule> input;
    EventSystem events{true};
    uitest::RecordingPainter painter;
    engine::Object* canvas = nullptr;
    Button *play = nullptr, *back = nullptr;
    Slider* slider = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(Navigation, TheFirstPressShowsTheRingOnTheMainActionThenArrowsMoveAndReturnPresses) {
    EXPECT_FALSE(events.focusVisible());
    key(SDLK_DOWN);  // shows the ring, moves nothing
    ASSERT_TRUE(events.focusVisible());
    EXPECT_EQ(focused(), &play->object());
    key(SDLK_DOWN);
    EXPECT_EQ(focused(), &back->object());
    key(SDLK_RETURN);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back"}));
    key(SDLK_UP);
    key(SDLK_SPACE);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back", "Play"}));
    // The used keys are gone for the rest of their frame: nothing else sees them go down.
    engine::sdl::inject(keyEvent(SDLK_RETURN, true));
    frame();
    EXPECT_FALSE(engine::Input::getKeyDown(engine::Key::Return));
}

TEST_F(Navigation, TheControllersDpadStickAndAReachTheSameControls) {
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), &play->object());
    stickY(-1);  // one step per push, however long it is held
    frame();
    frame();
    EXPECT_EQ(focused(), &back->object());
    stickY(0);
    stickY(-1);
    EXPECT_EQ(focused(), &slider->object());
    stickY(0);
    pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back"}));
}

TEST_F(Navigation, LeftAndRightChangeAFocusedSliderUnlessThePageBrowsesWithThem) {
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    ASSERT_EQ(focused(), &slider->object());
    key(SDLK_RIGHT);
    EXPECT_FLOAT_EQ(slider->value(), 55.0f);
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    EXPECT_FLOAT_EQ(slider->value(), 45.0f);
    events.setNavigation(EventSystem::Navigation::Vertical);
    engine::sdl::inject(keyEvent(SDLK_LEFT, true));
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 45.0f);
    EXPECT_TRUE(engine::Input::getKeyDown(engine::Key::LeftArrow)) << "left is the page's";
}

TEST_F(Navigation, APointerPressHidesTheRingAndNavigationOffIgnoresTheKeys) {
    key(SDLK_DOWN);
    ASSERT_TRUE(events.focusVisible());
    uitest::mouseMove({100, 650});
    uitest::mouseDown({100, 650});
    frame();
    uitest::mouseUp({100, 650});
    frame();
    EXPECT_FALSE(events.focusVisible());
    events.setNavigation(EventSystem::Navigation::Off);
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_FALSE(events.focusVisible());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Navigation, ControlsUnderAPanelAreOutOfReachAndTheRingIsPaintedAroundTheFocus) {
    key(SDLK_DOWN);
    // A panel over the lower half covers BACK and the slider.
    engine::Object* panel = place(engine->createObject("Panel"), {0, 0}, {1280, 340});
    panel->addComponent<Image>()->raycastTarget = true;
    const auto reach = EventSystem::focusCandidates();
    EXPECT_EQ(reach, (std::vector<engine::Object*>{&play->object()}));
    key(SDLK_DOWN);
    EXPECT_EQ(focused(), &play->object());
    // The ring: a white rim just outside PLAY's face, painted before it.
    painter.calls.clear();
    EventSystem::paintAll(painter);
    const Rect face = play->screenRect();
    bool rim = false;
    for (const auto& c : painter.calls)
        if (!c.isText && c.r.x < face.x && c.r.x > face.x - 12 && c.r.w > face.w &&
            c.color == theme::kText)
            rim = true;
    EXPECT_TRUE(rim);
    // The focused page goes away: the ring moves to what is left on screen.
    panel->setActive(false);
    play->object().setActive(false);
    frame();
    EXPECT_EQ(focused(), &back->object());
}

}  // namespace
