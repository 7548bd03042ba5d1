// The game's user-interface look: deep slate panels, a warm orange accent, white type. Controls
// take these as their defaults; scenes may override any colour per control.
#pragma once

#include "engine/core/Math.h"

namespace engine::ui::theme {

inline constexpr Color kPanel{0.086f, 0.114f, 0.161f, 0.92f};  // #161D29
inline constexpr Color kList{0.118f, 0.149f, 0.204f, 1.0f};    // opaque pop-up lists
inline constexpr Color kPanelLight{0.165f, 0.204f, 0.275f, 1.0f};
inline constexpr Color kAccent{1.0f, 0.545f, 0.153f, 1.0f};  // #FF8B27
inline constexpr Color kAccentLight{1.0f, 0.647f, 0.333f, 1.0f};
inline constexpr Color kAccentDark{0.827f, 0.396f, 0.047f, 1.0f};
inline constexpr Color kDisabled{0.32f, 0.35f, 0.40f, 0.85f};
inline constexpr Color kText{0.96f, 0.97f, 0.98f, 1.0f};
inline constexpr Color kTextDim{0.70f, 0.74f, 0.80f, 1.0f};
inline constexpr Color kTrack{0.24f, 0.28f, 0.35f, 1.0f};
inline constexpr Color kKnob{0.98f, 0.98f, 1.0f, 1.0f};
inline constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.35f};

inline constexpr float kCornerRadius = 14.0f;  // canvas units
inline constexpr float kFontSize = 36.0f;      // canvas units

}  // namespace engine::ui::theme
