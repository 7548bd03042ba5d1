// REPLAY on the end page: the flight just flown played back, the aviator's figure following
// its track, seen through a camera the player turns freely around it (drag, arrows or WASD;
// wheel, +/- or a pinch to zoom). A bar along the bottom shows where the replay is and has
// BACK; the back key does the same. The end page steps aside meanwhile and comes back as it
// was: the flight stays over and paused, its score, banking and stored results untouched.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class AbstractUIScript;
class ReplayCamera;

class FlightReplay : public engine::Component {
  public:
    // The replay of the game scene's end page, made with its REPLAY button on first use.
    static FlightReplay* attach(AbstractUIScript& endPage);
    static inline engine::Handle<FlightReplay> last;

    void enter();
    void leave();
    bool active() const { return active_; }
    AbstractUIScript* page() const { return page_.get(); }
    // Seconds into the replay, of the flight's duration.
    float time() const { return t_; }
    nlohmann::json report() const;

    static void registerType();

  protected:
    void update() override;
    void lateUpdate() override;

  private:
    void build(engine::Object& root);
    engine::Handle<AbstractUIScript> page_;
    engine::Handle<engine::Object> bar_;
    engine::Handle<engine::ui::Button> replayButton_;
    engine::Handle<engine::ui::Text> status_;
    engine::Handle<engine::Object> camera_;
    engine::Handle<ReplayCamera> view_;
    // The aviator's own renderers hidden while its figure plays the flight.
    std::vector<engine::Handle<engine::MeshRenderer>> hidden_;
    float t_ = 0;
    float turned_ = 0, base_ = 0;  // degrees the view has been turned, over every replay
    int plays_ = 0;                // times the replay has run through
    bool active_ = false;
};
