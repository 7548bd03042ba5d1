// A drop-down list: a box showing the selected option; a click opens the list of options over
// everything else on its canvas, a click on an option selects it, a click anywhere else closes
// the list and goes no further (so a stray tap does not press what lies under it). value is the
// selected index; setting it from code clamps it to the options and raises onValueChanged only when
// it really changes.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    Dropdown() {
        color = theme::kPanelLight;
        highlightedColor = {0.22f, 0.27f, 0.35f, 1};
        pressedColor = {0.13f, 0.16f, 0.22f, 1};
    }
    std::vector<std::string> options;
    float fontSize = theme::kFontSize;
    Color textColor = theme::kText;
    Color listColor = theme::kList;
    Color selectedColor = theme::kAccent;
    Event<int> onValueChanged;

    int value() const { return value_; }
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // Replaces the options; the value is clamped to them without an event.
    void setOptions(std::vector<std::string> list);
    const std::string* selectedOption() const;

    bool expanded() const { return expanded_; }
    void show();
    void hide() { expanded_ = false; }
    // The option under `p` (screen pixels) while the list is open, or -1.
    int optionAt(Vec2 p) const;
    // Closes every open list except `keep` (a pointer went down elsewhere); true if it closed
    // one.
    static bool closeAllExcept(const Dropdown* keep);

    void paint(Painter& painter, const Rect& r, float scale) override;
    bool hasOverlay() const override { return expanded_; }
    void paintOverlay(Painter& painter, float scale) override;
    bool overlayContains(Vec2 p) const override;
    void onPointerClick(const PointerEventData& e) override;

  protected:
    void awake() override;
    void onDisable() override;

  private:
    friend void registerTypes();
    int clampIndex(int i) const;
    // The open list in screen pixels: below the box, or above it when it does not fit.
    Rect listRect() const;

    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace engine::ui
