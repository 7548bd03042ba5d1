// For the page and its browser tests (WebAssembly builds only): the controls a player can press
// right now, with their captions and where they are on the screen.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace {

std::string captionOf(const engine::ui::Selectable& s) {
    if (const auto* b = dynamic_cast<const engine::ui::Button*>(&s); b && !b->text.empty())
        return b->text;
    if (const auto* t = s.object().getComponentInChildren<engine::ui::Text>()) return t->text;
    return {};
}

}  // namespace

// A JSON array of {name, text, x, y, w, h, interactable}: screen pixels from the top left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wingsuitControls() {
    static std::string text;
    nlohmann::json list = nlohmann::json::array();
    const float height = static_cast<float>(engine::screen::height());
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::roots()) {
        for (engine::ui::Graphic* g : canvas->graphics()) {
            auto* s = dynamic_cast<engine::ui::Selectable*>(g);
            if (!s || !s->raycastTarget) continue;
            const engine::ui::Rect r = s->screenRect();
            list.push_back({{"name", s->name()},
                            {"text", captionOf(*s)},
                            {"x", r.x},
                            {"y", height - r.y - r.h},
                            {"w", r.w},
                            {"h", r.h},
                            {"interactable", s->interactable}});
        }
    }
    text = list.dump();
    return text.c_str();
}

#endif
