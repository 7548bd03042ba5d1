// An on/off switch (a pill with a sliding knob and an optional caption beside it), and the
// group that keeps one of several toggles on. Clicking flips the toggle; setting isOn from
// code raises onValueChanged only when the flag really changes. In a group, a toggle turning
// on turns the group's other toggles off first (raising their events); the toggle that is on
// cannot be switched off unless the group allows it.
#pragma once

#include <vector>

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    Toggle() { color = theme::kTrack; }
    Color onColor = theme::kAccent;  // the track while on (`color` is the track while off)
    Color knobColor = theme::kKnob;
    std::string text;  // caption to the right of the switch
    float fontSize = theme::kFontSize;
    Color textColor = theme::kText;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    // Moves the toggle into a group (nullptr: none).
    void setGroup(ToggleGroup* group);

    void paint(Painter& painter, const Rect& r, float scale) override;
    void onPointerClick(const PointerEventData& e) override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend void registerTypes();
    friend class ToggleGroup;
    void set(bool on, bool notify);

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
    bool registered_ = false;
};

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    bool anyTogglesOn() const;
    // The enabled toggles of the group, in the order they joined.
    std::vector<Toggle*> toggles() const;
    // Switches every toggle off (raising their events), allowed or not.
    void setAllTogglesOff();

  private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void notifyToggleOn(Toggle* t, bool notify);
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine::ui
