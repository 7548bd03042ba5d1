/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks by
 * searching it. An empty string marks an unnamed slot, so an empty name is refused before the
 * search. Names set through define are seen by later lookups.
 */
#include "engine/core/Layers.h"

#include <array>
#include <cassert>

namespace engine::layers {
namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
}  // namespace

int nameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& n = names();
    // If two layers share a name, the lower index wins.
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

const std::string& layerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= 32) return empty;
    return names()[layer];
}

std::uint32_t getMask(std::initializer_list<std::string_view> list) {
    std::uint32_t m = 0;
    // "Water" (4) and "UI" (5) give 0x30; a list of unknown names gives 0.
    for (auto n : list)
        if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
    return m;
}

void define(int layer, std::string name) {
    assert(layer >= 0 && layer < 32 && "layers::define: layers are numbered 0 to 31");
    if (layer < 0 || layer >= 32) return;
    names()[layer] = std::move(name);
}

void reset() {
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (i != 0 && i != 1 && i != 2 && i != 4 && i != 5) n[i].clear();
}

}  // namespace engine::layers
