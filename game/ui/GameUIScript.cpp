/*
 * Runs the in-flight display: each frame it looks for a pause press first, then copies the
 * manager's figures into whichever labels are bound and moves the speed label to the aviator's
 * screen point. Showing and hiding the page switch the time scale together with the sound loops,
 * so game time stands still while the page is hidden. The bonus flash is a sequence on that game
 * time, and bonusPending_ carries it over a spell when the page is inactive, after which onEnable
 * starts it again from the beginning.
 */
#include "game/ui/GameUIScript.h"

#include "game/ui/ComfortPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "engine/ui/RectTransform.h"
#include "game/input/KeyBindings.h"
#include "game/state/GameManager.h"
#include "game/ui/ComfortPanel.h"
#include "game/ui/GhostGapLabel.h"
#include "game/ui/RecentreToast.h"
#include "game/ui/SettingsPageScript.h"

// The value becomes an integer before it is printed, so -0.4 rounds to 0 and loses the minus sign
// a float could keep.
std::string GameUIScript::wholeNumber(float value) {
    const long long n = std::llround(value);
    return std::to_string(n == 0 ? 0 : n);
}

void GameUIScript::awake() {
    GameManager::gameUIScript = this;
    // hide may have left the scale at 0, and the flight would then start frozen.
    engine().time().setTimeScale(1);
    // Without a speed text the handle stays empty and update skips placing the marker.
    if (engine::ui::Text* s = speedText.get()) speedTransform = s->transform().parent();
    // The flight clock starts with the display, not with the jump.
    GameManager::instance().startTime = engine().time().time();
    if (engine::ui::Text* b = bonusScore.get()) b->setEnabled(false);
    // Both helpers are added only when absent, so an object that already carries one does not get
    // a second.
    if (!getComponent<GhostGapLabel>()) object().addComponent<GhostGapLabel>();
    if (!getComponent<RecentreToast>()) object().addComponent<RecentreToast>();
}

bool GameUIScript::pauseWanted() {
    using engine::Input;
    using engine::PadButton;
    const engine::Key key = KeyBindings::key(KeyAction::Pause);
    const bool byKey = Input::getKeyDown(key);
    const bool byPad =
        Input::getPadButtonDown(PadButton::Start) || Input::getPadButtonDown(PadButton::Back);
    if (!byKey && !byPad) return false;
    // This test comes before anything is consumed, so a press made while an ad takes input or a
    // panel is capturing keys is still there for them to read.
    if (engine::AdService::instance().takesInput() || PageEngineScript::keyCapture) return false;
    // All three are used up whichever one went down, so a key and a pad button pressed in the same
    // frame cannot act twice.
    Input::consumeKeyDown(key);
    Input::consumePadButtonDown(PadButton::Start);
    Input::consumePadButtonDown(PadButton::Back);
    return true;
}

void GameUIScript::update() {
    if (pauseWanted()) onSettings();
    GameManager& gm = GameManager::instance();
    if (engine::ui::Text* t = scoreText.get())
        t->setText(wholeNumber(GameManager::currentHeight) + "m");
    if (engine::ui::Text* t = distance.get()) t->setText(gm.getTotalDistance());
    if (engine::ui::Text* t = timerText.get()) t->setText(gm.getCurrentTimeText());
    if (engine::Transform* marker = speedTransform.get()) {
        const engine::Vec3 p = GameManager::playerUIPosition + offset;
        // The marker lives on a screen-space canvas: its position is in screen pixels.
        if (auto* rt = marker->object().getComponent<engine::ui::RectTransform>()) {
            // The label goes to the raw point first, because keepOffButtons measures its rectangle
            // where it stands.
            rt->setScreenPosition({p.x, p.y});
            keepOffButtons(*rt, {p.x, p.y});
        } else {
            marker->setPosition(p);
        }
    }
    if (engine::ui::Text* t = speedText.get())
        t->setText(wholeNumber(GameManager::currentSpeed) + "km/h ");
}

void GameUIScript::keepOffButtons(engine::ui::RectTransform& marker, engine::Vec2 at) {
    const engine::Object* buttons = uiControllerButtons.get();
    if (!buttons || !buttons->activeInHierarchy()) return;
    // Lift the label over every button it would cover; a lift can land it on the button above
    // (the left and right ones sit below UP), so look again until it is clear.
    constexpr float kGap = 8;  // pixels between the label and the button under it
    // Each pass measures the label afresh after the last lift; the limit of four ends the search
    // even if some button is still covered.
    for (int pass = 0; pass < 4; ++pass) {
        const engine::ui::Rect m = marker.screenRect();
        float lift = 0;
        for (engine::Transform* t : buttons->transform().children()) {
            if (!t->object().activeInHierarchy()) continue;
            const auto* rt = t->object().getComponent<engine::ui::RectTransform>();
            if (!rt) continue;
            const engine::ui::Rect b = rt->screenRect();
            // The comparisons are strict, so rectangles that merely touch along an edge do not
            // count as covering.
            const bool covers =
                m.x < b.x + b.w && b.x < m.x + m.w && m.y < b.y + b.h && b.y < m.y + m.h;
            // The largest lift wins, which clears every button covered in this pass. With the
            // label's bottom at 100 and a button from 80 to 140, the lift is 140 + 8 - 100 = 48,
            // putting the bottom at 148.
            if (covers) lift = std::max(lift, b.y + b.h + kGap - m.y);
        }
        if (lift <= 0) return;
        // Lifts add up in the local copy of the point, so a second pass goes on from the raised
        // position and the sideways position never changes.
        at.y += lift;
        marker.setScreenPosition(at);
    }
}

void GameUIScript::show() {
    AbstractUIScript::show();
    if (engine::AudioSource* s = clip.get()) s->play();
    if (engine::AudioSource* s = clip1.get()) s->play();
    engine().time().setTimeScale(1);
}

void GameUIScript::hide() {
    AbstractUIScript::hide();
    if (engine::AudioSource* s = clip.get()) s->pause();
    if (engine::AudioSource* s = clip1.get()) s->pause();
    engine().time().setTimeScale(0);
}

void GameUIScript::showUIButtons() {
    if (engine::Object* o = uiControllerButtons.get()) o->setActive(true);
}

void GameUIScript::hideUIButtons() {
    if (engine::Object* o = uiControllerButtons.get()) o->setActive(false);
}

// An active page starts the flash at once. An inactive one only gets its label prepared and the
// flag set, and onEnable runs the timed part later.
void GameUIScript::getBonus() {
    if (object().activeInHierarchy()) {
        startSequence(bonusDelay());
        return;
    }
    if (engine::ui::Text* b = bonusScore.get()) {
        b->setEnabled(true);
        b->setText("+" + std::to_string(temprorayBonus));
    }
    bonusPending_ = true;
}

void GameUIScript::onEnable() {
    ComfortPanel::applyHudSize(object());
    if (!bonusPending_) return;
    // Cleared before the sequence starts, so one pending flash runs once; onDisable sets it again
    // if this run is cut short too.
    bonusPending_ = false;
    startSequence(bonusDelay());
}

// The label's enabled state is the test: bonusDelay switches it off when its second is over, so a
// finished flash is not repeated.
void GameUIScript::onDisable() {
    // Hiding the page ends its sequences; a flash still showing gets its second after the pause.
    if (engine::ui::Text* b = bonusScore.get(); b && b->enabled()) bonusPending_ = true;
}

engine::Sequence GameUIScript::bonusDelay() {
    if (engine::ui::Text* b = bonusScore.get()) {
        b->setEnabled(true);
        b->setText("+" + std::to_string(temprorayBonus));
    }
    co_await engine::waitSeconds(1.0f);
    // The handle is read again after the wait, since the label may have gone in the meantime.
    if (engine::ui::Text* b = bonusScore.get()) b->setEnabled(false);
}

void GameUIScript::onSettings() {
    playClick();
    changePage<SettingsPageScript>();
}

// speedTransform is left out of the bound fields because awake derives it from speedText.
void GameUIScript::registerType() {
    engine::TypeRegistry::instance()
        .add<GameUIScript, AbstractUIScript>("GameUIScript")
        .field("uiControllerButtons", &GameUIScript::uiControllerButtons)
        .field("scoreText", &GameUIScript::scoreText)
        .field("speedText", &GameUIScript::speedText)
        .field("offset", &GameUIScript::offset)
        .field("timerText", &GameUIScript::timerText)
        .field("distance", &GameUIScript::distance)
        .field("bonusScore", &GameUIScript::bonusScore)
        .field("clip", &GameUIScript::clip)
        .field("clip1", &GameUIScript::clip1)
        .field("temprorayBonus", &GameUIScript::temprorayBonus)
        .method("showUIButtons", &GameUIScript::showUIButtons)
        .method("hideUIButtons", &GameUIScript::hideUIButtons)
        .method("getBonus", &GameUIScript::getBonus)
        .method("onSettings", &GameUIScript::onSettings);
}
