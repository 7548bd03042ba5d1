// Keyboard keys the game and its tools ask about by name (engine::Input::getKey(Key::W)). The
// Android back button arrives as Key::Escape, so one test covers the back key everywhere.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key : int {
    None = 0,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Backquote,
    // clang-format on
    Count
};

// "W", "Space", "UpArrow", "Alpha1", "LeftShift", ...; names compare without regard to case.
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
// Whether two names are the same, ignoring case (ASCII), as key and pad names are compared.
bool sameName(std::string_view a, std::string_view b);

}  // namespace engine
