#include "game/ui/GhostToggle.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/TrackStore.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageWidgets.h"

void GhostToggle::awake() {
    // In the left column of the page's controls, below the sensitivity slider.
    engine::Object* host = &object();
    if (engine::Transform* c = transform().find("Panel/Controls"))
        host = &c->object();
    else if (engine::Transform* p = transform().find("Panel"))
        host = &p->object();
    engine::Object* o = pagewidgets::placedChild(*host, "Ghost toggle", {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {-480, -285}, {500, 46});
    auto* t = o->addComponent<engine::ui::Toggle>();
    t->text = "GHOST OF YOUR BEST FLIGHT";
    t->fontSize = 26;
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
