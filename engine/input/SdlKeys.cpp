/*
 * Converts engine keys to SDL key codes and scan codes, and key codes back to engine keys. Letters
 * and digits are worked out by arithmetic on their runs; other keys come from a linear search of
 * one table that serves the three functions. The mapping is not one to one, since two further SDL
 * keys fold into Escape and Return. Input that matches nothing gives None or SDL's unknown code.
 */
#include "engine/input/SdlKeys.h"

#include <utility>

namespace engine::detail {
namespace {

// One row holds a key's three codes, so a key added to the table works in the three lookups at
// once.
struct Entry {
    Key key;
    SDL_Keycode sym;
    SDL_Scancode scan;
};

// Keys outside the letter and digit runs.
constexpr Entry kTable[] = {
    {Key::UpArrow, SDLK_UP, SDL_SCANCODE_UP},
    {Key::DownArrow, SDLK_DOWN, SDL_SCANCODE_DOWN},
    {Key::LeftArrow, SDLK_LEFT, SDL_SCANCODE_LEFT},
    {Key::RightArrow, SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    {Key::Space, SDLK_SPACE, SDL_SCANCODE_SPACE},
    {Key::Escape, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {Key::Return, SDLK_RETURN, SDL_SCANCODE_RETURN},
    {Key::Backspace, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {Key::Tab, SDLK_TAB, SDL_SCANCODE_TAB},
    {Key::Delete, SDLK_DELETE, SDL_SCANCODE_DELETE},
    {Key::Insert, SDLK_INSERT, SDL_SCANCODE_INSERT},
    {Key::Home, SDLK_HOME, SDL_SCANCODE_HOME},
    {Key::End, SDLK_END, SDL_SCANCODE_END},
    {Key::PageUp, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP},
    {Key::PageDown, SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {Key::LeftShift, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT},
    {Key::RightShift, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT},
    {Key::LeftControl, SDLK_LCTRL, SDL_SCANCODE_LCTRL},
    {Key::RightControl, SDLK_RCTRL, SDL_SCANCODE_RCTRL},
    {Key::LeftAlt, SDLK_LALT, SDL_SCANCODE_LALT},
    {Key::RightAlt, SDLK_RALT, SDL_SCANCODE_RALT},
    {Key::F1, SDLK_F1, SDL_SCANCODE_F1},
    {Key::F2, SDLK_F2, SDL_SCANCODE_F2},
    {Key::F3, SDLK_F3, SDL_SCANCODE_F3},
    {Key::F4, SDLK_F4, SDL_SCANCODE_F4},
    {Key::F5, SDLK_F5, SDL_SCANCODE_F5},
    {Key::F6, SDLK_F6, SDL_SCANCODE_F6},
    {Key::F7, SDLK_F7, SDL_SCANCODE_F7},
    {Key::F8, SDLK_F8, SDL_SCANCODE_F8},
    {Key::F9, SDLK_F9, SDL_SCANCODE_F9},
    {Key::F10, SDLK_F10, SDL_SCANCODE_F10},
    {Key::F11, SDLK_F11, SDL_SCANCODE_F11},
    {Key::F12, SDLK_F12, SDL_SCANCODE_F12},
    {Key::Minus, SDLK_MINUS, SDL_SCANCODE_MINUS},
    {Key::Equals, SDLK_EQUALS, SDL_SCANCODE_EQUALS},
    {Key::Comma, SDLK_COMMA, SDL_SCANCODE_COMMA},
    {Key::Period, SDLK_PERIOD, SDL_SCANCODE_PERIOD},
    {Key::Slash, SDLK_SLASH, SDL_SCANCODE_SLASH},
    {Key::Backquote, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE},
};

int offset(Key k, Key first) {
    return static_cast<int>(k) - static_cast<int>(first);
}

}  // namespace

Key keyFromSdl(SDL_Keycode sym) {
    // SDL's letter codes are the lower-case characters, so SDLK_d is 3 past SDLK_a and lands on
    // Key::A + 3. This needs Key's letters to stay contiguous and in order.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (sym - SDLK_0));
    if (sym == SDLK_AC_BACK) return Key::Escape;  // Android's back button
    // One way only: sdlKeycode(Key::Return) gives SDLK_RETURN, not the keypad's code.
    if (sym == SDLK_KP_ENTER) return Key::Return;
    for (const Entry& e : kTable)
        if (e.sym == sym) return e.key;
    return Key::None;
}

SDL_Keycode sdlKeycode(Key key) {
    if (key >= Key::A && key <= Key::Z) return SDLK_a + offset(key, Key::A);
    if (key >= Key::Alpha0 && key <= Key::Alpha9) return SDLK_0 + offset(key, Key::Alpha0);
    for (const Entry& e : kTable)
        if (e.key == key) return e.sym;
    return SDLK_UNKNOWN;
}

SDL_Scancode sdlScancode(Key key) {
    if (key >= Key::A && key <= Key::Z)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + offset(key, Key::A));
    // Scan codes run from 1 to 9 and then 0, unlike key codes, so 0 needs a case of its own.
    // Alpha3 is 2 past Alpha1 and gives SDL_SCANCODE_3.
    if (key == Key::Alpha0) return SDL_SCANCODE_0;
    if (key >= Key::Alpha1 && key <= Key::Alpha9)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + offset(key, Key::Alpha1));
    for (const Entry& e : kTable)
        if (e.key == key) return e.scan;
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace engine::detail
