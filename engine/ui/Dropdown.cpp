/*
 * Runs a drop-down as two pieces of state, the selected index and whether the list is open. A
 * click opens the list, or closes it and selects the row under the pointer, which may raise the
 * change event. The list's rectangle is worked out from the box on demand and shared by drawing
 * and hit testing, so the two agree on where each row lies.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine::ui {

// With no options the index rests at 0, which names no entry; selectedOption() therefore checks
// the range again and returns nullptr.
int Dropdown::clampIndex(int i) const {
    if (options.empty()) return 0;
    return std::clamp(i, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int index) {
    const int c = clampIndex(index);
    if (c == value_) return;
    // Stored before the event is raised, so a listener that reads value() sees the new index.
    value_ = c;
    onValueChanged.invoke(value_);
}

void Dropdown::setValueWithoutNotify(int index) {
    value_ = clampIndex(index);
}

void Dropdown::setOptions(std::vector<std::string> list) {
    options = std::move(list);
    value_ = clampIndex(value_);
}

const std::string* Dropdown::selectedOption() const {
    if (value_ < 0 || value_ >= static_cast<int>(options.size())) return nullptr;
    return &options[static_cast<std::size_t>(value_)];
}

void Dropdown::awake() {
    value_ = clampIndex(value_);
}

// Closes the list too, so the control does not come back with it open when enabled again.
void Dropdown::onDisable() {
    Selectable::onDisable();
    expanded_ = false;
}

void Dropdown::show() {
    if (interactable && !options.empty()) expanded_ = true;
}

// Passing nullptr closes every open list. No change event is raised, since the selection stays as
// it was.
bool Dropdown::closeAllExcept(const Dropdown* keep) {
    if (!Engine::exists()) return false;
    bool closed = false;
    for (Dropdown* d : Engine::current().findAll<Dropdown>())
        if (d != keep && d->expanded_) {
            d->expanded_ = false;
            closed = true;
        }
    return closed;
}

// Y grows upwards and each row is as tall as the box. A box at y 100, 40 high, with two options
// puts the list at y 20; with five options it would start at -100, so it goes above the box at y
// 140.
Rect Dropdown::listRect() const {
    const Rect box = screenRect();
    const float rowH = box.h;
    const float h = rowH * static_cast<float>(options.size());
    const float below = box.y - h;
    return {box.x, below >= 0 ? below : box.y + box.h, box.w, h};
}

int Dropdown::optionAt(Vec2 p) const {
    if (!expanded_) return -1;
    const Rect l = listRect();
    if (!l.contains(p) || options.empty()) return -1;
    const float rowH = l.h / static_cast<float>(options.size());
    // Rows count down from the top edge. In a list at y 20 with two 40-pixel rows, y 70 gives 30 /
    // 40, so row 0; the bottom edge y 20 gives exactly 2, which the clamp below brings back to row
    // 1.
    const int fromTop = static_cast<int>(std::floor((l.y + l.h - p.y) / rowH));
    return std::clamp(fromTop, 0, static_cast<int>(options.size()) - 1);
}

bool Dropdown::overlayContains(Vec2 p) const {
    return expanded_ && listRect().contains(p);
}

void Dropdown::onPointerClick(const PointerEventData& e) {
    if (!interactable || !isActiveAndEnabled()) return;
    if (expanded_) {
        // The row must be read before the list is closed, because optionAt() returns -1 once
        // expanded_ is false. A click on the box itself also gives -1 and just closes the list.
        const int i = optionAt(e.position);
        expanded_ = false;
        if (i >= 0) setValue(i);
        return;
    }
    show();
}

void Dropdown::paint(Painter& painter, const Rect& r, float scale) {
    const float radius = cornerRadius * scale;
    painter.rect({r.x, r.y - 3.0f * scale, r.w, r.h}, theme::kShadow, radius);
    painter.rect(r, stateColor(), radius);
    Color tc = textColor;
    if (!interactable) tc.w *= 0.6f;
    const float pad = r.h * 0.35f;
    const std::string* caption = selectedOption();
    // Leaves room for the chevron: a box 40 high has padding 14 and gives up another 24 on the
    // right, so the caption is 52 narrower than the box.
    const Rect textRect{r.x + pad, r.y, r.w - pad * 2 - r.h * 0.6f, r.h};
    if (caption) painter.text(*caption, textRect, fontSize * scale, tc, TextAlign::MiddleLeft);
    // The chevron: a small triangle of stacked bars, pointing down (up while open).
    const float cw = r.h * 0.32f, ch = cw * 0.55f;
    const float cx = r.x + r.w - pad - cw * 0.5f, cy = r.center().y;
    const int bars = 6;
    const Color cc = interactable ? theme::kAccent : tc;
    for (int i = 0; i < bars; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / bars;  // 0 at the wide end
        const float bw = cw * (1 - t) + scale;
        const float bh = ch / bars;
        const float y = expanded_ ? cy - ch * 0.5f + bh * static_cast<float>(i)
                                  : cy + ch * 0.5f - bh * static_cast<float>(i + 1);
        // The extra half pixel of height makes neighbouring bars overlap, so no seams show between
        // them.
        painter.rect({cx - bw * 0.5f, y, bw, bh + 0.5f}, cc);
    }
}

void Dropdown::paintOverlay(Painter& painter, float scale) {
    const Rect l = listRect();
    const float radius = cornerRadius * scale;
    painter.rect({l.x, l.y - 6.0f * scale, l.w, l.h}, theme::kShadow, radius);
    // The negative inset grows the rectangle by two scaled units, leaving a border around the list
    // drawn over it.
    painter.rect(l.inset(-2.0f * scale), theme::kPanelLight, radius + 2.0f * scale);
    painter.rect(l, listColor, radius);
    const float rowH = l.h / static_cast<float>(options.size());
    const float pad = rowH * 0.35f;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Option 0 is the top row, matching optionAt(): in a list at y 20 and 80 high, two options
        // start at y 60 and y 20.
        const Rect row{l.x, l.y + l.h - rowH * static_cast<float>(i + 1), l.w, rowH};
        if (static_cast<int>(i) == value_)
            painter.rect(row.inset(4.0f * scale), selectedColor, radius * 0.7f);
        painter.text(options[i], {row.x + pad, row.y, row.w - 2 * pad, row.h}, fontSize * scale,
                     textColor, TextAlign::MiddleLeft, false, static_cast<int>(i) == value_);
    }
}

}  // namespace engine::ui
