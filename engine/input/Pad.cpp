/*
 * Translates pad buttons and axes to names and back through two tables indexed by enum value, so
 * that one table serves both directions.
 */
#include <array>

#include "engine/input/Input.h"

namespace engine {
namespace {

// The order must follow PadButton's enumerators, since a name's position is its value: "Start" at
// position 5 comes back as value 5.
constexpr std::array<std::string_view, static_cast<int>(PadButton::Count)> kButtons = {
    "A",      "B",        "X",        "Y",         "Back",         "Start",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftShoulder", "RightShoulder"};
constexpr std::array<std::string_view, static_cast<int>(PadAxis::Count)> kAxes = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

template <class E, std::size_t N>
std::optional<E> find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (sameName(names[i], name)) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::string_view padButtonName(PadButton button) {
    // A negative value wraps to a huge index, so the one size test covers both ends; "None" itself
    // is not in the table.
    const auto i = static_cast<std::size_t>(button);
    return i < kButtons.size() ? kButtons[i] : "None";
}
std::optional<PadButton> padButtonFromName(std::string_view name) {
    return find<PadButton>(kButtons, name);
}
std::string_view padAxisName(PadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    return i < kAxes.size() ? kAxes[i] : "None";
}
std::optional<PadAxis> padAxisFromName(std::string_view name) {
    return find<PadAxis>(kAxes, name);
}

}  // namespace engine
