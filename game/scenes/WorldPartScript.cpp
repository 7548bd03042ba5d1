/*
 * Places and removes the content of one world part. The part registers with the streamer on start,
 * and currentPart is the record of whether content is placed, so repeated calls to load or unLoad
 * do nothing more.
 */
#include "game/scenes/WorldPartScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/scenes/WorldManagerScript.h"

void WorldPartScript::start() {
    if (WorldManagerScript* streamer = WorldManagerScript::instance()) streamer->addWorldPart(this);
}

void WorldPartScript::load() {
    if (currentPart) return;
    auto content = engine().resources().load<engine::JsonAsset>("WorldParts/worldPart" + name);
    if (!content) return;  // nothing placed; the next pass tries again
    engine::Object* copy = engine().instantiate(*content, &transform());
    if (!copy) return;
    copy->transform().setPositionAndRotation(transform().position(), transform().rotation());
    currentPart = &copy->transform();
}

void WorldPartScript::unLoad() {
    if (!currentPart) return;
    engine().destroy(&currentPart->object());
    // Cleared here so that a later load does not return early.
    currentPart.reset();
    engine().resources().releaseUnused();
}
