#include "game/ui/AbstractUIScript.h"

#include <cstdint>

#include "engine/core/Engine.h"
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
    // One tap can run several handlers in one frame (a toggle group switches one toggle off and
    // another on): it still makes one click, not a louder stack of them.
    static std::int64_t lastFrame = -1;
    const std::int64_t frame =
        engine::Engine::exists() ? engine::Engine::current().time().frameCount() : -2;
    if (frame == lastFrame) return;
    lastFrame = frame;
    if (SoundEffects* s = SoundEffects::instance.get()) SoundEffects::playSound(s->buttonClick2);
}

void AbstractUIScript::goBack() {
    if (PageEngineScript* e = pageEngine.get()) e->goBack();
}

void AbstractUIScript::onBackKey() {
    PageEngineScript* e = pageEngine.get();
    if (!e || e->homePage.get() == this) return;  // the first page is where back leads
    AbstractUIScript* back = e->lastPage.get();
    if (!back || back == this) back = e->homePage.get();
    if (!back || back == this) return;
    playClick();
    e->changeWhere([back](AbstractUIScript& p) { return &p == back; });
}

void AbstractUIScript::registerType() {
    engine::TypeRegistry::instance()
        .add<AbstractUIScript>("AbstractUIScript")
        .method("show", &AbstractUIScript::show)
        .method("hide", &AbstractUIScript::hide)
        .method("goBack", &AbstractUIScript::goBack);
}
