// Turns mouse and touch input into pointer events on the user-interface controls: down, up,
// click, enter, leave and drag, delivered to the topmost control under the pointer (see
// PointerEvents.h), and keeps "the selected object": the nearest Selectable at or above the
// control a pointer last went down on (none when it went down elsewhere).
//
// Input arrives as SDL mouse and finger events through the engine's event pump (a script or a
// test injects them there); they are queued and handled at the start of the frame, before the
// components' per-frame work; what a pointer is over is also checked every frame, so a page that
// opens under a resting mouse is entered. A touch reports leaving its control when the finger is
// lifted; the mouse only when it moves off. The same module draws every canvas in the render hook
// through the painter it is given. One EventSystem exists at a time (current()).
#pragma once

#include <functional>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Painter.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TwoFingerTap.h"

namespace engine::ui {

class EventSystem : public EngineModule {
  public:
    // listenToSdl: take input from the SDL event pump (false: only the calls below feed it).
    explicit EventSystem(bool listenToSdl = true);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The live event system, or nullptr.
    static EventSystem* current();

    Object* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(Object* o) { selected_ = o; }

    // Feeding pointers directly (screen pixels, origin bottom-left); handled at once.
    void pointerDown(int pointerId, Vec2 position);
    void pointerMove(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position);

    // The object of the topmost control that takes pointer events at `p`, or nullptr.
    static Object* raycast(Vec2 p);
    // Whether pointer `pointerId` is over a control (the mouse: -1).
    bool isPointerOverGameObject(int pointerId = kMouseLeft) const;
    // The state of a pointer that is known (down, or the mouse once it moved), or nullptr.
    const PointerEventData* pointer(int pointerId) const;

    // The painter the canvases draw with (not owned; nullptr: no drawing).
    void setPainter(Painter* painter) { painter_ = painter; }
    // While `blocked` returns true (a full-screen page of another module is up, such as an
    // interstitial), pointer input is dropped instead of reaching the pages beneath.
    void setInputBlocker(std::function<bool()> blocked) { blocker_ = std::move(blocked); }
    Painter* painter() const { return painter_; }

    // Layers painted over every canvas with the canvases' painter, in the order added: the
    // full-screen page of another module (an interstitial). Returns an id for removal.
    static int addOverlayLayer(std::function<void(Painter&)> paint);
    static void removeOverlayLayer(int id);
    // Paints every root canvas, then the overlay layers (the binary's renderer and render()).
    static void paintAll(Painter& painter);

    void beginFrame() override;
    void render() override;

    // Two-finger taps (see TwoFingerTap.h): while `seconds` is above 0, a lone finger reaches
    // the controls up to that much later, and two fingers down together reach none of them.
    void setTwoFingerTapWindow(float seconds) { twoFingerTap_.window = seconds; }
    // Two-finger taps made since the last call.
    int takeTwoFingerTaps() { return twoFingerTap_.takeTaps(); }

    // Internal: input as it arrives from the SDL listener.
    using RawKind = RawPointerKind;
    using Raw = RawPointer;
    void queue(const Raw& raw) { queue_.push_back(raw); }

  private:
    PointerEventData& data(int pointerId);
    void updateHover(PointerEventData& d, Object* hit);
    void handle(const Raw& raw);

    int sdlListener_ = 0;
    std::vector<Raw> queue_;
    std::map<int, PointerEventData> pointers_;
    std::map<int, std::vector<Handle<Object>>> hovered_;  // pointer -> objects it is over
    Handle<Object> selected_;
    std::function<bool()> blocker_;
    TwoFingerTap twoFingerTap_;
    Painter* painter_ = nullptr;
};

}  // namespace engine::ui
