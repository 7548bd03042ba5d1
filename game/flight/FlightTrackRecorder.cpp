/*
 * Samples the aviator's pose into a track while the flight lasts, then completes the track and
 * offers it to the store. awake looks up the handles and the world that start needs to launch a
 * ghost and begin the sampling coroutine. update watches the controller's handle, and once it goes
 * empty finish sets ended_, which stops both the coroutine and any further call of finish.
 */
#include "game/flight/FlightTrackRecorder.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/flight/AviatorController.h"
#include "game/flight/GhostFlyer.h"
#include "game/flight/JointsPoseController.h"
#include "game/flight/TrackStore.h"
#include "game/state/GameManager.h"

void FlightTrackRecorder::awake() {
    last = this;
    controller_ = getComponent<AviatorController>();
    // Remembers that a controller was once here, so update can tell a crash from an object that
    // never had one; without a controller nothing is sampled or finished.
    hadController_ = static_cast<bool>(controller_);
    if (const auto* pc = getComponent<JointsPoseController>()) joints_ = pc->Joints;
    if (AviatorController* c = controller_.get()) parachute_ = c->parachute;
    GameWorlds w;
    if (parseName(engine().scenes().activeSceneName(), w)) world_ = w;
}

void FlightTrackRecorder::start() {
    startTime_ = engine().time().time();
    replayFigure_ = AviatorFigure::build(object(), AviatorFigure::Look::Solid, "Replay figure");
    if (world_ && hadController_ && trackstore::ghostEnabled()) {
        FlightTrack best;
        if (trackstore::load(*world_, best)) GhostFlyer::launch(std::move(best), object());
    }
    if (hadController_) startSequence(sampler());
}

void FlightTrackRecorder::onDestroy() {
    // A newer recorder may already have claimed last in its awake, so only the present holder
    // clears it.
    if (last.get() == this) last.reset();
}

engine::Sequence FlightTrackRecorder::sampler() {
    // Samples fall due at whole multiples of the interval from the flight's start, so a long
    // frame delays one but never shifts the ones after it.
    for (int n = 1; !ended_; ++n) {
        sample();
        // With a start at 10 s, n = 3 falls due at 10.3. If that sample was taken late, at 10.37,
        // the difference is -0.07 and the wait is clamped to 0.
        const float due = startTime_ + static_cast<float>(n) * FlightTrack::kInterval;
        co_await engine::waitSeconds(std::max(0.0f, due - engine().time().time()));
    }
}

void FlightTrackRecorder::sample() {
    TrackSample s;
    s.t = engine().time().time() - startTime_;
    s.position = transform().position();
    s.rotation = transform().rotation();
    s.joints.reserve(joints_.size());
    // A vanished joint still takes its slot as an identity rotation; skipping it would shift the
    // later joints and change the count, and the track drops samples whose count differs.
    for (const auto& j : joints_)
        s.joints.push_back(j ? j->localRotation() : engine::Quat(1, 0, 0, 0));
    // Once the controller is gone canopyOut_ keeps its last value, so the closing sample still
    // tells whether the canopy was out.
    if (AviatorController* c = controller_.get()) canopyOut_ = c->canopyVisible();
    s.parachute = canopyOut_;
    if (const engine::Transform* p = parachute_.get()) s.canopyScale = p->localScale();
    track_.add(std::move(s));
}

void FlightTrackRecorder::update() {
    // The crash takes the flight controller away: the flight is over.
    if (ended_ || !hadController_ || controller_) return;
    finish();
}

void FlightTrackRecorder::finish() {
    // Set first, so the sampler's loop ends at its next check and update returns early from now
    // on.
    ended_ = true;
    // Closes the track at the moment of the crash: with a last sample at 12.3 s and the end at
    // 12.36 s one more is taken, while a gap of up to 1 ms adds none.
    if (track_.samples.empty() || engine().time().time() - startTime_ > track_.duration() + 1e-3f)
        sample();
    GameManager& gm = GameManager::instance();
    if (gm.aviatorManager) {
        gm.getTotalDistance();  // settles the score from the distance and the bonus
        track_.score = GameManager::totalScore;
        track_.distance = gm.totoalDistance;
    }
    if (world_) storedAsBest_ = trackstore::storeIfBest(*world_, track_);
}

nlohmann::json FlightTrackRecorder::report() const {
    // The byte count comes from encoding the whole track, so the cost of a report grows with the
    // flight.
    return {{"samples", track_.samples.size()},
            {"duration", track_.duration()},
            {"bytes", flighttrack::encode(track_).size()},
            {"ended", ended_},
            {"storedAsBest", storedAsBest_},
            {"score", track_.score}};
}

void FlightTrackRecorder::registerType() {
    engine::TypeRegistry::instance().add<FlightTrackRecorder>("FlightTrackRecorder");
}
