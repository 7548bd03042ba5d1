/*
 * Streams the world around a point: a pass loads the parts closer than distenc and unloads the
 * others. By default the point is the player, followed by an endless sequence; setFocus hands the
 * work to update, which follows the given transform instead. partsNear only counts, by the same
 * distance rule.
 */
#include "game/scenes/WorldManagerScript.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/scenes/WorldPartScript.h"

engine::Handle<WorldManagerScript> WorldManagerScript::instance_;

void WorldManagerScript::awake() {
    instance_ = this;
}

void WorldManagerScript::start() {
    startSequence(updateParts());
}

void WorldManagerScript::addWorldPart(WorldPartScript* worldPart) {
    worldParts.emplace_back(worldPart);
}

void WorldManagerScript::stream(engine::Vec3 around) {
    // The count is read again after each part: a part may register while the pass runs.
    for (std::size_t i = 0; i < worldParts.size(); ++i) {
        WorldPartScript* part = worldParts[i].get();
        if (!part) continue;
        // A part exactly distenc away counts as outside.
        if (glm::distance(around, part->transform().position()) < distenc)
            part->load();
        else
            part->unLoad();
    }
}

engine::Sequence WorldManagerScript::updateParts() {
    for (;;) {
        // Stands aside while a focus is set, so that passes around two different points do not
        // undo each other.
        if (Player && !focus_) stream(Player->transform().position());
        co_await engine::waitSeconds(1.0f);
    }
}

void WorldManagerScript::setFocus(engine::Transform* focus) {
    focus_ = focus;
    sinceFocusPass_ = 0;
    if (focus)
        stream(focus->position());
    else if (Player)
        stream(Player->transform().position());
}

void WorldManagerScript::update() {
    const engine::Transform* f = focus_.get();
    if (!f) return;
    // Unscaled time keeps the passes about a second apart even when game time is slowed or
    // stopped.
    sinceFocusPass_ += engine().time().unscaledDeltaTime();
    if (sinceFocusPass_ < 1.0f) return;
    sinceFocusPass_ = 0;
    stream(f->position());
}

WorldManagerScript::Near WorldManagerScript::partsNear(engine::Vec3 at) const {
    Near n;
    for (const auto& h : worldParts) {
        const WorldPartScript* part = h.get();
        if (!part || glm::distance(at, part->transform().position()) >= distenc) continue;
        ++n.parts;
        if (part->currentPart) ++n.loaded;
    }
    return n;
}
