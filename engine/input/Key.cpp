/*
 * Converts between keys and their names in both directions. One table, laid out in the order of
 * the Key enum, serves both: a key indexes it directly, and a name is searched for in it, then
 * among a few aliases, then as a single digit.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// A key added to the enum needs its name at the same position here, or later keys get the wrong
// names.
constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kNames = {
    "None",    "A",        "B",         "C",         "D",          "E",           "F",
    "G",       "H",        "I",         "J",         "K",          "L",           "M",
    "N",       "O",        "P",         "Q",         "R",          "S",           "T",
    "U",       "V",        "W",         "X",         "Y",          "Z",           "Alpha0",
    "Alpha1",  "Alpha2",   "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",  "Alpha9",   "UpArrow",   "DownArrow", "LeftArrow",  "RightArrow",  "Space",
    "Escape",  "Return",   "Backspace", "Tab",       "Delete",     "Insert",      "Home",
    "End",     "PageUp",   "PageDown",  "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt", "F1",        "F2",        "F3",         "F4",          "F5",
    "F6",      "F7",       "F8",        "F9",        "F10",        "F11",         "F12",
    "Minus",   "Equals",   "Comma",     "Period",    "Slash",      "Backquote"};

// Missing entries would leave empty names at the end; swapped ones go unnoticed.
static_assert(!kNames.back().empty(), "a key without a name");

}  // namespace

// The casts matter because std::tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The view points at a string literal, so it stays valid. Values out of range read as "None".
std::string_view keyName(Key key) {
    const int i = static_cast<int>(key);
    if (i < 0 || i >= static_cast<int>(Key::Count)) return "None";
    return kNames[static_cast<std::size_t>(i)];
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1 so that "None" does not count as a key.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (sameName(kNames[i], name)) return static_cast<Key>(i);
    // Common spellings people write in scripts.
    static const std::pair<std::string_view, Key> aliases[] = {
        {"Up", Key::UpArrow},       {"Down", Key::DownArrow}, {"Left", Key::LeftArrow},
        {"Right", Key::RightArrow}, {"Enter", Key::Return},   {"Esc", Key::Escape},
        {"Back", Key::Escape}};
    for (const auto& [n, k] : aliases)
        if (sameName(n, name)) return k;
    // "7" gives Alpha0 + 7 = Alpha7, which needs the Alpha keys to stay consecutive in the enum.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    return std::nullopt;
}

}  // namespace engine
