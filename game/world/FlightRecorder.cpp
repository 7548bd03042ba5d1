/*
 * Follows one flight from the physics step and a timed coroutine, and turns what they gathered
 * into JSON. fixedUpdate adds up distance and watches the controller: a change of its state to Fly
 * is a take-off, and its disappearance is the crash. The sampler adds track rows at a steady
 * game-time pace. Flight data lives in the component, while the crash, take-off, end-page and
 * retry moments are static, so they outlast it and retryReport can pair them across flights.
 */
#include "game/world/FlightRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"
#include "game/world/GroundProbe.h"
#include "game/world/TargetChecker.h"

FlightRecorder* FlightRecorder::last = nullptr;

namespace {
constexpr float kBonusPoints = 20.0f;  // what one extreme-bonus zone adds to the score
const auto kProcessStart = std::chrono::steady_clock::now();

// Both clocks are read together so a moment can be compared in either. It needs a live engine,
// which is why the static note functions check for one first.
FlightRecorder::Moment now() {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
    return {engine::Engine::current().time().unscaledMicros() * 1e-6, wall};
}
}  // namespace

void FlightRecorder::awake() {
    last = this;
    controller_ = getComponent<AviatorController>();
    // Remembered because an empty handle alone can't tell a crashed aviator from one that never
    // had a controller.
    hadController_ = static_cast<bool>(controller_);
    previous_ = transform().position();
}

void FlightRecorder::start() {
    startTime_ = engine().time().time();
    startSequence(sampler());
}

void FlightRecorder::onDestroy() {
    // Another recorder may have claimed `last` in its awake before this one is destroyed; its
    // claim must stay.
    if (last == this) last = nullptr;
}

void FlightRecorder::fixedUpdate() {
    const engine::Vec3 p = transform().position();
    distance_ += glm::length(p - previous_);
    previous_ = p;
    if (AviatorController* c = controller_.get()) {
        // Only the step into Fly counts, so lastState_ must be updated after this test, not
        // before.
        if (c->state == HeroState::Fly && lastState_ != HeroState::Fly) takeOffs.push_back(now());
        lastState_ = c->state;
        // Copied each step because the report still needs it once the controller is gone.
        parachute_ = c->parachuteIsOpened;
        if (float h = 0; ground::clearance(p, h)) lowestClearance_ = std::min(lowestClearance_, h);
    } else if (hadController_ && endTime_ < 0) {
        // The endTime_ test above lets this run once, so later movement of the body shifts neither
        // the end time nor the end position.
        endTime_ = engine().time().time();
        endPosition_ = p;
        crashes.push_back(now());
    }
}

engine::Sequence FlightRecorder::sampler() {
    // Rows fall due at whole multiples of the interval from the flight's start, so long frames
    // delay a row but never shift the ones after it.
    for (int row = 1;; ++row) {
        addRow();
        // With a 0.5 s interval, if the second row comes at 0.7 s instead of 0.5, its successor is
        // still due at 1.0, so the wait shrinks to 0.3 s. A due time already past gives a wait of
        // zero.
        const float due = startTime_ + static_cast<float>(row) * trackInterval;
        co_await engine::waitSeconds(std::max(0.0f, due - engine().time().time()));
    }
}

void FlightRecorder::addRow() {
    std::string pose;
    if (AviatorController* c = controller_.get())
        if (c->posController) pose = nameOf(c->posController->NewPoseName);
    // The bonus points so far (the score beyond the distance's share), in zones of 20 points.
    GameManager& gm = GameManager::instance();
    int bonuses = 0;
    if (gm.aviatorManager) {
        // Called for its effect on totalScore, which the next line reads.
        gm.getTotalDistance();
        // Distance earns 19 points per 100 units: 1000 units give 190, so a score of 230 leaves
        // 40, two zones. Rounding to the nearest absorbs small float errors in the subtraction.
        const float bonus = GameManager::totalScore - gm.totoalDistance / 100.0f * 19.0f;
        bonuses = static_cast<int>(std::lround(std::max(0.0f, bonus) / kBonusPoints));
    }
    track_.push_back(Row{engine().time().time() - startTime_, transform().position(),
                         GameManager::currentSpeed, GameManager::currentHeight, pose,
                         TargetChecker::coins, bonuses});
}

float FlightRecorder::flightTime() const {
    return (endTime_ >= 0 ? endTime_ : engine().time().time()) - startTime_;
}

nlohmann::json FlightRecorder::report() const {
    // Taken from the handle, not endTime_, so a crash shows even before the next physics step has
    // noted its time; the end then falls back to the present time and position.
    const bool crashed = hadController_ && !controller_;
    nlohmann::json rows = nlohmann::json::array();
    for (const Row& r : track_)
        rows.push_back({r.t, r.position.x, r.position.y, r.position.z, r.speed, r.height, r.pose});
    const float end = endTime_ >= 0 ? endTime_ : engine().time().time();
    const engine::Vec3 endAt = endTime_ >= 0 ? endPosition_ : transform().position();
    // With an aviator manager the flight's own distance and score (with its bonus points) are
    // in the game manager; without one (test ranges) the recorder's own measure stands in.
    GameManager& gm = GameManager::instance();
    float distance = distance_;
    float score = distance_ / 100.0f * 19.0f;
    if (gm.aviatorManager) {
        distance = gm.totoalDistance;
        gm.getTotalDistance();  // settles the score from the distance and the bonus
        score = GameManager::totalScore;
    }
    // Without an aviator manager the score is the distance's share alone, so this comes to zero.
    const float bonus = std::max(0.0f, score - distance / 100.0f * 19.0f);
    return {{"state", crashed ? std::string("Crashed") : nameOf(lastState_)},
            {"time", end - startTime_},
            {"distance", distance},
            {"score", std::llround(score)},
            {"bonus", std::llround(bonus)},
            {"bestSpeed", GameManager::bestSpeed},
            {"averageSpeed", GameManager::averageSpeed},
            {"coins", TargetChecker::coins},
            {"crashed", crashed},
            {"parachute", parachute_},
            {"lowestClearance",
             std::isfinite(lowestClearance_) ? nlohmann::json(lowestClearance_) : nlohmann::json()},
            {"end", {endAt.x, endAt.y, endAt.z}},
            {"track", rows},
            {"retry", retryReport()}};
}

void FlightRecorder::noteEndPage() {
    if (engine::Engine::exists()) endPages.push_back(now());
}

void FlightRecorder::noteRetry() {
    if (engine::Engine::exists()) retries.push_back(now());
}

nlohmann::json FlightRecorder::retryReport() {
    auto list = [](const std::vector<Moment>& m, bool wall) {
        nlohmann::json a = nlohmann::json::array();
        for (const Moment& x : m) a.push_back(wall ? x.wall : x.game);
        return a;
    };
    // For each crash, the first take-off after it (null when the run ended before one).
    auto gaps = [](const std::vector<Moment>& after, bool wall,
                   const std::vector<Moment>& from = crashes) {
        nlohmann::json a = nlohmann::json::array();
        for (const Moment& c : from) {
            nlohmann::json gap;
            for (const Moment& t : after)
                if (t.game >= c.game) {
                    // Matching goes by game time even when the wall gap is wanted. A crash at 40 s
                    // with take-offs at 3 and 47 gives 7. The search relies on `after` being in
                    // time order, which appending as things happen ensures.
                    gap = wall ? t.wall - c.wall : t.game - c.game;
                    break;
                }
            a.push_back(gap);
        }
        return a;
    };
    return {{"crashes", list(crashes, false)},
            {"takeOffs", list(takeOffs, false)},
            {"crashToEndPage", gaps(endPages, false)},
            {"crashToFlight", gaps(takeOffs, false)},
            {"crashToFlightWall", gaps(takeOffs, true)},
            {"retryToFlight", gaps(takeOffs, false, retries)},
            {"retryToFlightWall", gaps(takeOffs, true, retries)}};
}

void FlightRecorder::registerType() {
    engine::TypeRegistry::instance()
        .add<FlightRecorder>("FlightRecorder")
        .field("trackInterval", &FlightRecorder::trackInterval);
}
