/*
 * Flies the aviator by overriding the two steering axes, so the flight code receives its commands
 * as if they were a player's input. Each update estimates the velocity from the change in
 * position, sets the dive from the highest ground ahead, and picks a turn towards a bonus zone or
 * the lower side of the valley. It also ends a demo run some time after a crash.
 */
#include "game/flight/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/flight/AviatorManager.h"
#include "game/state/GameManager.h"
#include "game/world/HitChecker.h"
#include "game/world/TerrainSurface.h"
#include "game/world/WorldBuilder.h"

// Releases both axes; otherwise the last commands would go on standing in for the player's input.
void Autopilot::onDisable() {
    engine::Input::clearOverrideAxis("Vertical");
    engine::Input::clearOverrideAxis("Horizontal");
}

void Autopilot::update() {
    // A demo run with no limit of its own ends a few seconds after the end-of-flight page.
    if (HitChecker* crash = GameManager::hitChecker.get(); crash && crash->crashed()) {
        // Keeps the time of the first frame after the crash; a negative value means no crash.
        // Unscaled time lets the wait run on while the game is paused.
        if (crashedAt_ < 0) crashedAt_ = engine().time().unscaledTime();
        engine::Application* app = engine::Application::current();
        if (app && quitAfterFlight && app->options().frames == 0 && app->options().seconds == 0 &&
            engine().time().unscaledTime() - crashedAt_ > 8.0f)
            app->requestQuit();
    } else {
        crashedAt_ = -1;
    }
    AviatorManager* pilot = GameManager::instance().aviatorManager.get();
    const TerrainSurface* ground = TerrainSurface::current();
    const float dt = engine().time().deltaTime();
    if (!pilot || !ground || dt <= 0) {
        // Forgets the last position, so that the next velocity is not measured across the gap.
        hasLast_ = false;
        return;
    }
    const engine::Transform& body = pilot->transform();
    const engine::Vec3 p = body.position();
    // Without an earlier position, a speed of 50 units per second along the body's nose is
    // assumed.
    engine::Vec3 velocity = hasLast_ ? (p - lastPosition_) / dt : body.forward() * 50.0f;
    lastPosition_ = p;
    hasLast_ = true;
    engine::Vec3 flat{velocity.x, 0, velocity.z};
    if (glm::length(flat) < 1.0f) flat = engine::Vec3(body.forward().x, 0, body.forward().z);
    const engine::Vec3 dir =
        glm::length(flat) > 1e-4f ? glm::normalize(flat) : engine::axis::forward;
    // The floor of 20 keeps the samples ahead spread out even when the aviator drops almost
    // vertically.
    const float speed = std::max(glm::length(flat), 20.0f);

    // Height: the highest ground over the next seconds of flight decides.
    float highest = -1e9f;
    for (float t = 0.25f; t <= lookAhead; t += 0.25f) {
        float h = 0;
        const engine::Vec3 q = p + dir * (speed * t);
        // Ground further off counts as lower, by 2 units per second of flight: a ridge of height
        // 400 three seconds away counts as 394. Spots without terrain are skipped.
        if (ground->heightAt(q.x, q.z, h)) highest = std::max(highest, h - 2.0f * t);
    }
    float here = 0;
    ground->heightAt(p.x, p.z, here);
    highest = std::max(highest, here);
    const float error = (p.y - highest) - clearance;  // > 0: too high, dive
    const float sink = velocity.y;                    // < 0 going down
    // The sink term damps the dive: falling at 30 units per second takes 0.3 off the command.
    float vertical = std::clamp(error * gain + sink * 0.01f, -1.0f, 1.0f);

    // Direction: the next bonus zone ahead, else the lower side of the valley.
    const engine::Vec3 right = glm::normalize(glm::cross(engine::axis::up, dir));
    float want = 0;
    bool zone = false;
    if (const WorldBuilder* w = WorldBuilder::current()) {
        float best = zoneReach;
        for (const auto& z : w->plan().zones) {
            const engine::Vec3 to = z.center - p;
            const float ahead = glm::dot(to, dir);
            // Drops zones behind or less than 80 units ahead, and those further than the nearest
            // one accepted so far.
            if (ahead < 80 || glm::length(to) > best) continue;
            const float side = glm::dot(to, right) / std::max(ahead, 1.0f);
            if (std::abs(side) > 1.0f) continue;  // more than 45° off: not worth the turn
            best = glm::length(to);
            // A zone 120 units ahead and 30 to the right gives 0.25 * 3 = 0.75; from a third of
            // the distance ahead, the turn is full.
            want = std::clamp(side * 3.0f, -1.0f, 1.0f);
            zone = true;
        }
    }
    if (!zone) {
        float left = 0, rightH = 0;
        const engine::Vec3 ahead = p + dir * (speed * 1.5f);
        ground->heightAt(ahead.x - right.x * 150, ahead.z - right.z * 150, left);
        ground->heightAt(ahead.x + right.x * 150, ahead.z + right.z * 150, rightH);
        // Steers to the lower side: ground at 430 on the left and 400 on the right gives 30 / 60 =
        // 0.5, a right turn.
        want = std::clamp((left - rightH) / 60.0f, -1.0f, 1.0f);
    }
    // Turning costs height: level out first when close to the ground.
    if (error < -clearance * 0.5f) want *= 0.3f;
    // Small corrections are dropped, so the aviator flies straight instead of constantly weaving.
    const float horizontal = std::abs(want) < 0.15f ? 0.0f : want;

    lastVertical = vertical;
    lastHorizontal = horizontal;
    engine::Input::setOverrideAxis("Vertical", vertical);
    engine::Input::setOverrideAxis("Horizontal", horizontal);
}
