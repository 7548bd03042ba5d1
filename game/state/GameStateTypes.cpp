/*
 * Registers the types in one call, starting with the game, service and scene flow types that the
 * state's own scenes also hold, then adding the countdown, the result table and the score row.
 */
#include "game/state/GameStateTypes.h"

#include "engine/core/Reflection.h"
#include "game/common/GameTypes.h"
#include "game/scenes/SceneTypes.h"
#include "game/services/ServiceTypes.h"
#include "game/state/GameScoreScript.h"
#include "game/state/HighScoerTable.h"
#include "game/state/TimeColculator.h"

void registerGameStateTypes() {
    registerGameTypes();
    // What the state's scenes hold beside its own: the ads object and the scene flow.
    registerServiceTypes();
    registerSceneFlowTypes();
    auto& types = engine::TypeRegistry::instance();
    // TimeUpData schedules its next call by this same string, so the two must change together.
    types.add<TimeColculator>("TimeColculator")
        .field("insertTime", &TimeColculator::insertTime)
        .method("InsertTime", &TimeColculator::InsertTime)
        .method("TimeUpData", &TimeColculator::TimeUpData);
    HighScoerTable::registerType();
    GameScoreScript::registerType();
}
