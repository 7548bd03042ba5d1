/*
 * Replays a stored track on a see-through figure and measures how far the live aviator is ahead of
 * it. launch puts the component on the figure's own object and fills in its track and handles;
 * update then derives the pose and the gap from the time elapsed since launch.
 */
#include "game/flight/GhostFlyer.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/flight/AviatorController.h"
#include "game/flight/TrackStore.h"

GhostFlyer* GhostFlyer::launch(FlightTrack best, engine::Object& aviator) {
    AviatorFigure* figure = AviatorFigure::build(aviator, AviatorFigure::Look::Ghost, "Ghost");
    auto* g = figure->object().addComponent<GhostFlyer>();
    g->track_ = std::move(best);
    g->figure_ = figure;
    g->aviator_ = &aviator.transform();
    g->controller_ = aviator.getComponent<AviatorController>();
    g->startTime_ = g->engine().time().time();  // the flight's clock starts now, as the recorder's
    current = g;
    // Posed before it is activated, so it first appears at the start of the track.
    figure->pose(g->track_.at(0));
    figure->object().setActive(true);
    return g;
}

void GhostFlyer::onDestroy() {
    if (current.get() == this) current.reset();
}

void GhostFlyer::update() {
    AviatorFigure* f = figure_.get();
    if (!f) return;
    // Only the work stops while the ghost is off: startTime_ stays, so switched on again it
    // appears where it would have been by now.
    if (!trackstore::ghostEnabled()) {
        if (f->visible()) f->setVisible(false);
        showing_ = false;
        return;
    }
    t_ = engine().time().time() - startTime_;
    // Once its flight is over the ghost is gone; the gap still counts from where it ended.
    const bool flying = t_ <= track_.duration();
    if (f->visible() != flying) f->setVisible(flying);
    if (flying) f->pose(track_.at(t_));
    const engine::Transform* a = aviator_.get();
    showing_ = a && controller_;
    // An aviator 250 m along the path with the ghost at 230 m gives a gap of 20. After a crash the
    // last gap is kept.
    if (showing_) gap_ = track_.pathLengthNear(a->position()) - track_.pathLengthAt(t_);
}

nlohmann::json GhostFlyer::report() const {
    nlohmann::json j{{"showing", showing_},
                     {"visible", figure_ && figure_->visible()},
                     {"gap", gap_},
                     {"time", t_},
                     {"duration", track_.duration()},
                     {"bestScore", track_.score}};
    if (const AviatorFigure* f = figure_.get()) {
        const engine::Vec3 p = f->transform().position();
        j["position"] = {p.x, p.y, p.z};
    }
    return j;
}

void GhostFlyer::registerType() {
    engine::TypeRegistry::instance().add<GhostFlyer>("GhostFlyer");
}
