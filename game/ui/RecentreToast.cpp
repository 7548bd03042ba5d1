/*
 * Turns a rise in the flight's shared recentre count into a short countdown and shows the pill
 * while it runs. awake builds the pill hidden, and update compares the count with last frame's.
 */
#include "game/ui/RecentreToast.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/input/InputManager.h"
#include "game/ui/PageWidgets.h"

void RecentreToast::awake() {
    last = this;
    engine::Object* pill = pagewidgets::placedChild(object(), "Recentre toast", {0.5f, 1},
                                                    {0.5f, 1}, {0, -200}, {330, 64});
    auto* back = pill->addComponent<engine::ui::Image>();
    back->color = engine::Color(0.05f, 0.07f, 0.11f, 0.78f);
    back->cornerRadius = 32;
    back->raycastTarget = false;
    pagewidgets::label(*pill, "Recentre text", "RECENTRED", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                       {300, 64}, 32, engine::Color(0.45f, 0.95f, 0.60f, 1.0f),
                       engine::ui::TextAlign::MiddleCenter);
    pill_ = pill;
    pill->setActive(false);
    // Starting from the present count keeps recentres made before this display existed from
    // raising a toast.
    seen_ = InputManager::tiltRecentres;
}

void RecentreToast::update() {
    engine::Object* pill = pill_.get();
    if (!pill) return;
    const int count = InputManager::tiltRecentres;
    // A new flight starts its count again from 0: nothing to show for that.
    if (count > seen_) left_ = kShowSeconds;
    // Followed downwards too: after 3 falls to 0, the next recentre, 1, counts as a rise again.
    seen_ = count;
    if (left_ > 0) left_ -= engine().time().unscaledDeltaTime();
    const bool show = left_ > 0;
    // Switched only when the state changes, not each frame.
    if (pill->activeSelf() != show) pill->setActive(show);
}

bool RecentreToast::shown() const {
    return pill_ && pill_->activeSelf();
}
