/*
 * Routes physics events to score or crash handling: a trigger entry goes by triggerType, and both
 * outcomes are carried out through GameManager's shared state.
 */
#include "game/world/TriggerInput.h"

#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"
#include "game/world/HitChecker.h"
#include "game/world/TargetChecker.h"

void TriggerInput::onTriggerEnter(engine::Collider&) {
    if (triggerType == TriggerType::ExtremeBounsChecker)
        ExtremeChecker();
    else
        groundChecker();
}

void TriggerInput::onCollisionEnter(const engine::Collision&) {
    groundChecker();
}

void TriggerInput::ExtremeChecker() {
    // The comparison is strict, so entering at exactly 100 earns nothing.
    if (GameManager::currentSpeed > 100) {
        GameManager::totalScore += 20;
        GameManager::instance().bonusScore();
    }
}

void TriggerInput::groundChecker() {
    if (GameManager::hitChecker) GameManager::instance().doGameOver();
}
