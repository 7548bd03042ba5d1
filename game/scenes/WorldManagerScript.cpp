#include "game/scenes/WorldManagerScript.h"

#include <glm/geometric.hpp>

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

engine::Sequence WorldManagerScript::updateParts() {
    for (;;) {
        // The count is read again after each part: a part may register while the pass runs.
        for (std::size_t i = 0; i < worldParts.size(); ++i) {
            WorldPartScript* part = worldParts[i].get();
            if (!part || !Player) continue;
            const float d =
                glm::distance(Player->transform().position(), part->transform().position());
            if (d < distenc)
                part->load();
            else
                part->unLoad();
        }
        co_await engine::waitSeconds(1.0f);
    }
}
