#include "game/ui/KeysPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/PageWidgets.h"
#include "game/ui/PanelParts.h"

namespace {

namespace theme = engine::ui::theme;
using pagewidgets::button;

constexpr const char* kHint = "Choose an action, then press its new key. Escape keeps the old one.";

// "Space", "Up arrow", "Left shift", "1": a key's name as the page shows it.
std::string shownName(engine::Key key) {
    if (key == engine::Key::None) return "NONE";
    std::string n(engine::keyName(key));
    if (n.rfind("Alpha", 0) == 0) return n.substr(5);
    std::string out;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const char c = n[i];
        if (i > 0 && c >= 'A' && c <= 'Z' && !(n[i - 1] >= 'A' && n[i - 1] <= 'Z')) out += ' ';
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return out;
}

std::int64_t frameNow() {
    return engine::Engine::exists() ? engine::Engine::current().time().frameCount() : 0;
}

}  // namespace

KeysPanel& KeysPanel::attach(engine::Component& page) {
    if (KeysPanel* k = page.getComponent<KeysPanel>()) {
        k->reset();
        return *k;
    }
    return *page.object().addComponent<KeysPanel>();
}

void KeysPanel::awake() {
    // On the settings page's panel when it has one (the page itself is the whole screen).
    engine::Object* host = &object();
    if (engine::Transform* p = transform().find("Panel")) host = &p->object();

    // At the end of the CONTROLS heading: the top row of the page belongs to its panels.
    // As tall as the heading row allows: a finger's size on a phone, clear of the switches below.
    openButton_ = button(*host, "KEYS", {0, 1}, {1, 0.5f}, {748, -241}, {190, 64}, false);
    openButton_->fontSize = 28;
    // First among the page's controls, so every panel drawn over the page covers it.
    openButton_->transform().setSiblingIndex(0);
    openButton_->onClick.addListener([self = engine::Handle<KeysPanel>(this)] {
        if (KeysPanel* k = self.get()) k->open();
    });

    engine::Object* panel = panel::overlay(*host, "Keys panel");
    panel_ = panel;
    panel::label(*panel, "Title", "KEYS", {0, -90}, {1000, 100}, 72, theme::kText,
                 engine::ui::TextAlign::MiddleCenter);
    hint_ = panel::label(*panel, "Hint", kHint, {0, -165}, {1500, 50}, 30, theme::kTextDim,
                         engine::ui::TextAlign::MiddleCenter);

    // Two columns: the steering on the left, the rest on the right.
    constexpr float kTop = -250, kRow = 104;
    const auto& actions = KeyBindings::all();
    for (int i = 0; i < KeyBindings::kCount; ++i) {
        const KeyAction a = actions[static_cast<std::size_t>(i)];
        const int column = i < 5 ? 0 : 1;
        const int row = column == 0 ? i : i - 5;
        const float x = column == 0 ? -420.0f : 420.0f;
        const float y = kTop - kRow * static_cast<float>(row);
        panel::label(*panel, std::string(KeyBindings::spec(a).label) + " caption",
                     KeyBindings::spec(a).label, {x - 160, y}, {340, 60}, 34, panel::kCaption,
                     engine::ui::TextAlign::MiddleLeft);
        auto* b = button(*panel, "", {0.5f, 1}, {0.5f, 0.5f}, {x + 190, y}, {300, 80}, false);
        b->object().setName(std::string(KeyBindings::spec(a).label) + " key");
        b->fontSize = 34;
        b->onClick.addListener([self = engine::Handle<KeysPanel>(this), a] {
            if (KeysPanel* k = self.get()) k->choose(a);
        });
        keys_[static_cast<std::size_t>(i)] = b;
        keyColour_ = b->color;
    }
    auto* defaults =
        button(*panel, "DEFAULTS", {0.5f, 0}, {0.5f, 0}, {-230, 50}, {400, 110}, false);
    defaults->fontSize = 40;
    defaults->onClick.addListener([self = engine::Handle<KeysPanel>(this)] {
        AbstractUIScript::playClick();
        KeyBindings::resetToDefaults();
        if (KeysPanel* k = self.get()) k->refresh();
    });
    auto* done = button(*panel, "DONE", {0.5f, 0}, {0.5f, 0}, {230, 50}, {400, 110}, true);
    done->fontSize = 44;
    done->onClick.addListener([self = engine::Handle<KeysPanel>(this)] {
        if (KeysPanel* k = self.get()) k->close();
    });
    reset();
}

void KeysPanel::refresh() {
    const auto& actions = KeyBindings::all();
    for (int i = 0; i < KeyBindings::kCount; ++i)
        if (engine::ui::Button* b = keys_[static_cast<std::size_t>(i)].get()) {
            // The row waiting for its key lights up in the accent colour.
            b->color = i == waiting_ ? theme::kAccent : keyColour_;
            b->text = i == waiting_
                          ? "PRESS A KEY"
                          : shownName(KeyBindings::key(actions[static_cast<std::size_t>(i)]));
        }
    // Keys need a keyboard: a phone's page shows no KEYS button until one is used.
    if (engine::ui::Button* b = openButton_.get())
        b->object().setActive(engine::Input::keyboardOrMousePresent());
}

void KeysPanel::reset() {
    stopWaiting();
    refresh();
    if (engine::Object* p = panel_.get()) p->setActive(false);
}

void KeysPanel::open() {
    AbstractUIScript::playClick();
    stopWaiting();
    refresh();
    if (engine::Object* p = panel_.get()) {
        // Over everything else on the page, buttons other panels put there later included.
        if (engine::Transform* parent = p->transform().parent())
            p->transform().setSiblingIndex(parent->childCount() - 1);
        p->setActive(true);
    }
    // Keys and a controller go on from the first action (the ring shows if it did).
    if (auto* events = engine::ui::EventSystem::current())
        if (engine::ui::Button* first = keys_[0].get())
            events->setFocus(&first->object(), events->focusVisible());
}

void KeysPanel::close() {
    AbstractUIScript::playClick();
    stopWaiting();
    if (engine::Object* p = panel_.get()) p->setActive(false);
    if (auto* events = engine::ui::EventSystem::current())
        if (engine::ui::Button* b = openButton_.get())
            events->setFocus(&b->object(), events->focusVisible());
}

bool KeysPanel::isOpen() const {
    const engine::Object* p = panel_.get();
    return p && p->activeSelf();
}

engine::ui::Button* KeysPanel::keyButton(KeyAction action) const {
    const auto i = static_cast<std::size_t>(action);
    return i < keys_.size() ? keys_[i].get() : nullptr;
}

void KeysPanel::choose(KeyAction action) {
    AbstractUIScript::playClick();
    waiting_ = static_cast<int>(action);
    waitingSince_ = frameNow();
    // The keys are the panel's until one is pressed: no back key, no focus moves.
    PageEngineScript::keyCapture = true;
    if (auto* events = engine::ui::EventSystem::current())
        events->setNavigation(engine::ui::EventSystem::Navigation::Off);
    refresh();
}

void KeysPanel::cancelWaiting() {
    stopWaiting();
    refresh();
}

void KeysPanel::stopWaiting() {
    if (waiting_ >= 0) PageEngineScript::keyCapture = false;
    waiting_ = -1;
}

void KeysPanel::update() {
    if (waiting_ < 0 || frameNow() <= waitingSince_) return;
    using engine::Input;
    // A controller cannot give a key: its B stops waiting.
    if (Input::getPadButtonDown(engine::PadButton::B)) {
        Input::consumePadButtonDown(engine::PadButton::B);
        cancelWaiting();
        return;
    }
    const auto key = Input::keyDownThisFrame();
    if (!key) return;
    Input::consumeKeyDown(*key);
    const auto action = static_cast<KeyAction>(waiting_);
    if (*key != engine::Key::Escape && KeyBindings::bind(action, *key))
        AbstractUIScript::playClick();
    cancelWaiting();
}

void KeysPanel::onDisable() {
    stopWaiting();
}

void KeysPanel::registerType() {
    engine::TypeRegistry::instance().add<KeysPanel>("KeysPanel");
}
