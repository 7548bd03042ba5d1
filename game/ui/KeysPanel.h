// The keyboard keys of the flight on the settings page, where the player has a keyboard: a KEYS
// button at the top of the page opens a panel listing each action with its key. Choosing one
// (a click, or Return with the focus on it) waits for the next key pressed, which becomes the
// action's key; Escape stops waiting and keeps the old one. DEFAULTS gives every action its
// first key back, DONE (or the back key) closes the panel. Built by code on the page that holds
// it, so every scene's settings page has it; each change is stored at once.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/input/KeyBindings.h"

class KeysPanel : public engine::Component {
  public:
    // The page's panel, made on first use (the settings page calls this when it is shown).
    static KeysPanel& attach(engine::Component& page);

    void open();
    void close();
    bool isOpen() const;
    // Closed, nothing waited for, the keys shown anew (when the settings page is shown).
    void reset();

    // Starts waiting for the key of `action` (what choosing its row does).
    void choose(KeyAction action);
    // Whether a key is being waited for.
    bool waiting() const { return waiting_ >= 0; }
    void cancelWaiting();

    engine::ui::Button* openButton() const { return openButton_.get(); }
    engine::ui::Button* keyButton(KeyAction action) const;

    static void registerType();

  protected:
    void awake() override;
    void update() override;
    void onDisable() override;

  private:
    void refresh();
    void stopWaiting();

    engine::Handle<engine::Object> panel_;
    engine::Handle<engine::ui::Button> openButton_;
    engine::Handle<engine::ui::Text> hint_;
    std::array<engine::Handle<engine::ui::Button>, KeyBindings::kCount> keys_;
    engine::Color keyColour_{1, 1, 1, 1};  // the key buttons' own colour
    int waiting_ = -1;                     // the action waited for, -1 none
    std::int64_t waitingSince_ = 0;        // the frame the wait began (its own keys do not count)
};
