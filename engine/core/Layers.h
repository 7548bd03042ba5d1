// Named layers 0..31 and masks of them. The engine names the first few; the game's content
// (content/ProjectSettings.json, "layers") names the rest, "Terrain" among them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::layers {

inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUI = 5;
inline constexpr std::uint32_t kAll = 0xffffffffu;

// The layer's number, or -1 for a name no layer has.
int nameToLayer(std::string_view name);
// The layer's name, or "" for an unnamed layer.
const std::string& layerToName(int layer);
// A mask with the bit of every named layer set (unknown names add nothing).
std::uint32_t getMask(std::initializer_list<std::string_view> names);
// Names a layer (replacing a name it had). Index must be 0..31.
void define(int layer, std::string name);
// Back to the engine's own names only (tests).
void reset();

}  // namespace engine::layers
