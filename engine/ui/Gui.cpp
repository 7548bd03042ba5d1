/*
 * Adds rows to the developer panel through the current ImGuiLayer. Each row asks the layer to open
 * the panel window, which happens once per pass, so a pass without rows shows no panel. Sizes
 * given in panel points are multiplied by the layer's scale before they reach ImGui.
 */
#include "engine/ui/Gui.h"

#include <imgui.h>

#include <algorithm>

#include "engine/ui/ImGuiLayer.h"

namespace engine::gui {

bool inPass() {
    ImGuiLayer* l = ImGuiLayer::current();
    return l && l->inPass();
}

void label(const std::string& text, float height) {
    ImGuiLayer* l = ImGuiLayer::current();
    if (!l || !l->inPass()) return;
    l->ensurePanel();
    const float top = ImGui::GetCursorPosY();
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    if (height > 0) {
        const float want = height * l->scale();
        // The cursor already stands one item spacing below the text, so that spacing is taken off
        // to get the text's own height.
        const float used = ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y;
        // The filler is an item too and brings a second spacing: with want 40, used 16 and spacing
        // 8 it is 16 high, and 16 + 8 + 16 makes 40.
        if (used < want) ImGui::Dummy({1, want - used - ImGui::GetStyle().ItemSpacing.y});
    }
}

bool button(const std::string& text, float height) {
    ImGuiLayer* l = ImGuiLayer::current();
    if (!l || !l->inPass()) return false;
    l->ensurePanel();
    const float s = l->scale();
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
    const float w = std::max(textSize.x + 2 * ImGui::GetStyle().FramePadding.x, 220.0f * s);
    // Rows may repeat a caption: the row number keeps their identities apart.
    ImGui::PushID(l->nextRowId());
    const bool clicked = ImGui::Button(text.c_str(), {w, std::max(height, 1.0f) * s});
    ImGui::PopID();
    return clicked;
}

RowRect lastRowRect() {
    ImGuiLayer* l = ImGuiLayer::current();
    if (!l || !l->inPass()) return {};
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    // ImGui counts y downwards, so the item's lower edge gives the result's y: on a 720-line
    // screen a b.y of 100 becomes 620.
    const float h = ImGui::GetIO().DisplaySize.y;
    return {a.x, h - b.y, b.x - a.x, b.y - a.y};
}

}  // namespace engine::gui
