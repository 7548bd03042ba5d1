/*
 * Flips a switch and keeps the toggles of a group in step. All changes asked for through the
 * setters or a click go through Toggle::set(), which consults the group, stores the flag and then
 * has the group turn the others off. Membership follows enabling: a toggle is in its group's list
 * only while registered_ is true, and a toggle outside the list obeys no group rule.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::onEnable() {
    if (group_ && !registered_) {
        group_->add(this);
        registered_ = true;
    }
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (group_ && registered_) group_->remove(this);
    registered_ = false;
}

void Toggle::setGroup(ToggleGroup* group) {
    if (group_ && registered_) group_->remove(this);
    registered_ = false;
    group_ = group;
    // A disabled toggle only remembers the group; onEnable() joins it later.
    if (group_ && isActiveAndEnabled()) {
        group_->add(this);
        registered_ = true;
        if (isOn_) group_->notifyToggleOn(this, true);
    }
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = registered_ ? group_.get() : nullptr;
    if (g && !on && !g->allowSwitchOff && isOn_) {
        // The group keeps one toggle on: this one stays unless another is on.
        const auto others = g->toggles();
        const bool otherOn = std::any_of(others.begin(), others.end(),
                                         [this](Toggle* t) { return t != this && t->isOn_; });
        if (!otherOn) return;
    }
    // The flag is stored before the group is told, and the others' events come before this
    // toggle's own, so its listeners already find the rest off.
    isOn_ = on;
    if (g && on) g->notifyToggleOn(this, notify);
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}
void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    setIsOn(!isOn_);
}

void Toggle::paint(Painter& painter, const Rect& r, float scale) {
    // The switch takes the rectangle's height; a caption fills the rest to the right.
    const float h = std::min(r.h, r.w);
    // A height of 40 in a wide rectangle gives a track 72 wide, a pad of 4 and a knob of 32, which
    // moves from offset 4 to offset 36.
    const float w = std::min(r.w, h * 1.8f);
    const Rect track{r.x, r.y + (r.h - h) * 0.5f, w, h};
    Color tc = isOn_ ? onColor : color;
    if (!interactable) tc = disabledColor;
    if (isPressed()) tc = Color(Vec3(tc) * 0.85f, tc.w);
    painter.rect(track, tc, h * 0.5f);
    const float pad = h * 0.1f, knob = h - 2 * pad;
    const float kx = isOn_ ? track.x + w - pad - knob : track.x + pad;
    painter.rect({kx, track.y + pad - 1.5f * scale, knob, knob}, theme::kShadow, knob * 0.5f);
    painter.rect({kx, track.y + pad, knob, knob}, knobColor, knob * 0.5f);
    if (!text.empty()) {
        Color c = textColor;
        if (!interactable) c.w *= 0.6f;
        const float gap = h * 0.35f;
        painter.text(text, {r.x + w + gap, r.y, std::max(0.0f, r.w - w - gap), r.h},
                     fontSize * scale, c, TextAlign::MiddleLeft);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : toggles_)
        if (h) out.push_back(h.get());
    return out;
}

void ToggleGroup::setAllTogglesOff() {
    const bool allow = allowSwitchOff;
    // Without this, set() would refuse to turn off the last toggle that is on.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->setIsOn(false);
    allowSwitchOff = allow;
}

void ToggleGroup::add(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), Handle<Toggle>(t)) == toggles_.end())
        toggles_.emplace_back(t);
}

void ToggleGroup::remove(Toggle* t) {
    // Handles whose toggle is gone are dropped on the same pass.
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.get() == t; });
}

void ToggleGroup::notifyToggleOn(Toggle* on, bool notify) {
    // toggles() returns a copy, so a listener that makes a toggle join or leave does not disturb
    // this loop.
    for (Toggle* t : toggles())
        if (t != on && t->isOn_) {
            // Written directly, because set() would apply the group rule again.
            t->isOn_ = false;
            if (notify) t->onValueChanged.invoke(false);
        }
}

}  // namespace engine::ui
