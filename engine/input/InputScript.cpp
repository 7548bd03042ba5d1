/*
 * Turns the text of an input script into a list of timed events and feeds them back as the clock
 * advances. Loading reads a whole file and hands its text to the parser, which checks each line
 * completely and throws on the first bad one, so a caller gets either a full script or none. The
 * list is sorted by time once, and playback then moves a cursor forward through it without going
 * back. Each due event becomes an SDL event injected into the pump, or a call that sets or clears
 * an Input override.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/SdlKeys.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

// A fake touch device for scripted fingers.
constexpr SDL_TouchID kScriptTouchDevice = 0x5C12;

// Splits at spaces, tabs and carriage returns, so files with CRLF line ends read the same as
// others. The results are views into the caller's text and must not outlive it, which is why an
// Event keeps its own copy of the axis name. "1.5 key  down W" gives four words, and a blank line
// gives none.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Seconds as written ("1.25") to whole microseconds, exactly.
bool parseTime(std::string_view w, std::int64_t& micros) {
    std::int64_t whole = 0, frac = 0;
    std::size_t i = 0;
    if (w.empty()) return false;
    for (; i < w.size() && w[i] != '.'; ++i) {
        // A minus sign fails here, so times are never negative. The limit is tested before the
        // next digit is added, which keeps the result at or below 10,000,000,009 seconds; that
        // many microseconds still fits easily in 64 bits.
        if (w[i] < '0' || w[i] > '9' || whole > 1'000'000'000) return false;
        whole = whole * 10 + (w[i] - '0');
    }
    int digits = 0;
    if (i < w.size()) {  // the '.'
        ++i;
        // A lone "." is refused, while "5." and ".5" are both accepted.
        if (i == w.size() && w.size() == 1) return false;
        for (; i < w.size(); ++i, ++digits) {
            // A seventh decimal is an error instead of being rounded, since it could not be kept
            // in whole microseconds.
            if (w[i] < '0' || w[i] > '9' || digits >= 6) return false;
            frac = frac * 10 + (w[i] - '0');
        }
    }
    if (w == ".") return false;
    // Pads the fraction to six digits: "1.25" leaves frac = 25 after two digits, four more steps
    // make it 250000, and the result is 1250000.
    for (; digits < 6; ++digits) frac *= 10;
    micros = whole * 1'000'000 + frac;
    return true;
}

// The whole word must be used up, so "1.5x" fails. from_chars ignores the locale and takes no
// leading '+', but it does read "inf" and "nan", which the isfinite test turns away; the range
// checks in parse rely on that.
bool parseFloat(std::string_view w, float& out) {
    const char* end = w.data() + w.size();
    auto r = std::from_chars(w.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// "3.0" fails because reading stops at the '.', and a number too large for int fails through the
// error code.
bool parseInt(std::string_view w, int& out) {
    const char* end = w.data() + w.size();
    auto r = std::from_chars(w.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

InputScript InputScript::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError("input script " + file.string() + ": cannot be read", 0);
    std::stringstream ss;
    ss << in.rdbuf();
    // The temporary string lives until parse returns, and the script keeps no views into it.
    return parse(ss.str(), file.string());
}

InputScript InputScript::parse(std::string_view text, const std::string& source) {
    InputScript script;
    script.source_ = source;
    int lineNo = 0;
    std::size_t pos = 0;
    // The comparison is <= so that a last line without a newline is still read; setting pos to nl
    // + 1 then moves it past the end and stops the loop. Empty text makes one pass and yields a
    // script with no events.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Blank and comment lines are counted too, so the number in an error matches what an
        // editor shows.
        ++lineNo;
        // A '#' starts a comment anywhere in a line, even inside a word, as there is no quoting.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;

        // This always throws. The code below depends on that: it dereferences optionals and
        // indexes words right after a failed check would have called it.
        auto fail = [&](const std::string& why) {
            throw InputScriptError(
                "input script " + source + " line " + std::to_string(lineNo) + ": " + why, lineNo);
        };
        // The count includes the time and must match exactly, so extra words are errors too. It
        // also has to run before the words are indexed. The quotes are added around the form here,
        // so forms that offer alternatives carry the inner quotes themselves, as in "TIME tilt X Y
        // Z' or 'TIME tilt off".
        auto need = [&](std::size_t n, const char* form) {
            if (w.size() != n) fail(std::string("expected '") + form + "'");
        };
        // A fresh event for each line means that fields the line does not mention keep their
        // defaults from the struct.
        Event e;
        e.line = lineNo;
        if (!parseTime(w[0], e.micros))
            fail("'" + std::string(w[0]) +
                 "' is not a time in seconds (such as 1.25, at most 6 decimals)");
        if (w.size() < 2) fail("a time needs an event after it");
        const std::string_view what = w[1];
        // Reads w[at] to w[at + 2] without checking the count, so the caller must have called need
        // first.
        auto vec3 = [&](std::size_t at) {
            Vec3 v;
            if (!parseFloat(w[at], v.x) || !parseFloat(w[at + 1], v.y) ||
                !parseFloat(w[at + 2], v.z))
                fail("expected three numbers x y z");
            return v;
        };
        if (what == "key") {
            need(4, "TIME key down|up KEY");
            if (w[2] == "down")
                e.kind = Kind::KeyDown;
            else if (w[2] == "up")
                e.kind = Kind::KeyUp;
            else
                fail("expected 'down' or 'up' after 'key', got '" + std::string(w[2]) + "'");
            // "None" is reported as unknown as well, because the lookup skips that entry.
            auto k = keyFromName(w[3]);
            if (!k) fail("unknown key '" + std::string(w[3]) + "'");
            e.key = *k;
        } else if (what == "pad") {
            // "pad down A" / "pad up A", "pad button A down|up", "pad axis LeftX 0.8".
            auto button = [&](std::string_view name) {
                auto b = padButtonFromName(name);
                if (!b)
                    fail("unknown controller button '" + std::string(name) +
                         "' (A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, "
                         "LeftShoulder, RightShoulder)");
                e.pad = *b;
            };
            auto upDown = [&](std::string_view word, const char* after) {
                if (word == "down")
                    e.kind = Kind::PadDown;
                else if (word == "up")
                    e.kind = Kind::PadUp;
                else
                    fail(std::string("expected 'down' or 'up' after '") + after + "', got '" +
                         std::string(word) + "'");
            };
            if (w.size() >= 3 && w[2] == "axis") {
                need(5, "TIME pad axis NAME VALUE");
                auto a = padAxisFromName(w[3]);
                if (!a)
                    fail("unknown controller axis '" + std::string(w[3]) +
                         "' (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
                e.kind = Kind::PadAxis;
                e.padAxis = *a;
                // Triggers rest at 0 and only go up, so -0.5 is valid for LeftX but an error for
                // LeftTrigger.
                const bool trigger = *a == PadAxis::LeftTrigger || *a == PadAxis::RightTrigger;
                if (!parseFloat(w[4], e.value) || e.value < (trigger ? 0.0f : -1.0f) ||
                    e.value > 1.0f)
                    fail("'" + std::string(w[4]) + "' is not a number from " +
                         (trigger ? "0" : "-1") + " to 1");
            } else if (w.size() >= 3 && w[2] == "button") {
                need(5, "TIME pad button NAME down|up");
                button(w[3]);
                upDown(w[4], "pad button NAME");
            } else {
                // A bare "TIME pad" lands here too, and the count check throws before w[2] is
                // read.
                need(4,
                     "TIME pad down|up BUTTON', 'TIME pad button BUTTON down|up' or 'TIME pad "
                     "axis AXIS VALUE");
                upDown(w[2], "pad");
                button(w[3]);
            }
        } else if (what == "pointer") {
            if (w.size() != 5 && w.size() != 6)
                fail("expected 'TIME pointer down|move|up X Y [ID]'");
            if (w[2] == "down")
                e.kind = Kind::PointerDown;
            else if (w[2] == "move")
                e.kind = Kind::PointerMove;
            else if (w[2] == "up")
                e.kind = Kind::PointerUp;
            else
                fail("expected 'down', 'move' or 'up' after 'pointer', got '" + std::string(w[2]) +
                     "'");
            if (!parseFloat(w[3], e.point.x) || !parseFloat(w[4], e.point.y))
                fail("expected the pointer's position as two numbers X Y");
            // Without an ID the event keeps pointer -1, the left mouse button. The position is not
            // checked against the screen size.
            if (w.size() == 6) {
                if (!parseInt(w[5], e.pointer) || e.pointer < -3 || e.pointer > 9)
                    fail("pointer id '" + std::string(w[5]) +
                         "' is not -1 (left), -2 (right), -3 (middle) or a finger 0..9");
            }
        } else if (what == "tilt" || what == "shake") {
            const bool tilt = what == "tilt";
            // The word count is part of the test, so "tilt off 1 2" falls through to the form
            // check and is refused.
            if (w.size() == 3 && w[2] == "off") {
                e.kind = tilt ? Kind::TiltOff : Kind::ShakeOff;
            } else {
                need(5, tilt ? "TIME tilt X Y Z' or 'TIME tilt off"
                             : "TIME shake X Y Z' or 'TIME shake off");
                e.kind = tilt ? Kind::Tilt : Kind::Shake;
                e.vector = vec3(2);
            }
        } else if (what == "axis") {
            if (w.size() < 4) fail("expected 'TIME axis NAME VALUE' or 'TIME axis NAME off'");
            // The name may hold spaces ("Mouse X"): everything between "axis" and the value.
            std::string name(w[2]);
            // For "2 axis Mouse X 0.5" the name starts as "Mouse", the loop adds " X" and stops
            // before the last word. Several blanks inside a name thus count as one space.
            for (std::size_t i = 3; i + 1 < w.size(); ++i) name += " " + std::string(w[i]);
            if (!Input::isKnownAxis(name))
                fail("unknown axis '" + name +
                     "' (Vertical, Horizontal, Mouse X, Mouse Y, Mouse ScrollWheel)");
            e.axis = name;
            if (w.back() == "off") {
                e.kind = Kind::AxisOff;
            } else {
                e.kind = Kind::Axis;
                // Unlike a pad axis, a named axis has no range limit here; it only has to be a
                // finite number.
                if (!parseFloat(w.back(), e.value))
                    fail("'" + std::string(w.back()) + "' is not a number");
            }
        } else {
            fail("unknown event '" + std::string(what) +
                 "' (key, pad, pointer, tilt, shake or axis)");
        }
        script.events_.push_back(std::move(e));
    }
    // Lines may come in any order; equal times keep the order of the file.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.micros < b.micros; });
    return script;
}

// The time is the total since the start, not a step. With events at 0, 1, 1 and 2 seconds, a first
// call with 1000000 plays three, and repeating it plays none. A long frame plays all the events it
// passed over in one call.
std::size_t InputScript::playUntil(std::int64_t unscaledMicros) {
    std::size_t played = 0;
    while (next_ < events_.size() && events_[next_].micros <= unscaledMicros) {
        // The cursor moves on before play runs, so an event that throws would not be played a
        // second time.
        play(events_[next_++]);
        ++played;
    }
    return played;
}

void InputScript::play(const Event& e) {
    SDL_Event ev{};
    ev.common.timestamp = SDL_GetTicks();
    // There is no default case, so a new Kind plays nothing until it is handled here.
    switch (e.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            ev.type = e.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.state = e.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            ev.key.keysym.sym = detail::sdlKeycode(e.key);
            ev.key.keysym.scancode = detail::sdlScancode(e.key);
            sdl::inject(ev);
            return;
        case Kind::PadDown:
        case Kind::PadUp: {
            // Indexed by PadButton, so the entries must stand in that enum's order. The assertion
            // after it catches a missing entry but not two swapped ones.
            static constexpr std::uint8_t kSdl[] = {SDL_CONTROLLER_BUTTON_A,
                                                    SDL_CONTROLLER_BUTTON_B,
                                                    SDL_CONTROLLER_BUTTON_X,
                                                    SDL_CONTROLLER_BUTTON_Y,
                                                    SDL_CONTROLLER_BUTTON_BACK,
                                                    SDL_CONTROLLER_BUTTON_START,
                                                    SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
            static_assert(std::size(kSdl) == static_cast<std::size_t>(PadButton::Count));
            ev.type = e.kind == Kind::PadDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            ev.cbutton.which = detail::kScriptPadId;
            ev.cbutton.button = kSdl[static_cast<int>(e.pad)];
            ev.cbutton.state = e.kind == Kind::PadDown ? SDL_PRESSED : SDL_RELEASED;
            sdl::inject(ev);
            return;
        }
        case Kind::PadAxis: {
            // Indexed by PadAxis in the same way, with the same limit on what the assertion can
            // catch.
            static constexpr std::uint8_t kSdl[] = {
                SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,
                SDL_CONTROLLER_AXIS_RIGHTX,      SDL_CONTROLLER_AXIS_RIGHTY,
                SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
            static_assert(std::size(kSdl) == static_cast<std::size_t>(PadAxis::Count));
            ev.type = SDL_CONTROLLERAXISMOTION;
            ev.caxis.which = detail::kScriptPadId;
            ev.caxis.axis = kSdl[static_cast<int>(e.padAxis)];
            // As a controller sends it: 16 bits, a stick pushed away from the player negative.
            const bool y = e.padAxis == PadAxis::LeftY || e.padAxis == PadAxis::RightY;
            // LeftY 0.8 becomes -0.8 * 32767 = -26213.6 and is sent as -26214. Scaling by 32767
            // keeps both ends within Sint16.
            ev.caxis.value = static_cast<Sint16>(
                std::lround(std::clamp(y ? -e.value : e.value, -1.0f, 1.0f) * 32767.0f));
            sdl::inject(ev);
            return;
        }
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp: {
            // Ids from 0 up are fingers, while negative ids go on to the mouse code below.
            if (e.pointer >= 0) {
                const float w = static_cast<float>(screen::width());
                const float h = static_cast<float>(screen::height());
                ev.type = e.kind == Kind::PointerDown   ? SDL_FINGERDOWN
                          : e.kind == Kind::PointerMove ? SDL_FINGERMOTION
                                                        : SDL_FINGERUP;
                ev.tfinger.touchId = kScriptTouchDevice;
                ev.tfinger.fingerId = e.pointer;
                ev.tfinger.x = e.point.x / w;
                // SDL wants finger positions as fractions of the window with y counted from the
                // top, but scripts count from the bottom. On a 1280x720 screen the point 320,540
                // becomes x = 0.25 and y = 1 - 0.75 = 0.25.
                ev.tfinger.y = 1.0f - e.point.y / h;
                ev.tfinger.pressure = e.kind == Kind::PointerUp ? 0.0f : 1.0f;
                sdl::inject(ev);
                return;
            }
            // The mouse: move there first (a drag's movement), then press or release.
            const Vec2 from = Input::toWindow(Input::mousePosition());
            const Vec2 to = Input::toWindow(e.point);
            const int x = static_cast<int>(std::lround(to.x));
            const int y = static_cast<int>(std::lround(to.y));
            const std::uint8_t button = e.pointer == -1   ? SDL_BUTTON_LEFT
                                        : e.pointer == -2 ? SDL_BUTTON_RIGHT
                                                          : SDL_BUTTON_MIDDLE;
            // A motion event carries the buttons held during it, which is how a listener
            // recognises a drag. Input numbers them left, right, middle, but SDL's order is left,
            // middle, right, hence the mapping; left and right together give 1 | 4 = 5.
            Uint32 held = 0;
            for (int b = 0; b < 3; ++b)
                if (Input::getMouseButton(b))
                    held |= SDL_BUTTON(b == 0   ? SDL_BUTTON_LEFT
                                       : b == 1 ? SDL_BUTTON_RIGHT
                                                : SDL_BUTTON_MIDDLE);
            const int fx = static_cast<int>(std::lround(from.x));
            const int fy = static_cast<int>(std::lround(from.y));
            // Both ends are compared as whole pixels, so a press where the mouse already is sends
            // no motion. An explicit move sends one even when nothing changed.
            if (fx != x || fy != y || e.kind == Kind::PointerMove) {
                SDL_Event m{};
                m.type = SDL_MOUSEMOTION;
                m.motion.timestamp = ev.common.timestamp;
                m.motion.state = held;
                m.motion.x = x;
                m.motion.y = y;
                // Going from x = 100 to x = 130.4 gives x = 130 and xrel = 30, so the steps add up
                // to the rounded positions.
                m.motion.xrel = x - fx;
                m.motion.yrel = y - fy;
                sdl::inject(m);
            }
            // A move ends here, so its button id has no effect.
            if (e.kind == Kind::PointerMove) return;
            ev.type = e.kind == Kind::PointerDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.button = button;
            ev.button.state = e.kind == Kind::PointerDown ? SDL_PRESSED : SDL_RELEASED;
            // Each press is sent as a single click, however quickly it follows the last one.
            ev.button.clicks = 1;
            ev.button.x = x;
            ev.button.y = y;
            sdl::inject(ev);
            return;
        }
        case Kind::Tilt:
            // From here on nothing passes through the event pump. An override is cleared by a
            // separate script line, such as "3 tilt off".
            Input::setOverrideTilt(e.vector);
            return;
        case Kind::TiltOff:
            Input::clearOverrideTilt();
            return;
        case Kind::Shake:
            Input::setOverrideUserAcceleration(e.vector);
            return;
        case Kind::ShakeOff:
            Input::clearOverrideUserAcceleration();
            return;
        case Kind::Axis:
            Input::setOverrideAxis(e.axis, e.value);
            return;
        case Kind::AxisOff:
            Input::clearOverrideAxis(e.axis);
            return;
    }
}

}  // namespace engine
