#include "game/world/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Queries.h"
#include "game/flight/AviatorManager.h"
#include "game/state/GameManager.h"
#include "game/world/HitChecker.h"
#include "game/world/TerrainSurface.h"
#include "game/world/WorldBuilder.h"

void Autopilot::onDisable() {
    engine::Input::clearOverrideAxis("Vertical");
    engine::Input::clearOverrideAxis("Horizontal");
}

namespace {

// A coin is only gone for while it hangs at least this far above what is below it, units.
constexpr float kCoinFloor = 12.0f;

std::uint32_t solidLayers() {
    // Everything the aviator can hit, but not the aviator, its limbs, zones and coins.
    return ~engine::layers::getMask({"Player", "Ragdoll", "Trigger", "Coin"});
}

}  // namespace

bool Autopilot::floorAt(engine::Vec3 q, float altitude, float& h) const {
    const TerrainSurface* ground = TerrainSurface::current();
    bool found = ground && ground->heightAt(q.x, q.z, h);
    // Obstacles up to a little above the aviator, from below a cave's roof.
    float from = altitude + 60.0f;
    float roof = 0;
    if (const TerrainSurface* r = TerrainSurface::roof(); r && r->heightAt(q.x, q.z, roof))
        from = std::min(from, roof - 4.0f);
    engine::RaycastHit hit;
    constexpr float kRadius = 14.0f;
    // Over the ground the cast need only reach down to where the sphere's foot meets the
    // ground's height here: anything it touched further down would stand lower than that.
    const float reach = found ? from - h - kRadius + 0.5f : 4000.0f;
    if (reach > 0 && engine::physics::sphereCast({q.x, from, q.z}, kRadius, {0, -1, 0}, reach,
                                                 solidLayers(), hit)) {
        const float top = from - hit.distance - kRadius;
        h = found ? std::max(h, top) : top;
        found = true;
    }
    return found;
}

bool Autopilot::roofAt(engine::Vec3 q, float altitude, float& h) const {
    const TerrainSurface* r = TerrainSurface::roof();
    if (!r || !r->heightAt(q.x, q.z, h)) return false;
    engine::RaycastHit hit;
    constexpr float kRadius = 10.0f;
    // Stalactites and such hanging below the roof.
    const float from = std::min(altitude, h - kRadius - 1.0f);
    if (engine::physics::sphereCast({q.x, from, q.z}, kRadius, {0, 1, 0}, h - from, solidLayers(),
                                    hit))
        h = std::min(h, from + hit.distance + kRadius);
    return true;
}

const engine::Vec3* Autopilot::nextCoin(const world::WorldPlan& plan, engine::Vec3 p,
                                        engine::Vec3 dir) const {
    // The nearest coin in a narrow cone ahead; those behind are taken or missed.
    const engine::Vec3* best = nullptr;
    float bestAhead = coinReach;
    for (const auto& line : plan.coinLines)
        for (const engine::Vec3& c : line) {
            const engine::Vec3 to = c - p;
            const float ahead = glm::dot(to, dir);
            if (ahead < 8.0f || ahead > bestAhead) continue;
            const float across = glm::length(to - dir * ahead);
            if (across > 40.0f + ahead * 0.35f) continue;
            best = &c;
            bestAhead = ahead;
        }
    return best;
}

void Autopilot::update() {
    // A demo run with no limit of its own ends a few seconds after the end-of-flight page.
    if (HitChecker* crash = GameManager::hitChecker.get(); crash && crash->crashed()) {
        if (crashedAt_ < 0) crashedAt_ = engine().time().unscaledTime();
        engine::Application* app = engine::Application::current();
        const float since = engine().time().unscaledTime() - crashedAt_;
        if (app && app->options().number("--flights") > 0) {
            // --flights N: fly again from the end page, as a player would, N times in all.
            if (since > 7.0f && !restartRequested_) {
                restartRequested_ = true;
                if (++flightsFlown_ >= app->options().number("--flights")) {
                    app->requestQuit();
                } else {
                    // The end page's own "fly again" button, reached by name (the pages
                    // come after the world in the game's layers).
                    const auto& types = engine::TypeRegistry::instance();
                    for (engine::Component* c : engine().findAll<engine::Component>()) {
                        const engine::TypeInfo* t = types.typeOf(*c);
                        if (t && t->name == "EndGamePageScript") {
                            types.call(*c, "onFlyAgain");
                            break;
                        }
                    }
                }
            }
        } else if (app && quitAfterFlight && app->options().frames == 0 &&
                   app->options().seconds == 0 && since > 8.0f) {
            app->requestQuit();
        }
    } else {
        restartRequested_ = false;
        crashedAt_ = -1;
    }
    AviatorManager* pilot = GameManager::instance().aviatorManager.get();
    const TerrainSurface* ground = TerrainSurface::current();
    const float dt = engine().time().deltaTime();
    if (!pilot || !ground || dt <= 0) {
        hasLast_ = false;
        return;
    }
    const engine::Transform& body = pilot->transform();
    const engine::Vec3 p = body.position();
    engine::Vec3 velocity = hasLast_ ? (p - lastPosition_) / dt : body.forward() * 50.0f;
    lastPosition_ = p;
    hasLast_ = true;
    engine::Vec3 flat{velocity.x, 0, velocity.z};
    if (glm::length(flat) < 1.0f) flat = engine::Vec3(body.forward().x, 0, body.forward().z);
    const engine::Vec3 dir =
        glm::length(flat) > 1e-4f ? glm::normalize(flat) : engine::axis::forward;
    const float speed = std::max(glm::length(flat), 20.0f);

    // Height: the highest ground (trees, rocks and islands included) over the next seconds
    // of flight decides, and in a cave the lowest roof keeps it down.
    float highest = -1e9f, lowestRoof = 1e9f;
    // However slow it goes, it looks a fair way ahead (a gap between islands below).
    const float lookSpeed = std::max(speed, 90.0f);
    for (float t = 0.0f; t <= lookAhead; t += 0.25f) {
        const engine::Vec3 q = p + dir * (lookSpeed * t);
        float h = 0;
        if (floorAt(q, p.y, h)) highest = std::max(highest, h - 2.0f * t);
        if (roofAt(q, p.y, h)) lowestRoof = std::min(lowestRoof, h + 2.0f * t);
    }
    float desired = highest + clearance;
    if (lowestRoof < 1e8f) {
        const float roofClear = std::min(clearance, (lowestRoof - highest) * 0.5f);
        desired = std::min(desired, lowestRoof - roofClear);
    }
    // A coin ahead on the way pulls it down (or up) to the coin's height and round to it, as
    // long as nothing ahead stands in between.
    const WorldBuilder* w = WorldBuilder::current();
    const engine::Vec3 right = glm::normalize(glm::cross(engine::axis::up, dir));
    const engine::Vec3* coin = w ? nextCoin(w->plan(), p, dir) : nullptr;
    if (coin && coin->y < highest + kCoinFloor) coin = nullptr;
    if (coin && lowestRoof < 1e8f && coin->y > lowestRoof - kCoinFloor) coin = nullptr;
    // Only a coin it can reach on a gentle path: a steep dive for one overshoots the line.
    if (coin && std::abs(coin->y - p.y) > 0.3f * std::max(glm::dot(*coin - p, dir), 1.0f))
        coin = nullptr;
    // Never so low that the next second's sink would take it within reach of the ground.
    if (coin && p.y + std::min(velocity.y, 0.0f) < highest + kCoinFloor) coin = nullptr;
    if (coin) desired = std::max(coin->y, highest + kCoinFloor);
    const float error = p.y - desired;  // > 0: too high, dive
    const float sink = velocity.y;      // < 0 going down
    float vertical = std::clamp(error * gain + sink * 0.01f, -1.0f, 1.0f);
    if (coin) {
        // The climb or sink that arrives at the coin's height as it gets there.
        const float toGo = std::max(glm::dot(*coin - p, dir), 1.0f);
        const float need = (desired - p.y) * speed / toGo;
        vertical = std::clamp((sink - need) * coinGain, -1.0f, 1.0f);
    }
    // Far above everything (a gap between islands, the sea of cloud far below) it glides on
    // rather than diving straight down, which would leave it no way to pull out.
    // Sinking fast towards what is below: level out in time.
    if (!coin && error > 0 && -velocity.y * 2.0f > error && error < 250.0f)
        vertical = std::min(vertical, -0.4f);
    if (error > 250.0f && !coin) {
        // Dive for speed, then hold a glide of about one down in three forward; steeper (one
        // down in two) when what is below is in reach, an island under the glide.
        const float slope = -velocity.y / std::max(glm::length(flat), 1.0f);
        const bool inReach = error < 700.0f;
        const float steepest = inReach ? 0.6f : 0.45f, flattest = inReach ? 0.4f : 0.25f;
        if (glm::length(velocity) < 95.0f)
            vertical = 0.6f;
        else
            vertical = slope > steepest ? -0.5f : slope < flattest ? 0.3f : 0.0f;
    }

    // Direction: the coin it goes for, the world's flyable line, the next bonus zone ahead,
    // else the lower side of the valley.
    float want = 0;
    bool zone = false;
    if (coin) {
        const engine::Vec3 to = *coin - p;
        const float side = glm::dot(to, right) / std::max(glm::dot(to, dir), 30.0f);
        want = std::clamp(side * 4.0f, -1.0f, 1.0f);
        zone = true;
    }
    if (w && !zone && w->plan().line.size() >= 2) {
        // Along the world's flyable line (the valley, the island chain): towards the point a
        // few hundred units beyond the nearest one.
        const auto& line = w->plan().line;
        std::size_t nearest = 0;
        float best = 1e30f;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const float d =
                glm::distance(engine::Vec2(line[i].x, line[i].z), engine::Vec2(p.x, p.z));
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest + 1 < line.size() && best < 1500.0f) {
            float ahead = 0;
            std::size_t i = nearest;
            while (i + 1 < line.size() && ahead < 450.0f) {
                ahead += glm::distance(engine::Vec2(line[i].x, line[i].z),
                                       engine::Vec2(line[i + 1].x, line[i + 1].z));
                ++i;
            }
            const engine::Vec3 to = line[i] - p;
            const float fwd = glm::dot(to, dir);
            const float side = glm::dot(to, right) / std::max(std::abs(fwd), 50.0f);
            want = std::clamp((fwd < 0 ? (side < 0 ? -1.0f : 1.0f) : side) * 2.5f, -1.0f, 1.0f);
            zone = true;
        }
    }
    if (w && !zone) {
        float best = zoneReach;
        for (const auto& z : w->plan().zones) {
            const engine::Vec3 to = z.center - p;
            const float ahead = glm::dot(to, dir);
            if (ahead < 80 || glm::length(to) > best) continue;
            const float side = glm::dot(to, right) / std::max(ahead, 1.0f);
            if (std::abs(side) > 1.0f) continue;  // more than 45° off: not worth the turn
            best = glm::length(to);
            want = std::clamp(side * 3.0f, -1.0f, 1.0f);
            zone = true;
        }
    }
    if (!zone) {
        float left = 0, rightH = 0;
        const engine::Vec3 ahead = p + dir * (speed * 1.5f);
        ground->heightAt(ahead.x - right.x * 150, ahead.z - right.z * 150, left);
        ground->heightAt(ahead.x + right.x * 150, ahead.z + right.z * 150, rightH);
        want = std::clamp((left - rightH) / 60.0f, -1.0f, 1.0f);
    }
    // Turning costs height: level out first when close to the ground.
    if (error < -clearance * 0.5f) want *= 0.3f;
    const float horizontal = std::abs(want) < 0.15f ? 0.0f : want;

    lastVertical = vertical;
    lastHorizontal = horizontal;
    engine::Input::setOverrideAxis("Vertical", vertical);
    engine::Input::setOverrideAxis("Horizontal", horizontal);
}
