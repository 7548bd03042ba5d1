#include "game/ui/GhostToggle.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/TrackStore.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageWidgets.h"

void GhostToggle::awake() {
    // In the left column of the page's controls, below the sensitivity slider, as big as the
    // page's other switches (a finger's size on a phone) and clear of the page's bottom buttons.
    engine::Object* host = &object();
    if (engine::Transform* c = transform().find("Panel/Controls"))
        host = &c->object();
    else if (engine::Transform* p = transform().find("Panel"))
        host = &p->object();
    engine::Object* o = pagewidgets::placedChild(*host, "Ghost toggle", {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {-450, -265}, {560, 50});
    auto* t = o->addComponent<engine::ui::Toggle>();
    t->text = "GHOST OF YOUR BEST FLIGHT";
    t->fontSize = 30;
    t->setIsOnWithoutNotify(trackstore::ghostEnabled());
    t->onValueChanged.addListener([](bool on) {
        AbstractUIScript::playClick();
        trackstore::setGhostEnabled(on);
    });
    toggle_ = t;
}

void GhostToggle::refresh() {
    if (engine::ui::Toggle* t = toggle_.get()) t->setIsOnWithoutNotify(trackstore::ghostEnabled());
}
