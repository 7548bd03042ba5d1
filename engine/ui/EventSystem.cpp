/*
 * Turns queued mouse and finger events into handler calls on user-interface objects, and moves a
 * keyboard and controller focus over the same objects. The SDL listener only converts and queues;
 * beginFrame drains the queue through the blocker and the two-finger filter into handle, which
 * calls pointerDown, pointerMove or pointerUp, then reads navigation and re-tests hover. Those
 * steps share pointers_ (state per pointer id), hovered_ (the chain each pointer is over) and
 * selected_. Focus works apart from the pointers: it picks from the reachable controls on the root
 * canvases and remembers up to eight earlier ones. Overlay layers are kept per process and painted
 * after the canvases.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/ScreenPoints.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine::ui {
namespace {

// Set by the constructor and cleared by the destructor, which first checks that it still names the
// object being destroyed.
EventSystem* gCurrent = nullptr;

}  // namespace

// Scales window units to screen pixels and flips y, since SDL counts down from the top. With an
// 800x600 window on a 1600x1200 screen, (100, 50) becomes (200, 1100). An id of 0, an unknown
// window or one with an empty size leaves the scale at 1.
Vec2 windowToScreen(std::uint32_t windowId, float x, float y) {
    float sx = 1, sy = 1;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(screen::width()) / static_cast<float>(ww);
            sy = static_cast<float>(screen::height()) / static_cast<float>(wh);
        }
    }
    return {x * sx, static_cast<float>(screen::height()) - y * sy};
}

namespace {

// 0 means "no pointer" here, but it is also the id of the first finger, so the caller has to drop
// it instead of queueing it.
int mousePointer(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return kMouseLeft;
        case SDL_BUTTON_RIGHT:
            return kMouseRight;
        case SDL_BUTTON_MIDDLE:
            return kMouseMiddle;
        default:
            return 0;  // other buttons are not pointers
    }
}

// Fingers keep the pointer id they got when they went down: the lowest one free.
struct FingerSlots {
    std::map<SDL_FingerID, int> ids;
    // A finger already known keeps its id. Otherwise the search counts up from 0 past the ids in
    // use: with fingers on 0 and 1, lifting the first makes the next finger 0 and the one after
    // that 2.
    int take(SDL_FingerID f) {
        if (auto it = ids.find(f); it != ids.end()) return it->second;
        int id = 0;
        while (
            std::any_of(ids.begin(), ids.end(), [id](const auto& kv) { return kv.second == id; }))
            ++id;
        ids[f] = id;
        return id;
    }
    // The result for an unknown finger only has to be negative, because real slots start at 0 and
    // the caller tests for id < 0.
    int find(SDL_FingerID f) const {
        auto it = ids.find(f);
        return it == ids.end() ? -100 : it->second;
    }
    void release(SDL_FingerID f) { ids.erase(f); }
};

// Disabled components do not count, so handlerObject walks on to a parent when an object's only
// handler is switched off.
template <class I>
bool hasHandler(const Object& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The object at or above `o` that handles I.
template <class I>
Object* handlerObject(Object* o) {
    for (Object* cur = o; cur;
         cur = cur->transform().parent() ? &cur->transform().parent()->object() : nullptr)
        if (hasHandler<I>(*cur)) return cur;
    return nullptr;
}

// Calls every component of `o` that implements I.
template <class I, class F>
void execute(Object* o, F&& call) {
    if (!o || !o->activeInHierarchy()) return;
    // Targets are collected before the first call because a handler may add or remove components,
    // which would upset a loop over components(). Each is tested again just before its call, so
    // one that an earlier handler disabled is skipped.
    std::vector<Handle<Component>> targets;
    for (const auto& c : o->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (h && h->isActiveAndEnabled()) call(*dynamic_cast<I*>(h.get()));
}

// The nearest enabled Selectable decides. If it is not interactable the answer is nullptr, and a
// Selectable further up is not tried; a disabled one is passed over as if absent.
Object* selectableAt(Object* o) {
    for (Object* cur = o; cur;
         cur = cur->transform().parent() ? &cur->transform().parent()->object() : nullptr)
        if (auto* s = cur->getComponent<Selectable>(); s && s->isActiveAndEnabled())
            return s->interactable ? cur : nullptr;
    return nullptr;
}

// Innermost object first, root last; empty for nullptr. updateHover relies on this order for its
// exit and enter calls.
std::vector<Handle<Object>> chainOf(Object* o) {
    std::vector<Handle<Object>> out;
    for (Object* cur = o; cur;
         cur = cur->transform().parent() ? &cur->transform().parent()->object() : nullptr)
        out.emplace_back(cur);
    return out;
}

}  // namespace

EventSystem::EventSystem(bool listenToSdl) {
    assert(!gCurrent && "EventSystem: only one may exist at a time (remove the old one first)");
    gCurrent = this;
    if (!listenToSdl) return;
    // Held by shared_ptr so that the lambda stays copyable and every copy works on the same finger
    // table.
    auto fingers = std::make_shared<FingerSlots>();
    sdlListener_ = sdl::addListener([this, fingers](const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // already seen as a finger
                queue({RawKind::Move, kMouseLeft,
                       windowToScreen(ev.motion.windowID, static_cast<float>(ev.motion.x),
                                      static_cast<float>(ev.motion.y))});
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) return;
                const int id = mousePointer(ev.button.button);
                if (id == 0) return;
                queue({ev.type == SDL_MOUSEBUTTONDOWN ? RawKind::Down : RawKind::Up, id,
                       windowToScreen(ev.button.windowID, static_cast<float>(ev.button.x),
                                      static_cast<float>(ev.button.y))});
                return;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, seen as touch
                // SDL gives finger positions as fractions of the window, so they need the screen
                // size but no window scale. On a 1000x2000 screen, (0.25, 0.1) becomes (250,
                // 1800).
                const Vec2 p{ev.tfinger.x * static_cast<float>(screen::width()),
                             (1.0f - ev.tfinger.y) * static_cast<float>(screen::height())};
                if (ev.type == SDL_FINGERDOWN) {
                    queue({RawKind::Down, fingers->take(ev.tfinger.fingerId), p});
                } else {
                    // The id is looked up before the release below, so the Up event still carries
                    // the id its Down had.
                    const int id = fingers->find(ev.tfinger.fingerId);
                    if (id < 0) return;  // a finger that went down before we listened
                    queue({ev.type == SDL_FINGERUP ? RawKind::Up : RawKind::Move, id, p});
                    if (ev.type == SDL_FINGERUP) fingers->release(ev.tfinger.fingerId);
                }
                return;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_LEAVE)
                    queue({RawKind::Leave, kMouseLeft, Vec2(-1)});
                return;
            default:
                return;
        }
    });
}

// The listener captures this, so it has to be removed before the object goes away.
EventSystem::~EventSystem() {
    if (sdlListener_) sdl::removeListener(sdlListener_);
    if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::current() {
    return gCurrent;
}

// Walks the root canvases from last to first, because later ones are drawn over earlier ones; the
// first hit ends the search.
Object* EventSystem::raycast(Vec2 p) {
    auto roots = Canvas::roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Graphic* g = (*it)->raycast(p)) return &g->object();
    return nullptr;
}

// Casts again at the pointer's last position instead of reading hovered_, so the answer follows
// pages that opened since. A finger that was lifted has no entry and gives false.
bool EventSystem::isPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    return raycast(it->second.position) != nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Creates the entry on first use. The map does not move its elements, so the reference stays good
// while other pointers are added or erased.
PointerEventData& EventSystem::data(int pointerId) {
    auto& d = pointers_[pointerId];
    d.pointerId = pointerId;
    return d;
}

void EventSystem::beginFrame() {
    // Handlers may feed more input (a test, a script): take the queue first.
    auto pending = std::move(queue_);
    // A moved-from vector is valid but its contents are unspecified; clearing it guarantees that
    // input fed by handlers lands in an empty queue.
    queue_.clear();
    // Returning here drops the input already taken and also skips navigation and the hover check
    // for this frame.
    if (blocker_ && blocker_()) return;  // swallowed: a full-screen page is on top
    // Ids from 0 up are fingers and the mouse ids are negative, so this tells the filter whether a
    // finger is already pressing a control.
    const bool fingerDown = std::any_of(pointers_.begin(), pointers_.end(), [](const auto& kv) {
        return kv.first >= 0 && kv.second.pressed;
    });
    // Unscaled time, in seconds, keeps the tap window independent of the game's time scale.
    const double now = Engine::exists() ? Engine::current().time().unscaledMicros() * 1e-6 : 0.0;
    // Runs even when nothing new arrived, since a finger held back in an earlier frame may now be
    // due.
    for (const Raw& r : twoFingerTap_.filter(pending, now, fingerDown)) {
        if (r.kind == RawKind::Down) ringVisible_ = false;  // pointing again: no ring
        handle(r);
    }
    if (navigation_ != Navigation::Off) {
        readNavigation();
        // A page with nothing to focus (loading) keeps the ring for the next one.
        if (ringVisible_) refreshFocus();
    }
    // Pages open and close under pointers that stand still: what each is over is found anew
    // every frame (the mouse, and fingers that are down).
    for (auto& [id, d] : pointers_)
        if (id == kMouseLeft || (id >= 0 && d.pressed)) updateHover(d, raycast(d.position));
}

namespace {
struct OverlayLayer {
    int id;
    std::function<void(Painter&)> paint;
};
// Created on first use and never destroyed, so layers can be added or removed during static
// initialisation and at exit.
std::vector<OverlayLayer>& overlayLayers() {
    static auto* layers = new std::vector<OverlayLayer>;  // lives with the process
    return *layers;
}
}  // namespace

// Ids start at 1 and are not reused, so an old id cannot remove a newer layer.
int EventSystem::addOverlayLayer(std::function<void(Painter&)> paint) {
    static int next = 0;
    overlayLayers().push_back({++next, std::move(paint)});
    return next;
}

void EventSystem::removeOverlayLayer(int id) {
    std::erase_if(overlayLayers(), [id](const OverlayLayer& l) { return l.id == id; });
}

void EventSystem::paintAll(Painter& painter) {
    Canvas::paintAll(painter);
    // Working on a copy also means that a layer added while painting first shows in the next pass,
    // and one removed by another layer is still painted in this one.
    const auto layers = overlayLayers();  // a layer may remove itself
    for (const auto& l : layers)
        if (l.paint) l.paint(painter);
}

void EventSystem::render() {
    if (painter_) paintAll(*painter_);
}

namespace {
// Whether focus can be on `s`: interactable, enabled, taking pointers, on screen and not
// covered at its centre.
bool reachable(const Selectable& s) {
    if (!s.interactable || !s.raycastTarget || !s.isActiveAndEnabled()) return false;
    const Rect r = s.screenRect();
    if (r.w <= 0 || r.h <= 0) return false;
    // The hit is resolved through selectableAt, so a label or icon lying over the control's own
    // centre still counts as the control, while a different control there makes this one
    // unreachable.
    return selectableAt(EventSystem::raycast(r.center())) == &s.object();
}
}  // namespace

std::vector<Object*> EventSystem::focusCandidates() {
    std::vector<Object*> out;
    for (Canvas* c : Canvas::roots())
        for (Graphic* g : c->graphics()) {
            auto* s = dynamic_cast<Selectable*>(g);
            if (!s || !reachable(*s)) continue;
            // An object with more than one Selectable is listed once, so focus does not stop on it
            // twice.
            if (std::find(out.begin(), out.end(), &s->object()) == out.end())
                out.push_back(&s->object());
        }
    return out;
}

namespace {
// The result matches the input index for index, which lets callers use an index from nextFocus or
// firstFocus on the object list. An object without a Selectable therefore gets an empty rectangle
// instead of being left out.
std::vector<Rect> rectsOf(const std::vector<Object*>& objects) {
    std::vector<Rect> out;
    out.reserve(objects.size());
    for (Object* o : objects) {
        const Selectable* s = o->getComponent<Selectable>();
        out.push_back(s ? s->screenRect() : Rect{});
    }
    return out;
}
}  // namespace

// Tries three things in turn: the present focus, the most recently left one that is reachable
// again, then the page's starting control. True means focused_ is on a reachable control.
bool EventSystem::refreshFocus() {
    // Most frames the focus is where it was: one look at its centre, not a walk of the page.
    if (focused_)
        if (const Selectable* s = focused_->getComponent<Selectable>(); s && reachable(*s))
            return true;
    const auto list = focusCandidates();
    auto onScreen = [&](const Handle<Object>& h) {
        return h && std::find(list.begin(), list.end(), h.get()) != list.end();
    };
    if (onScreen(focused_)) return true;
    // Back on a page left earlier: focus returns to the control it was on there.
    for (auto it = leftBehind_.rbegin(); it != leftBehind_.rend(); ++it)
        if (onScreen(*it)) {
            // Copied before the erase, which shifts the elements and would leave the iterator on
            // something else.
            const Handle<Object> back = *it;
            // A reverse iterator's base() is one past its element, so the next one's base() is the
            // element itself. With three entries and a match on the last, this erases index 2.
            leftBehind_.erase(std::next(it).base());
            // One entry was just taken out, so this push cannot take the list past its limit of
            // eight.
            if (focused_) leftBehind_.push_back(focused_);
            focused_ = back;
            return true;
        }
    if (focused_) {
        leftBehind_.push_back(focused_);
        // The ninth entry pushes out the oldest.
        if (leftBehind_.size() > 8) leftBehind_.erase(leftBehind_.begin());
    }
    // firstFocus prefers the largest control, then the higher, then the one further left. It gives
    // -1 for an empty list, which clears the focus.
    const int first = firstFocus(rectsOf(list));
    focused_ = first >= 0 ? list[static_cast<std::size_t>(first)] : nullptr;
    return first >= 0;
}

// Does not check that the object is reachable; refreshFocus moves the focus on later if it is not.
// The previous focus is not remembered for a return.
void EventSystem::setFocus(Object* o, bool showRing) {
    focused_ = o;
    if (showRing) ringVisible_ = o != nullptr;
}

void EventSystem::moveFocus(FocusMove move) {
    if (!ringVisible_) {
        ringVisible_ = refreshFocus();
        return;
    }
    const auto list = focusCandidates();
    const auto it = std::find(list.begin(), list.end(), focused_.get());
    // -1 when the focused control is no longer reachable; nextFocus then answers with the page's
    // starting control.
    const int from = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    if (from >= 0 && (move == FocusMove::Left || move == FocusMove::Right)) {
        // Left and right change a focused slider.
        if (auto* slider = focused_->getComponent<Slider>()) {
            const float span = slider->maxValue() - slider->minValue();
            // A twentieth of the range per press: 0 to 100 moves by 5. For whole numbers the step
            // is rounded but at least 1, since a range of 0 to 5 would otherwise round 0.25 down
            // to 0 and never move.
            float step = span / 20.0f;
            if (slider->wholeNumbers()) step = std::max(1.0f, std::round(step));
            slider->setValue(slider->value() + (move == FocusMove::Right ? step : -step));
            return;
        }
    }
    // nextFocus gives back the same index when nothing lies that way, so the focus stays; it is -1
    // only for an empty list.
    const int to = nextFocus(rectsOf(list), from, move);
    focused_ = to >= 0 ? list[static_cast<std::size_t>(to)] : nullptr;
}

void EventSystem::confirmFocus() {
    if (!ringVisible_) {
        ringVisible_ = refreshFocus();
        return;
    }
    Object* o = focused_.get();
    // If the control went away, refreshFocus puts the focus elsewhere and this press is dropped,
    // so it does not click a control the player had not yet seen focused.
    if (!o || !refreshFocus() || focused_.get() != o) return;
    // A made-up event that never enters pointers_, placed at the control's centre. Only click
    // handlers on the object itself are called; down and up handlers are not.
    PointerEventData d;
    d.pointerId = kFocusPointer;
    if (const Selectable* s = o->getComponent<Selectable>()) d.position = s->screenRect().center();
    d.pressPosition = d.position;
    d.pointerPress = o;
    d.pointerEnter = o;
    d.selectedObject = o;
    selected_ = o;
    execute<IPointerClickHandler>(o, [&](IPointerClickHandler& x) { x.onPointerClick(d); });
}

void EventSystem::readNavigation() {
    using engine::Input;
    using engine::Key;
    using engine::PadButton;
    const bool sideways = navigation_ == Navigation::Full;
    auto key = [](Key k) {
        if (!Input::getKeyDown(k)) return false;
        Input::consumeKeyDown(k);
        return true;
    };
    auto pad = [](PadButton b) {
        if (!Input::getPadButtonDown(b)) return false;
        Input::consumePadButtonDown(b);
        return true;
    };
    // Both the key and the button are read (and used up) whichever of them went down.
    auto either = [&](Key k, PadButton b) {
        // Kept in locals because a plain || would skip the pad whenever the key went down, leaving
        // its press for a later reader.
        const bool byKey = key(k);
        const bool byPad = pad(b);
        return byKey || byPad;
    };
    // One move at most per frame, and a later assignment wins: Up and Left pressed together move
    // left.
    int move = -1;
    if (either(Key::UpArrow, PadButton::DpadUp)) move = static_cast<int>(FocusMove::Up);
    if (either(Key::DownArrow, PadButton::DpadDown)) move = static_cast<int>(FocusMove::Down);
    // With vertical navigation the sideways presses are not even read, so they remain for the
    // page.
    if (sideways) {
        if (either(Key::LeftArrow, PadButton::DpadLeft)) move = static_cast<int>(FocusMove::Left);
        if (either(Key::RightArrow, PadButton::DpadRight))
            move = static_cast<int>(FocusMove::Right);
    }
    // The stick steps once per push and has to come back near the middle before it steps again.
    const Vec2 stick = Input::controllerStick();
    int stickDir = -1;
    // The stronger axis decides, with ties going to vertical. A stick at (0.8, 0.6) moves right in
    // Full, and does nothing in Vertical even though y is past 0.5.
    if (std::abs(stick.y) >= std::abs(stick.x)) {
        if (stick.y > 0.5f) stickDir = static_cast<int>(FocusMove::Up);
        if (stick.y < -0.5f) stickDir = static_cast<int>(FocusMove::Down);
    } else if (sideways) {
        if (stick.x > 0.5f) stickDir = static_cast<int>(FocusMove::Right);
        if (stick.x < -0.5f) stickDir = static_cast<int>(FocusMove::Left);
    }
    // The two thresholds stop a wavering stick from repeating: y at 0.6 steps, falling to 0.4
    // keeps the direction held, and 0.6 again does nothing until both axes have been under 0.3.
    // Swinging straight to another direction steps at once.
    if (stickDir >= 0 && stickDir != stickHeld_) {
        move = stickDir;
        stickHeld_ = stickDir;
    } else if (std::abs(stick.x) < 0.3f && std::abs(stick.y) < 0.3f) {
        stickHeld_ = -1;
    }
    const bool byReturn = key(Key::Return);
    const bool bySpace = key(Key::Space);
    const bool byPad = pad(PadButton::A);
    const bool confirm = byReturn || bySpace || byPad;
    // The move goes first, so a confirm in the same frame acts on the newly focused control.
    if (move >= 0) moveFocus(static_cast<FocusMove>(move));
    if (confirm) confirmFocus();
}

void EventSystem::handle(const Raw& r) {
    switch (r.kind) {
        case RawKind::Down:
            pointerDown(r.pointerId, r.position);
            break;
        case RawKind::Move:
            // The mouse moves all its buttons' pointers at once.
            if (r.pointerId == kMouseLeft) {
                for (int id : {kMouseRight, kMouseMiddle})
                    if (auto it = pointers_.find(id); it != pointers_.end() && it->second.pressed)
                        pointerMove(id, r.position);
            }
            pointerMove(r.pointerId, r.position);
            break;
        case RawKind::Up:
            pointerUp(r.pointerId, r.position);
            break;
        case RawKind::Leave:
            if (auto it = pointers_.find(r.pointerId); it != pointers_.end())
                updateHover(it->second, nullptr);
            break;
    }
}

// Compares the old and new chains and calls only the differences. Going from a button to its
// neighbour in one panel exits the button and enters the neighbour, while the panel hears nothing.
// Exits run from the innermost object outwards, enters from the outermost inwards.
void EventSystem::updateHover(PointerEventData& d, Object* hit) {
    auto& old = hovered_[d.pointerId];
    const auto now = chainOf(hit);
    auto contains = [](const std::vector<Handle<Object>>& list, const Handle<Object>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    d.selectedObject = selected_;
    // The old chain is copied and the new one stored before any handler runs, so a handler that
    // leads back here compares against the present state.
    const auto before = old;
    old = now;
    d.pointerEnter = hit;
    for (const auto& h : before)
        if (h && !contains(now, h))
            execute<IPointerExitHandler>(h.get(),
                                         [&](IPointerExitHandler& x) { x.onPointerExit(d); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (*it && !contains(before, *it))
            execute<IPointerEnterHandler>(it->get(),
                                          [&](IPointerEnterHandler& x) { x.onPointerEnter(d); });
}

void EventSystem::pointerDown(int id, Vec2 p) {
    PointerEventData& d = data(id);
    // A fresh press starts with no movement, whatever distance lies between it and the pointer's
    // last known position.
    d.delta = d.pressed ? p - d.position : Vec2(0);
    d.position = p;
    d.pressPosition = p;
    d.pressed = true;
    // A press on the developer panel is the panel's alone.
    const ImGuiLayer* gui = ImGuiLayer::current();
    Object* hit = gui && gui->coversPoint(p) ? nullptr : raycast(p);
    // The right and middle buttons share the mouse's position, so only the left pointer reports
    // hover; otherwise controls would be entered once per button.
    if (id == kMouseLeft || id >= 0) updateHover(d, hit);

    // A press outside an open drop-down list closes it and goes no further.
    if (Dropdown::closeAllExcept(hit ? hit->getComponent<Dropdown>() : nullptr)) {
        // Without targets, the release that follows reaches no handler. pressed stays true so that
        // pointerUp still runs and tidies up the pointer.
        d.pointerPress.reset();
        d.pointerDrag.reset();
        return;
    }

    selected_ = selectableAt(hit);
    d.selectedObject = selected_;
    Object* press = handlerObject<IPointerDownHandler>(hit);
    // A control that only handles clicks is still recorded as the press target, because pointerUp
    // compares against it.
    if (!press) press = handlerObject<IPointerClickHandler>(hit);
    d.pointerPress = press;
    // Looked up separately from the press target, so a button inside a scrolling parent can take
    // the press while the parent takes the drag.
    d.pointerDrag = handlerObject<IDragHandler>(hit);
    execute<IPointerDownHandler>(press, [&](IPointerDownHandler& x) { x.onPointerDown(d); });
}

void EventSystem::pointerMove(int id, Vec2 p) {
    PointerEventData& d = data(id);
    d.delta = p - d.position;
    d.position = p;
    if (id >= 0 && !d.pressed) return;  // a finger that is not down is not there
    Object* hit = raycast(p);
    if (id == kMouseLeft || id >= 0) updateHover(d, hit);
    d.selectedObject = selected_;
    // Drags go to the object found at the press, even after the pointer has moved off it.
    if (d.pressed && d.pointerDrag && d.delta != Vec2(0))
        execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& x) { x.onDrag(d); });
}

void EventSystem::pointerUp(int id, Vec2 p) {
    PointerEventData& d = data(id);
    // Ignores a release whose press never arrived here, or one already handled.
    if (!d.pressed) return;
    d.delta = p - d.position;
    d.position = p;
    Object* hit = raycast(p);
    d.selectedObject = selected_;
    Object* press = d.pointerPress.get();
    execute<IPointerUpHandler>(press, [&](IPointerUpHandler& x) { x.onPointerUp(d); });
    // A click needs the release to resolve to the same object as the press. Sliding from a
    // button's label to its edge still clicks, since both lead up to the button; releasing on
    // another control does not. The up call comes first, and pressed is still true during both.
    Object* clickHandler = handlerObject<IPointerClickHandler>(hit);
    if (press && clickHandler == press)
        execute<IPointerClickHandler>(press, [&](IPointerClickHandler& x) { x.onPointerClick(d); });
    d.pressed = false;
    d.pointerPress.reset();
    d.pointerDrag.reset();
    if (id >= 0) {
        // A lifted finger leaves whatever it was over.
        updateHover(d, nullptr);
        // Erased only after the hover has ended, since updateHover works on both entries; d must
        // not be used past this point.
        pointers_.erase(id);
        hovered_.erase(id);
    } else if (id == kMouseLeft) {
        // The mouse entry outlives the release, because the cursor goes on hovering over whatever
        // is beneath it.
        updateHover(d, hit);
    }
}

}  // namespace engine::ui
