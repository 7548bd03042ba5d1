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
//
// Keys and game controllers reach the same controls through a focus: while navigation is on,
// the arrow keys, the d-pad and the left stick move it between the controls on screen (see
// Focus.h), Return, Space and the pad's A press the focused one, and left / right change a
// focused slider. A ring shows on the focused control from the first navigation press until a
// pointer goes down, so mouse and touch players never see it.
#pragma once

#include <functional>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Focus.h"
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

    // ---- keys and game controllers -----------------------------------------------------------
    // Off: keys and pads do nothing here (the game steers with them). Full: as described above.
    // Vertical: up and down move the focus; left and right belong to the page (it browses).
    enum class Navigation { Off, Full, Vertical };
    void setNavigation(Navigation n) { navigation_ = n; }
    Navigation navigation() const { return navigation_; }
    // The focused control's object, nullptr when none.
    Object* focusedObject() const { return focused_.get(); }
    // Whether the ring shows (and where it is painted: the focused object, or nullptr). With
    // navigation off it is not painted, but comes back on the next page that navigates (a
    // player who paused with a controller finds the ring on the pause page).
    bool focusVisible() const { return ringVisible_ && focused_ && navigation_ != Navigation::Off; }
    Object* ringObject() const { return focusVisible() ? focused_.get() : nullptr; }
    // Focus on `o` (the object of a control) with the ring shown (nullptr hides it); with
    // `showRing` false the ring stays as it was (shown or not), so a panel can say where keys
    // start without showing a ring to a mouse player.
    void setFocus(Object* o, bool showRing = true);
    // A navigation press from code: the first one while the ring is hidden only shows it (on
    // the focused control if it is still on screen, else where a page's focus starts). When
    // the focused control goes away (its page closed) and a page shown before comes back, the
    // focus returns to where it was on that page.
    void moveFocus(FocusMove move);
    void confirmFocus();
    // The controls focus can reach, in drawing order: interactable, enabled selectables that
    // take pointer events and are not covered at their centre (a panel open over a page hides
    // the page's controls).
    static std::vector<Object*> focusCandidates();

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
    void readNavigation();
    // The focus back on screen when its control went away (the page changed); false: none.
    bool refreshFocus();

    Navigation navigation_ = Navigation::Off;
    Handle<Object> focused_;
    std::vector<Handle<Object>> leftBehind_;  // focuses of pages that went away, oldest first
    bool ringVisible_ = false;
    int stickHeld_ = -1;  // the FocusMove the left stick is held in, -1 at rest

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
