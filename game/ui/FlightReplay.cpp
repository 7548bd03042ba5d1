#include "game/ui/FlightReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/ReplayCamera.h"
#include "game/flight/FlightTrackRecorder.h"
#include "game/flight/GhostFlyer.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageWidgets.h"

namespace {

namespace ui = engine::ui;

constexpr float kHoldAtEnd = 1.5f;  // seconds the figure rests at the crash before it plays again

// Rounds to tenths before splitting, so a carry reaches the minutes: 59.97 becomes 600 tenths and
// reads 1:00.0, not 0:60.0. 83.46 gives 835 tenths, 1:23.5. Negative times read as zero.
std::string clock(float seconds) {
    const int tenths = static_cast<int>(std::lround(std::max(0.0f, seconds) * 10.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

// The track if it can be replayed, otherwise null: it takes a recorder, at least two samples and a
// figure to pose. The pointer leads into the recorder's own data, so callers do not keep it
// between frames.
const FlightTrack* flight() {
    const FlightTrackRecorder* r = FlightTrackRecorder::last.get();
    return r && r->track().samples.size() >= 2 && r->replayFigure() ? &r->track() : nullptr;
}

}  // namespace

FlightReplay* FlightReplay::attach(AbstractUIScript& page) {
    engine::Transform* parent = page.transform().parent();
    if (!parent) return nullptr;
    engine::Object* o = engine::Engine::current().createObject("Replay");
    // A sibling of the page, not a child: enter deactivates the page's object, which would stop a
    // child's update and hide the bar with it.
    o->transform().setParent(parent, false);
    o->addComponent<ui::RectTransform>()->stretch();
    auto* r = o->addComponent<FlightReplay>();
    r->page_ = &page;
    r->build(*o);
    // REPLAY at the top right of the page's panel.
    engine::Object* host = &page.object();
    if (engine::Transform* t = page.transform().find("Panel")) host = &t->object();
    ui::Button* b =
        pagewidgets::button(*host, "REPLAY", {1, 1}, {1, 1}, {-40, -40}, {240, 84}, false);
    b->onClick.addListener([self = engine::Handle<FlightReplay>(r)] {
        if (FlightReplay* m = self.get()) m->enter();
    });
    b->interactable = flight() != nullptr;
    r->replayButton_ = b;
    return r;
}

void FlightReplay::build(engine::Object& root) {
    // The end page checks last and its page before attaching, so showing the same page again does
    // not add a second replay.
    last = this;
    engine::Object* bar =
        pagewidgets::placedChild(root, "Replay bar", {0.5f, 0}, {0.5f, 0}, {0, 30}, {1500, 120});
    auto* back = bar->addComponent<ui::Image>();
    back->color = engine::Color(0.086f, 0.114f, 0.161f, 0.85f);
    back->cornerRadius = 28;
    status_ =
        pagewidgets::label(*bar, "Replay status", "", {0, 0.5f}, {0, 0.5f}, {40, 0}, {1150, 100},
                           30, engine::Color(0.93f, 0.95f, 0.98f, 1.0f), ui::TextAlign::MiddleLeft);
    pagewidgets::button(*bar, "BACK", {1, 0.5f}, {1, 0.5f}, {-20, 0}, {250, 90}, true)
        ->onClick.addListener([self = engine::Handle<FlightReplay>(this)] {
            if (FlightReplay* m = self.get()) m->leave();
        });
    bar_ = bar;
    // Hidden last, once its label and button are in place; enter and leave switch it from here on.
    bar->setActive(false);
}

void FlightReplay::enter() {
    FlightTrackRecorder* rec = FlightTrackRecorder::last.get();
    if (active_ || !flight() || !rec) return;
    AviatorFigure* figure = rec->replayFigure();
    AbstractUIScript::playClick();
    active_ = true;
    t_ = 0;
    plays_ = 0;
    // The aviator's own body (lying where it fell) and the ghost step aside for the figure.
    hidden_.clear();
    // Notes just the renderers that were on, so leave does not switch on one that was already off
    // before the replay.
    for (auto* m : rec->object().getComponentsInChildren<engine::MeshRenderer>())
        if (m->enabled()) {
            m->setEnabled(false);
            hidden_.emplace_back(m);
        }
    if (GhostFlyer* g = GhostFlyer::current.get()) g->object().setActive(false);
    figure->object().setActive(true);
    figure->setVisible(true);
    // Posed at the start before the world is focused on it; otherwise parts would first load
    // around wherever the figure last stood.
    figure->pose(rec->track().at(0));
    // The world parts come in around the figure, starting at the jump-off (the flight left
    // them behind, and the paused game streams nothing of its own).
    if (WorldManagerScript* w = WorldManagerScript::instance()) w->setFocus(&figure->transform());
    // Carries the turning of earlier viewings forward, as each viewing gets a new camera: 90
    // degrees from before and 30 on this camera make turned_ 120.
    base_ = turned_;
    ReplayCamera* view = ReplayCamera::create(figure->transform());
    view_ = view;
    camera_ = &view->object();
    if (AbstractUIScript* p = page_.get()) p->object().setActive(false);
    if (engine::Object* b = bar_.get()) b->setActive(true);
}

void FlightReplay::leave() {
    if (!active_) return;
    AbstractUIScript::playClick();
    active_ = false;
    if (engine::Object* c = camera_.get()) engine().destroy(c);
    // Releases the world's focus before the figure it follows is deactivated.
    if (WorldManagerScript* w = WorldManagerScript::instance()) w->setFocus(nullptr);
    if (const FlightTrackRecorder* rec = FlightTrackRecorder::last.get())
        if (AviatorFigure* f = rec->replayFigure()) f->object().setActive(false);
    for (auto& h : hidden_)
        if (engine::MeshRenderer* m = h.get()) m->setEnabled(true);
    hidden_.clear();
    if (GhostFlyer* g = GhostFlyer::current.get()) g->object().setActive(true);
    if (engine::Object* b = bar_.get()) b->setActive(false);
    // Calls show rather than just activating the object, so the page's own work on being shown
    // runs again, such as refilling its plot.
    if (AbstractUIScript* p = page_.get()) p->show();
}

void FlightReplay::update() {
    // Checked each frame, also outside a replay, so the button follows the recording as it becomes
    // available or goes away.
    if (ui::Button* b = replayButton_.get()) b->interactable = flight() != nullptr;
    if (!active_) return;
    const FlightTrack* track = flight();
    const FlightTrackRecorder* rec = FlightTrackRecorder::last.get();
    // If the recording or its figure goes away during playback, the replay ends through leave, so
    // the page and the hidden renderers come back.
    if (!track || !rec) {
        leave();
        return;
    }
    // The flight is paused behind the page: the replay runs on unscaled time.
    t_ += engine().time().unscaledDeltaTime();
    // A flight of 40 s restarts once t_ passes 41.5; from 40 on, the min below keeps the figure in
    // its last pose. plays_ counts the finished runs.
    const bool again = t_ > track->duration() + kHoldAtEnd;
    if (again) {
        t_ = 0;
        ++plays_;
    }
    if (AviatorFigure* f = rec->replayFigure()) {
        f->pose(track->at(std::min(t_, track->duration())));
        // Back at the jump-off: its parts at once, not at the next pass.
        if (WorldManagerScript* w = WorldManagerScript::instance(); w && again)
            w->setFocus(&f->transform());
    }
    // turned_ outlives the camera, so the total can still be reported and continued after leave.
    if (const ReplayCamera* v = view_.get()) turned_ = base_ + v->turned();
    if (ui::Text* s = status_.get())
        s->setText("REPLAY  " + clock(std::min(t_, track->duration())) + " / " +
                   clock(track->duration()) +
                   "     drag or arrows to turn, wheel or pinch to zoom");
}

void FlightReplay::lateUpdate() {
    // Back is taken after the pages' own turn, so the end page shown again does not also see
    // this frame's back key and leave for the menu.
    if (active_ && engine::Input::backPressed()) leave();
}

nlohmann::json FlightReplay::report() const {
    nlohmann::json j{{"active", active_},
                     {"time", t_},
                     {"plays", plays_},
                     {"available", flight() != nullptr},
                     {"turnedDegrees", turned_}};
    // The view's entries appear only while its camera exists, and the figure's only during a
    // replay, so a reader must expect them to be absent.
    if (const ReplayCamera* v = view_.get()) {
        j["distance"] = v->distance();
        // How far the camera that draws is from the replay's view (0 once it has taken over).
        if (const engine::Camera* c = engine::Camera::main())
            j["cameraOffView"] =
                glm::distance(c->transform().position(), v->transform().position());
    }
    if (const FlightTrackRecorder* rec = FlightTrackRecorder::last.get())
        if (const AviatorFigure* f = rec->replayFigure(); f && active_) {
            const engine::Vec3 p = f->transform().position();
            j["figure"] = {p.x, p.y, p.z};
            j["figureVisible"] = f->isActiveAndEnabled() && f->visible();
            if (const WorldManagerScript* w = WorldManagerScript::instance()) {
                const WorldManagerScript::Near n = w->partsNear(p);
                j["partsNearFigure"] = {{"parts", n.parts}, {"loaded", n.loaded}};
            }
        }
    return j;
}

void FlightReplay::registerType() {
    engine::TypeRegistry::instance().add<FlightReplay>("FlightReplay");
}
