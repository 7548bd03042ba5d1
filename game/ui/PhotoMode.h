// Photo mode, from the pause page: the page and the in-flight display step aside, the paused
// flight stays still, and the camera turns freely around the aviator (drag with the mouse or
// a finger, or the arrow keys; the wheel or +/- zooms). SAVE writes the view, without any
// controls over it, as a PNG to the player's pictures folder and says where; BACK (or the back
// key) returns to the pause page with the camera where it was.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class AbstractUIScript;

class PhotoMode : public engine::Component {
  public:
    // The photo mode of the game scene's pause page, made with its PHOTO button on first use.
    static PhotoMode* attach(AbstractUIScript& pausePage);
    static inline engine::Handle<PhotoMode> last;

    void enter();
    void leave();
    void save();
    bool active() const { return active_; }
    AbstractUIScript* page() const { return page_.get(); }
    // The last message shown ("Saved to ..."), the file written, and whether it is shown.
    nlohmann::json report() const;

    static void registerType();

  protected:
    void update() override;

  private:
    void build(engine::Object& overlayParent);
    void placeCamera();
    engine::Handle<AbstractUIScript> page_;
    engine::Handle<engine::Object> bar_;
    engine::Handle<engine::ui::Text> message_;
    engine::Handle<engine::Transform> view_;  // the view being moved
    engine::Vec3 savedPosition_{0};
    engine::Quat savedRotation_{1, 0, 0, 0};
    float yaw_ = 0, pitch_ = 15, distance_ = 12;
    float pinch_ = -1;  // the two fingers' distance last frame, pixels (-1: no pinch)
    bool active_ = false, saving_ = false;
    float moved_ = 0;  // how far the camera has turned, degrees
    std::string savedPath_;
};
