// The in-flight display's ghost pill, under the time: how far the aviator is ahead of the
// ghost of the world's best flight, or behind it, in metres along the ghost's path. Shown only
// while a ghost flies beside a flying aviator. Built by code on the display.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

class GhostGapLabel : public engine::Component {
  public:
    static inline engine::Handle<GhostGapLabel> last;  // the display's pill (the report reads it)
    // "GHOST  35 m AHEAD", "GHOST  12 m BEHIND", "GHOST  LEVEL" (under half a metre).
    static std::string textFor(float gapMetres);
    bool shown() const;
    std::string text() const;

  protected:
    void awake() override;
    void update() override;

  private:
    engine::Handle<engine::Object> pill_;
    engine::Handle<engine::ui::Text> text_;
};
