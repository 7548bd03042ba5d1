// Shared by the user-interface tests: a painter that records what is drawn, a component whose
// operations scene files bind to, a scratch content folder, and SDL events as a device (or an
// input script) would deliver them.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlEvents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Registration.h"

namespace uitest {

// These helpers stand in for the screen, the input device and the content folder, so that UI tests
// run without a window. Tests write scene files to a scratch folder, build a UiWorld on it, inject
// SDL events and run frames; the event system then handles the input and paints into the recorder.
// Results are read from the painter's calls or from the log of the Probe component that the scene
// files bind to. The screen size has to be set before events are injected, because positions are
// converted with it.
struct RecordingPainter : engine::ui::Painter {
    // For a plain rectangle the text is empty and the size is 0.
    struct Call {
        bool isText;
        engine::ui::Rect r;
        engine::Color color;
        std::string text;
        float size;
    };
    // Calls pile up over frames, so tests clear the list before the painting they want to inspect.
    std::vector<Call> calls;
    void rect(const engine::ui::Rect& r, const engine::Color& c, float, const std::string&,
              const engine::ui::Rect&) override {
        calls.push_back({false, r, c, {}, 0});
    }
    void text(const std::string& t, const engine::ui::Rect& r, float size, const engine::Color& c,
              engine::ui::TextAlign, bool, bool, const engine::ui::Rect&) override {
        calls.push_back({true, r, c, t, size});
    }
    // A fixed formula replaces real font metrics, so layouts come out the same everywhere: "Title"
    // at size 20 is 0.55 * 20 * 5 = 55 wide and 20 high. The length counts bytes, so a non-ASCII
    // letter in UTF-8 counts more than once.
    engine::Vec2 measure(const std::string& t, float size, bool) override {
        return {0.55f * size * static_cast<float>(t.size()), size};
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.isText) out.push_back(c.text);
        return out;
    }
};

// Records the operations scene files bind to.
class Probe : public engine::Component {
  public:
    std::vector<std::string> log;
    void onPlay() { log.push_back("play"); }
    // std::to_string writes six decimals, so 25 is logged as "value 25.000000".
    void onValue(float v) { log.push_back("value " + std::to_string(v)); }
    void onFlag(bool b) { log.push_back(std::string("flag ") + (b ? "on" : "off")); }
    void onIndex(int i) { log.push_back("index " + std::to_string(i)); }
    void onName(std::string s) { log.push_back("name " + s); }
};

// The strings are the names that scene files use for the component and its methods, so renaming
// one means changing the scenes too. It runs for each UiWorld, so the same types are registered
// repeatedly within one test process.
inline void registerTypes() {
    engine::ui::registerTypes();
    engine::TypeRegistry::instance()
        .add<Probe>("Probe")
        .method("onPlay", &Probe::onPlay)
        .method("onValue", &Probe::onValue)
        .method("onFlag", &Probe::onFlag)
        .method("onIndex", &Probe::onIndex)
        .method("onName", &Probe::onName);
}

class ScratchContent {
  public:
    // The process id keeps test programs running at the same time out of each other's folders.
    // Within one process the name has to differ between folders alive together, since the
    // constructor empties whatever is there.
    explicit ScratchContent(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("wingsuit-ui-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Scenes");
    }
    // Runs even when a test fails, but a crash leaves the folder behind; the constructor clears
    // such leftovers if the id comes round again.
    ~ScratchContent() { std::filesystem::remove_all(dir_); }
    // Writes scenes and a scene list naming them.
    void scenes(const std::vector<std::pair<std::string, std::string>>& list) const {
        std::string names;
        for (auto& [n, text] : list) {
            // The stream is a temporary, so the file is written out and closed at the end of the
            // statement.
            std::ofstream(dir_ / "Scenes" / (n + ".json")) << text;
            // Builds a quoted list, "A", "B", with the comma added from the second name on. Names
            // go in unescaped, so they must be plain.
            names += (names.empty() ? "\"" : ", \"") + n + "\"";
        }
        // The list is replaced, not extended, so one call has to name all the scenes a test needs.
        std::ofstream(dir_ / "Scenes" / "SceneList.json") << "{\"scenes\": [" << names << "]}";
    }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// SDL events in window pixels (top-left origin) for a screen point (bottom-left origin).
inline void mouse(Uint32 type, engine::Vec2 p, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    // Positions are cut to whole pixels, and y is flipped with the current screen height: on a
    // 1080-high screen, y 740 becomes 340.
    const int x = static_cast<int>(p.x);
    const int y = engine::screen::height() - static_cast<int>(p.y);
    // Motion and button data are separate members of the SDL_Event union, so the right one must be
    // filled for the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    engine::sdl::inject(e);
}
inline void mouseMove(engine::Vec2 p) {
    mouse(SDL_MOUSEMOTION, p);
}
inline void mouseDown(engine::Vec2 p, Uint8 button = SDL_BUTTON_LEFT) {
    mouse(SDL_MOUSEBUTTONDOWN, p, button);
}
inline void mouseUp(engine::Vec2 p, Uint8 button = SDL_BUTTON_LEFT) {
    mouse(SDL_MOUSEBUTTONUP, p, button);
}
// SDL gives finger positions as fractions of the window with y downwards: on 1920x1080, the point
// (960, 270) becomes (0.5, 0.75).
inline void finger(Uint32 type, SDL_FingerID id, engine::Vec2 p) {
    SDL_Event e{};
    e.tfinger.type = type;
    // The fingers share one touch device and are told apart by fingerId alone.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / static_cast<float>(engine::screen::width());
    e.tfinger.y = 1.0f - p.y / static_cast<float>(engine::screen::height());
    engine::sdl::inject(e);
}

// One frame at 60 per second, in microseconds.
inline constexpr std::int64_t kFrame = 16'667;

// An engine with the UI types, an event system listening to SDL events, and the screen size.
struct UiWorld {
    // The types have to be registered before a scene that names them is loaded, which tests do
    // after this constructor.
    UiWorld(const std::string& contentDir, int w = 1920, int h = 1080) : engine(contentDir) {
        engine::screen::set(w, h);
        registerTypes();
        engine.addModule(&events);
        events.setPainter(&painter);
    }
    // Members are destroyed in reverse order, so events goes before engine; without this call the
    // engine would be left with a pointer to a destroyed module.
    ~UiWorld() { engine.removeModule(&events); }
    void frame() { engine.runFrame(kFrame); }
    engine::Engine engine;
    engine::ui::EventSystem events;
    RecordingPainter painter;
};

}  // namespace uitest

namespace uitest {

// One of each control on a 1920x1080 canvas (scale 1 on a 1920x1080 screen). Rectangles:
//   Play    760..1160 x 690..790     Volume 660..1260 x 510..570
//   Low     560..760  x 360..420     High   1160..1360 x 360..420
//   List    760..1160 x 200..280
inline const char* kControlsScene = R"({"objects": [
  {"name": "Probe", "id": "probe", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 100], "anchoredPosition": [0, 200]},
      {"type": "Button", "text": "Play", "onClick": [
        {"target": "probe", "component": "Probe", "method": "onPlay"},
        {"target": "probe", "method": "onIndex", "arg": 7}]}],
     "children": [{"name": "Caption", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "PLAY", "raycastTarget": true}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 60]},
      {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 150, "wholeNumbers": true,
       "onValueChanged": [{"target": "probe", "component": "Probe", "method": "onValue"}]}]},
    {"name": "Quality", "id": "quality", "components": [{"type": "ToggleGroup"}]},
    {"name": "Low", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 60], "anchoredPosition": [-300, -150]},
      {"type": "Toggle", "isOn": true, "group": "quality", "text": "Low",
       "onValueChanged": [{"target": "probe", "method": "onFlag"}]}]},
    {"name": "High", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 60], "anchoredPosition": [300, -150]},
      {"type": "Toggle", "group": "quality", "text": "High",
       "onValueChanged": [{"target": "probe", "method": "onName", "arg": "high"}]}]},
    {"name": "List", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 80], "anchoredPosition": [0, -300]},
      {"type": "Dropdown", "options": ["Mountains", "Winter", "Desert"],
       "onValueChanged": [{"target": "probe", "method": "onIndex"}]}]}
  ]}
]})";

// Needs a loaded scene with an object named Probe, since the results of the lookups are used
// unchecked. The reference points into that component and ends with it.
inline std::vector<std::string>& probeLog(engine::Engine& e) {
    return e.find("Probe")->getComponent<Probe>()->log;
}

}  // namespace uitest
