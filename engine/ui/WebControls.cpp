// For the page and its browser tests (WebAssembly builds only): what a player sees on the
// pages right now: the controls to press, with their captions, and the texts, with where they are
// on the screen.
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

// {"controls": [{name, text, x, y, w, h, interactable}], "texts": [{name, text, x, y, w, h}]}
// in screen pixels from the top left, in drawing order.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wingsuitScreen() {
    static std::string text;
    nlohmann::json controls = nlohmann::json::array(), texts = nlohmann::json::array();
    const float height = static_cast<float>(engine::screen::height());
    auto place = [height](nlohmann::json item, const engine::ui::Rect& r) {
        item["x"] = r.x;
        item["y"] = height - r.y - r.h;
        item["w"] = r.w;
        item["h"] = r.h;
        return item;
    };
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::roots()) {
        for (engine::ui::Graphic* g : canvas->graphics()) {
            if (auto* t = dynamic_cast<engine::ui::Text*>(g)) {
                texts.push_back(place({{"name", t->name()}, {"text", t->text}}, t->screenRect()));
                continue;
            }
            auto* s = dynamic_cast<engine::ui::Selectable*>(g);
            if (!s || !s->raycastTarget) continue;
            controls.push_back(place(
                {{"name", s->name()}, {"text", captionOf(*s)}, {"interactable", s->interactable}},
                s->screenRect()));
        }
    }
    text = nlohmann::json{{"controls", controls}, {"texts", texts}}.dump();
    return text.c_str();
}

#endif
