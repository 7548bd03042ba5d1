/*
 * Builds a caption, a value text and a slider for each entry of comfort::kAll and keeps them in
 * step with the stored comfort settings. The store is the source of truth: a moved slider writes
 * to it and shows what it reads back, and refresh copies the store into the widgets when the panel
 * opens or is reset. The widgets are built once in awake and afterwards just shown or hidden.
 * applyHudSize stands apart from the panel and puts the stored display size on another page's
 * canvas.
 */
#include "game/ui/ComfortPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageWidgets.h"
#include "game/ui/PanelParts.h"

namespace {

namespace theme = engine::ui::theme;

using pagewidgets::button;
using pagewidgets::child;
using pagewidgets::place;

using panel::label;

}  // namespace

void ComfortPanel::awake() {
    // On the settings page's panel when it has one (the page itself is the whole screen).
    engine::Object* host = &object();
    if (engine::Transform* p = transform().find("Panel")) host = &p->object();

    openButton_ = button(*host, "COMFORT", {1, 1}, {1, 1}, {-60, -50}, {220, 80}, false);
    openButton_->onClick.addListener([self = engine::Handle<ComfortPanel>(this)] {
        if (ComfortPanel* c = self.get()) c->open();
    });

    engine::Object* panel = panel::overlay(*host, "Comfort panel");
    panel_ = panel;
    label(*panel, "Title", "COMFORT", {0, -90}, {1000, 100}, 72, theme::kText,
          engine::ui::TextAlign::MiddleCenter);

    // Row i is centred at kTop - kRow * i: the third row (i = 2) lies at -215 - 224 = -439.
    constexpr float kTop = -215, kRow = 112;
    for (int i = 0; i < comfort::kCount; ++i) {
        const comfort::Setting s = comfort::kAll[static_cast<std::size_t>(i)];
        const comfort::Spec& sp = comfort::spec(s);
        const float y = kTop - kRow * static_cast<float>(i);
        label(*panel, std::string(sp.label) + " caption", sp.label, {-330, y}, {620, 50}, 34,
              panel::kCaption, engine::ui::TextAlign::MiddleLeft);
        values_[static_cast<std::size_t>(i)] =
            label(*panel, std::string(sp.label) + " value", "", {-330, y}, {620, 50}, 34,
                  theme::kAccent, engine::ui::TextAlign::MiddleRight);
        engine::Object* so = child(*panel, std::string(sp.label) + " slider");
        place(*so, {0.5f, 1}, {0.5f, 0.5f}, {360, y}, {640, 60});
        auto* slider = so->addComponent<engine::ui::Slider>();
        slider->raycastTarget = true;
        slider->setMinValue(sp.min);
        slider->setMaxValue(sp.max);
        // Set before the listener is added, so building the panel writes nothing to the store.
        slider->setValueWithoutNotify(comfort::get(s));
        slider->onValueChanged.addListener(
            [self = engine::Handle<ComfortPanel>(this), s, i](float v) {
                // Stored first, even if the panel is gone by then; the text shows the value read
                // back, not the raw slider position.
                comfort::set(s, v);
                if (ComfortPanel* c = self.get())
                    if (engine::ui::Text* t = c->values_[static_cast<std::size_t>(i)].get())
                        t->setText(comfort::text(s, comfort::get(s)));
            });
        sliders_[static_cast<std::size_t>(i)] = slider;
    }
    auto* done = button(*panel, "DONE", {0.5f, 0}, {0.5f, 0}, {0, 50}, {400, 110}, true);
    done->fontSize = 44;
    done->onClick.addListener([self = engine::Handle<ComfortPanel>(this)] {
        if (ComfortPanel* c = self.get()) c->close();
    });
    refresh();
}

// The sliders are set without notifying, so copying a stored value in does not fire the listener
// and store it again.
void ComfortPanel::refresh() {
    for (int i = 0; i < comfort::kCount; ++i) {
        const comfort::Setting s = comfort::kAll[static_cast<std::size_t>(i)];
        const float v = comfort::get(s);
        if (engine::ui::Slider* sl = sliders_[static_cast<std::size_t>(i)].get())
            sl->setValueWithoutNotify(v);
        if (engine::ui::Text* t = values_[static_cast<std::size_t>(i)].get())
            t->setText(comfort::text(s, v));
    }
}

void ComfortPanel::open() {
    AbstractUIScript::playClick();
    refresh();
    if (engine::Object* p = panel_.get()) {
        // Over every button of the page, those other panels put there later included.
        if (engine::Transform* parent = p->transform().parent())
            p->transform().setSiblingIndex(parent->childCount() - 1);
        p->setActive(true);
    }
}

void ComfortPanel::close() {
    AbstractUIScript::playClick();
    if (engine::Object* p = panel_.get()) p->setActive(false);
}

void ComfortPanel::reset() {
    refresh();
    if (engine::Object* p = panel_.get()) p->setActive(false);
}

bool ComfortPanel::isOpen() const {
    const engine::Object* p = panel_.get();
    return p && p->activeSelf();
}

// Looks up by the setting's enum value, while awake files the sliders by position in
// comfort::kAll: the two orders must agree, or this returns another setting's slider.
engine::ui::Slider* ComfortPanel::slider(comfort::Setting s) const {
    return sliders_[static_cast<std::size_t>(s)].get();
}

void ComfortPanel::applyHudSize(engine::Object& page) {
    const float size = comfort::get(comfort::Setting::HudSize);
    auto* own = page.getComponent<engine::ui::Canvas>();
    // A page that already has its own canvas goes on even at size 1, so a return to 1 from another
    // size is written too.
    if (!own && size == 1.0f) return;
    // The search starts at the parent: from the page itself it could find the page's own canvas,
    // and the size would compound with each call.
    const engine::Transform* parent = page.transform().parent();
    const engine::ui::Canvas* scene =
        parent ? parent->object().getComponentInParent<engine::ui::Canvas>() : nullptr;
    if (!scene) return;
    // Added after the scene check, so a page outside a canvas gets none. At size 1.25 a reference
    // width of 1920 becomes 1536; size is a divisor and must stay above 0.
    if (!own) own = page.addComponent<engine::ui::Canvas>();
    // A smaller reference resolution draws everything larger.
    own->referenceResolution = scene->referenceResolution / size;
    own->screenMatchMode = scene->screenMatchMode;
    own->matchWidthOrHeight = scene->matchWidthOrHeight;
    own->sortOrder = scene->sortOrder;
}

void ComfortPanel::registerType() {
    engine::TypeRegistry::instance().add<ComfortPanel>("ComfortPanel");
}
