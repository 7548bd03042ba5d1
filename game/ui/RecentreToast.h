// The in-flight display's "RECENTRED" toast: a short pill in the middle of the screen, under the
// score, that says the tilt's neutral has just been taken from the phone's hold (a two-finger tap
// in flight, or RECENTRE on the pause page, seen when the flight resumes). Built by code on the
// display; it watches the flight's recentre count.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

class RecentreToast : public engine::Component {
  public:
    static constexpr float kShowSeconds = 1.2f;        // unscaled seconds the toast stays up
    static inline engine::Handle<RecentreToast> last;  // the display's toast (the report reads it)
    bool shown() const;

  protected:
    void awake() override;
    void update() override;

  private:
    engine::Handle<engine::Object> pill_;
    int seen_ = 0;    // the flight's recentre count last frame
    float left_ = 0;  // seconds the toast has still to show
};
