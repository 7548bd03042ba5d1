/*
 * Builds the pill on the display, then each frame asks the current ghost flyer whether it is
 * showing and how large the gap is. The component sits on the display and not on the pill, so
 * update keeps running while the pill is inactive and can switch it on again.
 */
#include "game/ui/GhostGapLabel.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "game/flight/GhostFlyer.h"
#include "game/ui/PageWidgets.h"

namespace {
const engine::Color kAhead{0.45f, 0.95f, 0.60f, 1.0f};
const engine::Color kBehind{1.0f, 0.62f, 0.35f, 1.0f};
}  // namespace

// The sign only picks the word: -12.3 gives "12 m BEHIND", while 0.4 rounds to 0 and gives
// "LEVEL".
std::string GhostGapLabel::textFor(float gap) {
    const long m = std::lround(std::abs(gap));
    if (m == 0) return "GHOST  LEVEL";
    return "GHOST  " + std::to_string(m) + " m " + (gap > 0 ? "AHEAD" : "BEHIND");
}

void GhostGapLabel::awake() {
    last = this;
    engine::Object* pill =
        pagewidgets::placedChild(object(), "Ghost pill", {1, 1}, {1, 1}, {-40, -180}, {390, 60});
    auto* back = pill->addComponent<engine::ui::Image>();
    back->color = engine::Color(0.05f, 0.07f, 0.11f, 0.72f);
    back->cornerRadius = 30;
    back->raycastTarget = false;
    text_ = pagewidgets::label(*pill, "Ghost gap", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                               {350, 60}, 32, kAhead, engine::ui::TextAlign::MiddleCenter);
    pill_ = pill;
    pill->setActive(false);
}

void GhostGapLabel::update() {
    engine::Object* pill = pill_.get();
    if (!pill) return;
    const GhostFlyer* g = GhostFlyer::current.get();
    const bool show = g && g->showing();
    if (pill->activeSelf() != show) pill->setActive(show);
    if (!show) return;
    if (engine::ui::Text* t = text_.get()) {
        t->setText(textFor(g->gap()));
        // Tested on the rounded gap to agree with the text: -0.4 reads LEVEL and keeps the ahead
        // colour.
        t->color = std::lround(g->gap()) < 0 ? kBehind : kAhead;
    }
}

bool GhostGapLabel::shown() const {
    return pill_ && pill_->activeSelf();
}

std::string GhostGapLabel::text() const {
    return text_ ? text_->text : std::string();
}
