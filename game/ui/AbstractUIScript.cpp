#include "game/ui/AbstractUIScript.h"

#include "engine/core/Reflection.h"
#include "game/ui/SoundEffects.h"

bool AbstractUIScript::isVisible() const {
    return object().activeSelf();
}

void AbstractUIScript::show() {
    if (!object().activeSelf()) object().setActive(true);
}

void AbstractUIScript::hide() {
    if (object().activeSelf()) object().setActive(false);
}

void AbstractUIScript::playClick() {
    if (SoundEffects* s = SoundEffects::instance.get()) SoundEffects::playSound(s->buttonClick2);
}

void AbstractUIScript::goBack() {
    if (PageEngineScript* e = pageEngine.get()) e->goBack();
}

void AbstractUIScript::registerType() {
    engine::TypeRegistry::instance()
        .add<AbstractUIScript>("AbstractUIScript")
        .method("show", &AbstractUIScript::show)
        .method("hide", &AbstractUIScript::hide)
        .method("goBack", &AbstractUIScript::goBack);
}
