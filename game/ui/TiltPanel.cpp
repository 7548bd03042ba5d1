/*
 * Builds the tilt settings page in code and keeps its controls in step with the stored tilt
 * settings. awake() creates the controls and keeps handles to those that change later; their
 * listeners write straight to the settings, so closing the panel has nothing to save. refresh()
 * carries values the other way, from the settings to the controls, and runs whenever the panel
 * opens or is reset. addRecentreButton() has an effect only after awake(), which creates the
 * button it reveals.
 */
#include "game/ui/TiltPanel.h"

#include <cstdio>

#include "engine/core/Reflection.h"
#include "engine/ui/Theme.h"
#include "game/input/InputManager.h"
#include "game/settings/GameSettings.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PanelParts.h"
#include "game/ui/TiltCalibration.h"

namespace {

namespace theme = engine::ui::theme;

// Prefers a child called "Panel" as parent for the controls and falls back to the component's own
// object.
engine::Object& hostOf(engine::Component& c) {
    if (engine::Transform* p = c.transform().find("Panel")) return p->object();
    return c.object();
}

// The first-tilt choice wins over a stored calibration, so that is tested first. A calibrated
// neutral of (0.1, -0.25) reads "(+0.10, -0.25)", the sign being printed for positive values too.
std::string neutralText() {
    if (tilt::neutralFromFirstTilt()) return "NEUTRAL: EACH FLIGHT'S FIRST TILT";
    if (!tilt::neutralCalibrated()) return "NEUTRAL: STANDARD HOLD";
    char buf[80];
    const engine::Vec2 n = tilt::neutral();
    std::snprintf(buf, sizeof buf, "NEUTRAL: YOUR HOLD (%+.2f, %+.2f)", static_cast<double>(n.x),
                  static_cast<double>(n.y));
    return buf;
}

}  // namespace

void TiltPanel::awake() {
    engine::Object& host = hostOf(*this);
    // The listeners capture this handle instead of a raw pointer and test get() before they touch
    // the panel.
    const engine::Handle<TiltPanel> self(this);
    openButton_ = pagewidgets::button(host, "TILT", {1, 1}, {1, 1}, {-300, -50}, {160, 80}, false);
    openButton_->onClick.addListener([self] {
        if (TiltPanel* t = self.get()) t->open();
    });

    // RECENTRE beside PHOTO, top left; only the pause page shows it (addRecentreButton).
    recentre_ = pagewidgets::button(host, "RECENTRE", {0, 1}, {0, 1}, {300, -50}, {280, 80}, false);
    recentre_->onClick.addListener([self] {
        if (TiltPanel* t = self.get()) t->recentre();
    });
    recentre_->object().setActive(false);

    engine::Object* p = panel::overlay(host, "Tilt panel");
    panel_ = p;
    panel::label(*p, "Title", "TILT", {0, -90}, {1000, 100}, 72, theme::kText,
                 engine::ui::TextAlign::MiddleCenter);

    // Rows step down from the top edge: -215, -327, -439 and so on. The toggle and the neutral
    // line take the next two rows, so they move down if a setting is added.
    constexpr float kTop = -215, kRow = 112;
    for (int i = 0; i < tilt::kCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const tilt::Setting s = tilt::kAll[at];
        const tilt::Spec& sp = tilt::spec(s);
        const float y = kTop - kRow * static_cast<float>(i);
        panel::label(*p, std::string(sp.label) + " caption", sp.label, {-330, y}, {620, 50}, 34,
                     panel::kCaption, engine::ui::TextAlign::MiddleLeft);
        // Shares the caption's box, aligned to the other side. It stays empty until the refresh()
        // at the end of awake().
        values_[at] = panel::label(*p, std::string(sp.label) + " value", "", {-330, y}, {620, 50},
                                   34, theme::kAccent, engine::ui::TextAlign::MiddleRight);
        engine::Object* so = pagewidgets::child(*p, std::string(sp.label) + " slider");
        pagewidgets::place(*so, {0.5f, 1}, {0.5f, 0.5f}, {360, y}, {640, 60});
        auto* slider = so->addComponent<engine::ui::Slider>();
        slider->raycastTarget = true;
        slider->setMinValue(sp.min);
        slider->setMaxValue(sp.max);
        slider->setValueWithoutNotify(tilt::get(s));
        // The setting is stored even if the panel is gone; only the label needs it. The label text
        // comes from tilt::get, not v, so it shows the value actually held.
        slider->onValueChanged.addListener([self, s, at](float v) {
            tilt::set(s, v);
            if (TiltPanel* t = self.get())
                if (engine::ui::Text* text = t->values_[at].get())
                    text->setText(tilt::text(s, tilt::get(s)));
        });
        sliders_[at] = slider;
    }

    const float toggleY = kTop - kRow * tilt::kCount;
    engine::Object* to = pagewidgets::child(*p, "First tilt toggle");
    pagewidgets::place(*to, {0.5f, 1}, {0.5f, 0.5f}, {0, toggleY}, {1300, 60});
    auto* toggle = to->addComponent<engine::ui::Toggle>();
    toggle->text = "EACH FLIGHT'S FIRST TILT IS ITS NEUTRAL";
    toggle->fontSize = 34;
    toggle->onValueChanged.addListener([self](bool on) {
        AbstractUIScript::playClick();
        tilt::setNeutralFromFirstTilt(on);
        // The neutral line depends on this choice, so it has to be rewritten too.
        if (TiltPanel* t = self.get()) t->refresh();
    });
    firstTilt_ = toggle;

    const float neutralY = toggleY - kRow;
    neutral_ = panel::label(*p, "Neutral", "", {-200, neutralY}, {900, 50}, 34, panel::kCaption,
                            engine::ui::TextAlign::MiddleLeft);
    pagewidgets::button(*p, "CALIBRATE", {0.5f, 1}, {0.5f, 0.5f}, {500, neutralY}, {300, 80}, false)
        ->onClick.addListener([self] {
            AbstractUIScript::playClick();
            // Looked up at the click; without a calibration component on this object only the
            // click sounds.
            if (TiltPanel* t = self.get())
                if (TiltCalibration* c = t->calibration()) c->open();
        });

    auto* done = pagewidgets::button(*p, "DONE", {0.5f, 0}, {0.5f, 0}, {0, 50}, {400, 110}, true);
    done->fontSize = 44;
    done->onClick.addListener([self] {
        if (TiltPanel* t = self.get()) t->close();
    });
    refresh();
}

TiltCalibration* TiltPanel::calibration() const {
    return getComponent<TiltCalibration>();
}

void TiltPanel::addRecentreButton() {
    if (engine::ui::Button* b = recentre_.get()) b->object().setActive(true);
    refresh();
}

// With another control type this returns before the sound. The "RECENTRED" caption stays until the
// next refresh().
void TiltPanel::recentre() {
    if (GameSettings::instance().controlType() != ControlType::Gyroscope) return;
    AbstractUIScript::playClick();
    InputManager::recentreTilt();
    if (engine::ui::Button* b = recentre_.get()) b->text = "RECENTRED";
}

// Values are set without notifying: the toggle's listener plays a click and calls refresh() again,
// and the sliders' listeners would write the settings back.
void TiltPanel::refresh() {
    for (int i = 0; i < tilt::kCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const tilt::Setting s = tilt::kAll[at];
        const float v = tilt::get(s);
        if (engine::ui::Slider* sl = sliders_[at].get()) sl->setValueWithoutNotify(v);
        if (engine::ui::Text* t = values_[at].get()) t->setText(tilt::text(s, v));
    }
    if (engine::ui::Toggle* t = firstTilt_.get())
        t->setIsOnWithoutNotify(tilt::neutralFromFirstTilt());
    if (engine::ui::Text* t = neutral_.get()) t->setText(neutralText());
    // Recentring means something only while tilt steers.
    if (engine::ui::Button* b = recentre_.get()) {
        b->interactable = GameSettings::instance().controlType() == ControlType::Gyroscope;
        b->text = "RECENTRE";
    }
}

void TiltPanel::open() {
    AbstractUIScript::playClick();
    refresh();
    if (engine::Object* p = panel_.get()) p->setActive(true);
}

void TiltPanel::close() {
    AbstractUIScript::playClick();
    if (engine::Object* p = panel_.get()) p->setActive(false);
}

// Also turns a "RECENTRED" caption back to "RECENTRE", through refresh().
void TiltPanel::reset() {
    refresh();
    if (engine::Object* p = panel_.get()) p->setActive(false);
}

bool TiltPanel::isOpen() const {
    const engine::Object* p = panel_.get();
    return p && p->activeSelf();
}

// Indexes by the enum's value, while awake() fills the array by position in tilt::kAll, so the two
// orders must agree.
engine::ui::Slider* TiltPanel::slider(tilt::Setting s) const {
    return sliders_[static_cast<std::size_t>(s)].get();
}

// Reads the texts on display rather than the settings. The recentre entries appear only while that
// button is active.
nlohmann::json TiltPanel::report() const {
    nlohmann::json r = {{"open", isOpen()}};
    if (const engine::ui::Text* t = neutral_.get()) r["neutral"] = t->text;
    if (const engine::ui::Button* b = recentre_.get(); b && b->object().activeSelf()) {
        r["recentre"] = b->text;
        r["recentreOffered"] = b->interactable;
    }
    // Setting labels serve as keys beside "open" and "neutral", so a label equal to another key
    // would overwrite its entry.
    for (int i = 0; i < tilt::kCount; ++i)
        if (const engine::ui::Text* t = values_[static_cast<std::size_t>(i)].get())
            r[tilt::spec(tilt::kAll[static_cast<std::size_t>(i)]).label] = t->text;
    return r;
}

void TiltPanel::registerType() {
    engine::TypeRegistry::instance().add<TiltPanel>("TiltPanel");
}
