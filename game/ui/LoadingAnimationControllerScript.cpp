/*
 * Sets the named clip's playback speed and then plays it, once, when the component starts.
 */
#include "game/ui/LoadingAnimationControllerScript.h"

#include "engine/core/Reflection.h"

void LoadingAnimationControllerScript::start() {
    // Without a clip player there is nothing to start, so an empty handle ends the method before
    // either call.
    engine::Animation* a = animation.get();
    if (!a) return;
    a->setSpeed(animationName, animationSpeed);
    a->play(animationName);
}

void LoadingAnimationControllerScript::registerType() {
    engine::TypeRegistry::instance()
        .add<LoadingAnimationControllerScript>("LoadingAnimationControllerScript")
        .field("animation", &LoadingAnimationControllerScript::animation)
        .field("animationName", &LoadingAnimationControllerScript::animationName)
        .field("animationSpeed", &LoadingAnimationControllerScript::animationSpeed);
}
