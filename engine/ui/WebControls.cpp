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
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace {

std::string captionOf(const engine::ui::Graphic& g) {
    if (const auto* b = dynamic_cast<const engine::ui::Button*>(&g); b && !b->text.empty())
        return b->text;
    if (const auto* t = g.object().getComponentInChildren<engine::ui::Text>()) return t->text;
    return {};
}

// A control: something on its object answers a press or a click.
bool pressable(const engine::ui::Graphic& g) {
    const engine::Object& o = g.object();
    return o.getComponent<engine::ui::IPointerDownHandler>() ||
           o.getComponent<engine::ui::IPointerClickHandler>();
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
            if (!g->raycastTarget || !pressable(*g)) continue;
            auto* s = dynamic_cast<engine::ui::Selectable*>(g);
            controls.push_back(place({{"name", g->name()},
                                      {"text", captionOf(*g)},
                                      {"interactable", !s || s->interactable}},
                                     g->screenRect()));
        }
    }
    text = nlohmann::json{{"controls", controls}, {"texts", texts}}.dump();
    return text.c_str();
}

#endif
