// The in-flight display: its texts and number formats, the speed marker, the bonus flash and its
// timing, the on-screen buttons by control type, the flight loops with the page, the speed
// label's box and easing and its keeping off the steering buttons, and the recentre toast.
#include "PagesTestSupport.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "game/input/InputManager.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/RecentreToast.h"
#include "game/ui/SpeedFallowScript.h"

namespace {

class Hud : public pagestest::Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        canvas = child("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        buttons = child("Buttons", canvas);
        engine::Object* o = child("Display", canvas, false);
        o->addComponent<engine::ui::RectTransform>()->stretch();
        height = label("Height", o);
        score = label("Score", o);
        timer = label("Time", o);
        bonus = label("Bonus", o);
        engine::Object* marker = child("Marker", o);
        auto* mrt = marker->addComponent<engine::ui::RectTransform>();
        mrt->anchorMin = mrt->anchorMax = {0, 0};
        mrt->pivot = {0, 0};
        speed = label("Speed", marker);
        display = o->addComponent<GameUIScript>();
        display->uiControllerButtons = buttons;
        display->scoreText = height;
        display->speedText = speed;
        display->timerText = timer;
        display->distance = score;
        display->bonusScore = bonus;
        display->offset = {60, 40, 0};
        o->setActive(true);
    }
    engine::Object* canvas = nullptr;
    engine::Object* buttons = nullptr;
    engine::ui::Text *height = nullptr, *score = nullptr, *timer = nullptr, *bonus = nullptr,
                     *speed = nullptr;
    GameUIScript* display = nullptr;
};

TEST_F(Hud, CreatingTheDisplayRegistersItStartsTheClockAndHidesTheBonus) {
    EXPECT_EQ(GameManager::gameUIScript.get(), display);
    EXPECT_EQ(display->speedTransform.get(), &speed->transform().parent()->object().transform());
    EXPECT_FLOAT_EQ(GameManager::instance().startTime, e->time().time());
    EXPECT_FALSE(bonus->enabled());
    EXPECT_TRUE(bonus->object().activeSelf()) << "the label's object stays active";
    EXPECT_EQ(e->time().timeScale(), 1.0f);
}

struct NumberCase {
    float value;
    const char* shown;
};

TEST_F(Hud, HeightAndSpeedShowTheNearestWholeNumberWithTheirUnits) {
    const NumberCase heights[] = {{12.6f, "13m"}, {0.4f, "0m"}, {-3.2f, "-3m"},
                                  {-0.4f, "0m"},  {2.5f, "3m"}, {1234.49f, "1234m"}};
    for (const auto& c : heights) {
        GameManager::currentHeight = c.value;
        frame();
        EXPECT_EQ(height->text, c.shown) << c.value;
    }
    const NumberCase speeds[] = {{87.2f, "87km/h "}, {99.6f, "100km/h "}, {0, "0km/h "}};
    for (const auto& c : speeds) {
        GameManager::currentSpeed = c.value;
        frame();
        EXPECT_EQ(speed->text, c.shown) << c.value;
    }
}

TEST_F(Hud, ScoreAndTimeFollowTheFlight) {
    GameManager::instance().totoalDistance = 1000;
    for (int i = 0; i < 3050; ++i) frame();  // 61 s
    EXPECT_EQ(score->text, "00190");
    EXPECT_EQ(timer->text, "01:01");
    EXPECT_FLOAT_EQ(GameManager::totalScore, 190.0f);
}

TEST_F(Hud, TheSpeedMarkerSitsAtTheSharedPositionPlusTheOffset) {
    GameManager::playerUIPosition = {500, 300, 7};
    frame();
    const auto r = display->speedTransform->object().getComponent<engine::ui::RectTransform>();
    EXPECT_NEAR(r->screenPivot().x, 560, 1e-3);
    EXPECT_NEAR(r->screenPivot().y, 340, 1e-3);
}

TEST_F(Hud, TheBonusFlashesForOneSecondOfGameTime) {
    GameManager::currentSpeed = 101;
    GameManager::instance().onExtremeBonus();
    EXPECT_TRUE(bonus->enabled());
    EXPECT_EQ(bonus->text, "+20");
    frames(49);
    EXPECT_TRUE(bonus->enabled()) << "0.98 s";
    frames(2);
    EXPECT_FALSE(bonus->enabled()) << "1.02 s";

    // Paused by a page change half way through: the flash is held, and runs a full second
    // once the display is back.
    display->temprorayBonus = 35;
    display->getBonus();
    frames(25);
    display->hide();
    frames(200);
    EXPECT_TRUE(bonus->enabled());
    display->show();
    frames(49);
    EXPECT_TRUE(bonus->enabled());
    EXPECT_EQ(bonus->text, "+35");
    frames(2);
    EXPECT_FALSE(bonus->enabled()) << "never left on after a pause";

    // Granted while paused: on screen from the resume for one more second.
    display->hide();
    GameManager::instance().bonusScore();
    frames(100);
    display->show();
    frames(49);
    EXPECT_TRUE(bonus->enabled());
    frames(2);
    EXPECT_FALSE(bonus->enabled());
}

TEST_F(Hud, TwoBonusesWithinOneSecondShareTheLabel) {
    display->getBonus();
    frames(25);  // 0.5 s
    display->getBonus();
    frames(26);  // the first sequence ends at 1.0 s and hides the label early
    EXPECT_FALSE(bonus->enabled());
    frames(25);
    EXPECT_FALSE(bonus->enabled());
    EXPECT_EQ(display->runningSequenceCount(), 0u);
}

TEST_F(Hud, TheOnScreenButtonsFollowTheControlType) {
    const std::pair<ControlType, bool> cases[] = {
        {ControlType::UI, true}, {ControlType::Gyroscope, false}, {ControlType::Mouse, false}};
    for (auto [type, shown] : cases) {
        buttons->setActive(!shown);
        GameManager::instance().setControllType(type);
        GameManager::instance().refreshUIController();
        EXPECT_EQ(buttons->activeSelf(), shown) << static_cast<int>(type);
    }
    // With the display gone nothing happens.
    e->destroy(&display->object());
    frame();
    buttons->setActive(false);
    GameManager::instance().setControllType(ControlType::UI);
    GameManager::instance().refreshUIController();
    EXPECT_FALSE(buttons->activeSelf());
    GameManager::instance().bonusScore();  // and no bonus flash either
}

TEST_F(Hud, TheFlightLoopsPlayAndPauseWithThePage) {
    engine::installAudio(*e);
    auto clip = e->resources().load<engine::AudioClip>("Audio/windLoop");
    ASSERT_TRUE(clip);
    engine::Object* w = child("Wind");
    w->setActive(false);
    auto* wind = w->addComponent<engine::AudioSource>();
    wind->clip = clip;
    wind->loop = true;
    wind->playOnAwake = false;
    w->setActive(true);
    display->clip = wind;
    display->show();  // already shown: the loop starts all the same
    EXPECT_TRUE(wind->isPlaying());
    display->hide();
    display->hide();
    EXPECT_FALSE(wind->isPlaying());
    EXPECT_EQ(e->time().timeScale(), 0.0f);
    display->show();
    EXPECT_TRUE(wind->isPlaying()) << "showing once resumes the loop";
    EXPECT_EQ(e->time().timeScale(), 1.0f);
    w->setActive(false);
    engine::uninstallAudio(*e);
}

TEST_F(Hud, TheSpeedLabelIsLiftedClearOfTheShownSteeringButtons) {
    // Buttons as the flight scene lays them out at the bottom left: LEFT and RIGHT beside each
    // other, UP above the gap between them; the marker is 250 x 64 pixels from its corner.
    auto button = [&](const char* name, engine::Vec2 at) {
        auto* rt = child(name, buttons)->addComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = {150, 150};
        rt->object().addComponent<engine::ui::Image>();
    };
    button("Left", {75, 155});
    button("Right", {435, 155});
    button("Up", {255, 255});
    auto* marker = display->speedTransform->object().getComponent<engine::ui::RectTransform>();
    marker->sizeDelta = {250, 64};
    display->offset = {0, 0, 0};
    struct Case {
        engine::Vec2 at;  // where the label would ride
        float y;          // where it is drawn
    };
    const Case cases[] = {
        {{300, 700}, 700},  // clear of every button: untouched
        {{0, 200}, 313},    // on LEFT: just above it
        {{100, 150}, 413},  // on LEFT; the lift that clears it lands on UP, so over UP too
        {{300, 200}, 413},  // on RIGHT and UP at once
        {{200, 400}, 413},  // grazing UP's top
        {{700, 150}, 150},  // beside RIGHT, not on it
    };
    buttons->setActive(true);
    for (const Case& c : cases) {
        GameManager::playerUIPosition = {c.at.x, c.at.y, 0};
        frame();
        EXPECT_NEAR(marker->screenRect().x, c.at.x, 1e-3) << "never sideways";
        EXPECT_NEAR(marker->screenRect().y, c.y, 1e-3) << c.at.x << ", " << c.at.y;
    }
    // With the buttons hidden (the other control types) the label goes where the aviator is.
    buttons->setActive(false);
    GameManager::playerUIPosition = {100, 200, 0};
    frame();
    EXPECT_NEAR(marker->screenRect().y, 200, 1e-3);
}

TEST_F(Hud, ARecentreShowsTheToastForAMomentAndANewFlightsCountShowsNone) {
    auto* toast = display->getComponent<RecentreToast>();
    ASSERT_NE(toast, nullptr);
    frame();
    EXPECT_FALSE(toast->shown());
    // The two-finger tap in flight.
    InputManager::recentreTilt();
    frame();
    EXPECT_TRUE(toast->shown());
    frames(55);
    EXPECT_TRUE(toast->shown()) << "1.1 s";
    frames(6);
    EXPECT_FALSE(toast->shown()) << "1.22 s";
    // RECENTRE on the pause page: seen when the flight resumes.
    display->hide();
    InputManager::recentreTilt();
    frames(100);
    display->show();
    frame();
    EXPECT_TRUE(toast->shown());
    frames(70);
    EXPECT_FALSE(toast->shown());
    // The next flight counts from 0 again: no toast for that, one for its first recentre.
    InputManager::tiltRecentres = 0;
    frame();
    EXPECT_FALSE(toast->shown());
    InputManager::recentreTilt();
    frame();
    EXPECT_TRUE(toast->shown());
}

class Follow : public pagestest::Fresh {};

TEST_F(Follow, TheBoxIsAQuarterOfTheWidthToThreeQuartersOfTheHeightOnBothAxes) {
    auto* f = child("Follower")->addComponent<SpeedFallowScript>();
    EXPECT_FLOAT_EQ(f->screenWidthMin, 480);
    EXPECT_FLOAT_EQ(f->screenWidthMax, 810);
    EXPECT_FLOAT_EQ(f->screenHeightMin, 480);
    EXPECT_FLOAT_EQ(f->screenHeightMax, 810);
    // The screen centre of 1920 x 1080 lands at (810, 540).
    EXPECT_FLOAT_EQ(SpeedFallowScript::clampToBox(960, 480, 810), 810);
    EXPECT_FLOAT_EQ(SpeedFallowScript::clampToBox(540, 480, 810), 540);
    // Wider than three heights: the minimum passes the maximum.
    f->setBox(4000, 1000);
    EXPECT_GT(f->screenWidthMin, f->screenWidthMax);
    EXPECT_FLOAT_EQ(SpeedFallowScript::clampToBox(100, 1000, 750), 1000);
    EXPECT_FLOAT_EQ(SpeedFallowScript::clampToBox(900, 1000, 750), 1000);
    EXPECT_FLOAT_EQ(SpeedFallowScript::clampToBox(2000, 1000, 750), 750);
}

TEST_F(Follow, ANewFlightsLabelStartsInTheMiddleOfItsBox) {
    // Not at the corner (a first flight) or where the last flight left it.
    engine::screen::set(2400, 1080);
    GameManager::playerUIPosition = {0, 0, 0};
    child("Follower")->addComponent<SpeedFallowScript>();
    EXPECT_EQ(GameManager::playerUIPosition, engine::Vec3(705, 705, 0));  // box [600, 810]
}

TEST_F(Follow, WithoutACameraTheSharedPositionStays) {
    auto* f = child("Follower")->addComponent<SpeedFallowScript>();
    f->targetransform = &child("Aviator")->transform();
    GameManager::playerUIPosition = {100, 200, 3};
    frames(10);
    EXPECT_EQ(GameManager::playerUIPosition, engine::Vec3(100, 200, 3));
}

TEST_F(Follow, TheSharedPositionEasesTowardsTheClampedPoint) {
    engine::Object* camObj = child("Camera");
    auto* cam = camObj->addComponent<engine::Camera>();
    engine::Camera::setLastDrawn(cam);
    engine::Object* aviator = child("Aviator");
    aviator->transform().setPosition({0, 0, 50});  // straight ahead: the screen centre
    auto* f = child("Follower")->addComponent<SpeedFallowScript>();
    f->targetransform = &aviator->transform();
    GameManager::playerUIPosition = {0, 0, 10};
    frame(100'000);  // 0.1 s: t = 0.01
    EXPECT_EQ(f->currentPosition, engine::Vec3(810, 540, 0));
    EXPECT_NEAR(GameManager::playerUIPosition.x, 8.1f, 1e-3f);
    EXPECT_NEAR(GameManager::playerUIPosition.y, 5.4f, 1e-3f);
    EXPECT_NEAR(GameManager::playerUIPosition.z, 9.9f, 1e-4f) << "z eases towards 0";
    engine::Camera::setLastDrawn(nullptr);
}

}  // namespace
