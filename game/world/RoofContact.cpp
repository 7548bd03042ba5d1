/*
 * Ends the game once an uncrashed aviator's height plus reach meets the roof: under rock at 50,
 * that is from 48.8 up.
 */
#include "game/world/RoofContact.h"

#include "game/state/GameManager.h"
#include "game/world/HitChecker.h"
#include "game/world/TerrainSurface.h"

void RoofContact::fixedUpdate() {
    HitChecker* aviator = GameManager::hitChecker.get();
    if (!roof || !aviator || aviator->crashed()) return;
    const engine::Vec3 p = aviator->transform().position();
    float top = 0;
    if (roof->heightAt(p.x, p.z, top) && p.y + reach >= top) GameManager::instance().doGameOver();
}
