/*
 * Builds an overlay panel once in awake and then runs it as a two-button question about the
 * neutral hold. While the panel is active, update redraws the gauge dot and the reading from
 * InputManager's tilt. Each button stores its answer through tilt, marks the question as answered,
 * hands the neutral to InputManager and closes the panel. The handles filled in awake are checked
 * at each later use, so a missing part is passed over.
 */
#include "game/ui/TiltCalibration.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Reflection.h"
#include "engine/ui/Theme.h"
#include "game/input/InputManager.h"
#include "game/settings/TiltSettings.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageLayout.h"
#include "game/ui/PanelParts.h"
#include "game/ui/TiltPanel.h"

namespace {

namespace theme = engine::ui::theme;

constexpr float kGauge = 300;         // the gauge's side, canvas units
constexpr float kGaugeReach = 0.75f;  // g from the standard hold to the gauge's edge

}  // namespace

void TiltCalibration::awake() {
    engine::Object* host = &object();
    // The overlay goes under the child named "Panel" when there is one, otherwise directly under
    // this object.
    if (engine::Transform* p = transform().find("Panel")) host = &p->object();
    engine::Object* panel = panel::overlay(*host, "Tilt calibration");
    panel_ = panel;
    panel::label(*panel, "Title", "HOLD THE PHONE AS YOU LIKE TO FLY", {0, -100}, {1400, 100}, 60,
                 theme::kText, engine::ui::TextAlign::MiddleCenter);
    panel::label(*panel, "Help",
                 "Then tap SET: that hold flies straight, and tilting away from it steers.",
                 {0, -190}, {1400, 60}, 34, panel::kCaption, engine::ui::TextAlign::MiddleCenter);

    // The gauge: the cross is the standard hold, the dot is the phone now.
    engine::Object* gauge = pagewidgets::child(*panel, "Tilt gauge");
    pagewidgets::place(*gauge, {0.5f, 1}, {0.5f, 1}, {0, -250}, {kGauge, kGauge});
    gauge->addComponent<LayoutFigure>();
    auto* back = gauge->addComponent<engine::ui::Image>();
    back->color = engine::Color(0.165f, 0.204f, 0.275f, 1.0f);
    back->cornerRadius = 24;
    // Two thin bars, 260 x 4 and 4 x 260 units, cross at the gauge's centre and stop 20 units
    // short of its edges.
    for (engine::Vec2 size : {engine::Vec2(kGauge - 40, 4), engine::Vec2(4, kGauge - 40)}) {
        engine::Object* line = pagewidgets::child(*gauge, "Gauge line");
        pagewidgets::place(*line, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        line->addComponent<engine::ui::Image>()->color = engine::Color(0.36f, 0.41f, 0.50f, 1.0f);
    }
    engine::Object* dot = pagewidgets::child(*gauge, "Gauge dot");
    dot_ = pagewidgets::place(*dot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
    auto* d = dot->addComponent<engine::ui::Image>();
    d->color = theme::kAccent;
    // Half of the dot's 44 units, which makes the square a circle. showReading subtracts the same
    // 22 from the dot's travel, so a new dot size has to be changed in both places.
    d->cornerRadius = 22;
    reading_ = panel::label(*panel, "Reading", "", {0, -590}, {1000, 50}, 30, panel::kCaption,
                            engine::ui::TextAlign::MiddleCenter);

    // The listeners hold a handle and not a bare pointer, so a click that arrives after this
    // component is gone does nothing.
    const engine::Handle<TiltCalibration> self(this);
    auto* setButton =
        pagewidgets::button(*panel, "SET", {0.5f, 0}, {1, 0}, {-20, 50}, {400, 110}, true);
    setButton->fontSize = 44;
    setButton->onClick.addListener([self] {
        if (TiltCalibration* c = self.get()) c->set();
    });
    auto* keep = pagewidgets::button(*panel, "KEEP STANDARD", {0.5f, 0}, {0, 0}, {20, 50},
                                     {400, 110}, false);
    keep->fontSize = 40;
    keep->onClick.addListener([self] {
        if (TiltCalibration* c = self.get()) c->keepStandard();
    });
}

void TiltCalibration::offer() {
    // Only set and keepStandard mark the question as seen. After reset, which just closes the
    // panel, it is offered again.
    if (!tilt::calibrationSeen()) open();
}

void TiltCalibration::open() {
    // Fills in the current tilt before the panel appears, so it does not open on an empty or old
    // reading.
    showReading();
    if (engine::Object* p = panel_.get()) p->setActive(true);
}

void TiltCalibration::close() {
    if (engine::Object* p = panel_.get()) p->setActive(false);
    // The tilt panel underneath shows the neutral just chosen.
    if (TiltPanel* t = getComponent<TiltPanel>(); t && t->isOpen()) t->refresh();
}

void TiltCalibration::reset() {
    close();
}

bool TiltCalibration::isOpen() const {
    const engine::Object* p = panel_.get();
    return p && p->activeSelf();
}

void TiltCalibration::set() {
    AbstractUIScript::playClick();
    const engine::Vec2 hold = InputManager::readTilt();
    tilt::setNeutral(hold);
    tilt::setCalibrationSeen();
    // Passes on the neutral read back from tilt, so the running input uses the same value as the
    // settings.
    InputManager::setTiltNeutral(tilt::neutral());
    // Comes last because close refreshes an open TiltPanel, which by then must find the new
    // neutral.
    close();
}

void TiltCalibration::keepStandard() {
    AbstractUIScript::playClick();
    // Drops the stored neutral instead of saving a standard one, and gives InputManager the
    // constant directly so the change applies at once.
    tilt::clearNeutral();
    tilt::setCalibrationSeen();
    InputManager::setTiltNeutral(tilt::kStandardNeutral);
    close();
}

void TiltCalibration::update() {
    if (isOpen()) showReading();
}

void TiltCalibration::showReading() {
    const engine::Vec2 g = InputManager::readTilt();
    // Measured from the standard hold even when the player has a neutral of their own, so the
    // centre of the cross keeps its meaning.
    const engine::Vec2 off = g - tilt::kStandardNeutral;
    // The dot's centre travels 150 - 22 = 128 units, which leaves its rim touching the gauge's
    // edge at full reach. An offset of 0.375 g is half of kGaugeReach and moves it 64 units;
    // beyond 0.75 g it stays at the edge while the text still gives the true figure.
    const float half = kGauge * 0.5f - 22;
    // Tipping the top of the phone away (y up) moves the dot up, rolling right moves it right.
    if (engine::ui::RectTransform* r = dot_.get())
        r->anchoredPosition = {std::clamp(off.x / kGaugeReach, -1.0f, 1.0f) * half,
                               std::clamp(off.y / kGaugeReach, -1.0f, 1.0f) * half};
    char buf[96];
    // The standard hold is written out in the text, so a change of kStandardNeutral has to be
    // repeated here.
    std::snprintf(buf, sizeof buf, "now: sideways %+.2f g, forward %+.2f g (standard 0.00, -0.75)",
                  static_cast<double>(g.x), static_cast<double>(g.y));
    if (engine::ui::Text* t = reading_.get()) t->setText(buf);
}

nlohmann::json TiltCalibration::report() const {
    nlohmann::json r = {{"open", isOpen()}};
    // The key is left out when the label does not exist. While the panel is closed, the text is
    // the last one drawn, not the present tilt.
    if (const engine::ui::Text* t = reading_.get()) r["reading"] = t->text;
    return r;
}

void TiltCalibration::registerType() {
    engine::TypeRegistry::instance().add<TiltCalibration>("TiltCalibration");
}
