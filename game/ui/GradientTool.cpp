/*
 * Carries slider movements to materials: a slider changes either the shared hue or this picker's
 * amount of white, and blended mixes the two into the colour that OnSelectColor raises. Colors
 * subscribes while it is enabled and writes that colour into the material its id selects. It saves
 * the materials' colours before it first subscribes; when disabled it unsubscribes and then puts
 * them back.
 */
#include "game/ui/GradientTool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

GradientToolSelectColorEvent GradientTool::OnSelectColor;
engine::Color GradientTool::color{0, 0, 0, 0};

GradientToolSelectColorEvent::Id GradientToolSelectColorEvent::subscribe(
    GradientToolSelectColorHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(next_, std::move(handler));
    // Ids count up from 1, which leaves 0 free for Colors to mean "not subscribed".
    return next_++;
}

void GradientToolSelectColorEvent::unsubscribe(Id id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

bool GradientToolSelectColorEvent::hasHandlers() const {
    std::lock_guard lock(mutex_);
    return !handlers_.empty();
}

void GradientToolSelectColorEvent::raise(const engine::Color& c) const {
    std::vector<std::pair<Id, GradientToolSelectColorHandler>> copy;
    {
        std::lock_guard lock(mutex_);
        copy = handlers_;  // a handler may unsubscribe while it is told
    }
    // The lock is released by now, so a handler may subscribe or unsubscribe without deadlock. One
    // removed during the raise is still called from this copy.
    for (const auto& [id, fn] : copy) fn(c);
}

void GradientToolSelectColorEvent::clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
}

void GradientTool::awake() {
    lerp = 0;
    if (colorGradient)
        gradientListener_ =
            colorGradient->onValueChanged.addListener([this](float v) { OnColorChanged(v); });
    if (colorLerp)
        lerpListener_ = colorLerp->onValueChanged.addListener([this](float v) { OnColorLerp(v); });
}

// The listeners capture this, so they must not stay on sliders that outlive the component.
void GradientTool::onDestroy() {
    if (colorGradient) colorGradient->onValueChanged.removeListener(gradientListener_);
    if (colorLerp) colorLerp->onValueChanged.removeListener(lerpListener_);
}

engine::Color GradientTool::blended() const {
    const float t = std::clamp(lerp, 0.0f, 1.0f);
    engine::Color out;
    // Alpha is blended like the other channels: 0.2 at t = 0.5 becomes 0.2 + 0.8 * 0.5 = 0.6, and
    // t = 1 gives opaque white.
    for (int c = 0; c < 4; ++c) out[c] = color[c] + (1 - color[c]) * t;
    return out;
}

void GradientTool::OnColorChanged(float value) {
    if (!OnSelectColor.hasHandlers()) return;
    // Without a texture the previous hue stays and is raised again.
    if (colorGradientTexture) color = colorGradientTexture->getPixelBilinear(value, 0);
    OnSelectColor.raise(blended());
}

void GradientTool::OnColorLerp(float value) {
    if (!OnSelectColor.hasHandlers()) return;
    const float x = maxWhite * value;
    // maxWhite caps the slider's effect: 0.5 with the slider at 0.8 stores 0.4.
    lerp = x < 0 ? 0 : std::min(x, 1.0f);
    OnSelectColor.raise(blended());
}

void GradientTool::registerType() {
    engine::TypeRegistry::instance()
        .add<GradientTool>("GradientTool")
        .field("colorGradient", &GradientTool::colorGradient)
        .field("colorLerp", &GradientTool::colorLerp)
        .field("colorGradientTexture", &GradientTool::colorGradientTexture)
        .field("maxWhite", &GradientTool::maxWhite)
        .method("OnColorChanged", &GradientTool::OnColorChanged)
        .method("OnColorLerp", &GradientTool::OnColorLerp);
}

void Colors::start() {
    // White fills the slots of null materials, keeping savedColors in step with materials by
    // index.
    savedColors.assign(materials.size(), engine::Color(1, 1, 1, 1));
    for (std::size_t i = 0; i < materials.size(); ++i) {
        // ids may be shorter than materials but must hold at least one name, as back() needs an
        // entry.
        const std::string& prop = i < ids.size() ? ids[i] : ids.back();
        engine::log::info(prop);
        if (materials[i]) savedColors[i] = materials[i]->color(prop);
    }
    id = 0;
    subscription_ = GradientTool::OnSelectColor.subscribe(
        [this](const engine::Color& c) { GradientTool_OnSelectColor(c); });
    // Until this is set, onEnable and onDisable do nothing, so an enable that comes before start
    // cannot subscribe twice.
    started_ = true;
}

void Colors::GradientTool_OnSelectColor(const engine::Color& c) {
    // An index outside the list, or an empty slot, drops the colour.
    if (id < 0 || static_cast<std::size_t>(id) >= materials.size() || !materials[id]) return;
    // A missing entry in ids would leave the material untinted; the last name stands in.
    const std::string& prop =
        static_cast<std::size_t>(id) < ids.size() ? ids[static_cast<std::size_t>(id)] : ids.back();
    materials[static_cast<std::size_t>(id)]->setColor(prop, c);
}

void Colors::Resset() {
    // Materials added after start have no saved colour and are left as they are.
    for (std::size_t i = 0; i < materials.size() && i < savedColors.size(); ++i) {
        if (!materials[i]) continue;
        materials[i]->setColor(i < ids.size() ? ids[i] : ids.back(), savedColors[i]);
    }
}

void Colors::onEnable() {
    // Shown again (the picker reopened): listen again, with the colours saved the first time.
    if (started_ && !subscription_)
        subscription_ = GradientTool::OnSelectColor.subscribe(
            [this](const engine::Color& c) { GradientTool_OnSelectColor(c); });
}

void Colors::onDisable() {
    if (!started_) return;  // nothing saved yet, nothing to put back
    GradientTool::OnSelectColor.unsubscribe(subscription_);
    // Zero lets the next onEnable subscribe again.
    subscription_ = 0;
    Resset();
}

// The registered name OnColorsChanged leads to the index form, not to the method taking a
// dropdown.
void Colors::registerType() {
    engine::TypeRegistry::instance()
        .add<Colors>("Colors")
        .field("materials", &Colors::materials)
        .field("ids", &Colors::ids)
        .method("Resset", &Colors::Resset)
        .method("OnColorsChanged", &Colors::OnColorsChangedIndex);
}
