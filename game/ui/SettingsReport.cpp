/*
 * Builds a JSON snapshot of the stored settings, their effect on the flight and what the settings
 * page displays. settingsReport() writes the stored values first, adds the comfort and tilt
 * sections from two helpers, and reads the page's controls last, if a page is found. The objects
 * it reads may be absent, and in nearly all such cases the key is left out, so a reader should
 * take a missing key as "not there" and not as false or zero.
 */
#include "game/ui/SettingsReport.h"

#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/CameraManager.h"
#include "game/flight/AviatorManager.h"
#include "game/input/InputManager.h"
#include "game/input/KeyBindings.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/GameSettings.h"
#include "game/settings/TiltSettings.h"
#include "game/state/GameManager.h"
#include "game/ui/ComfortPanel.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/RecentreToast.h"
#include "game/ui/SettingsPageScript.h"
#include "game/ui/TiltCalibration.h"
#include "game/ui/TiltPanel.h"

namespace {

// A missing toggle adds no key, which keeps it distinct from a toggle that is off.
void toggleState(nlohmann::json& out, const char* name, const engine::ui::Toggle* t) {
    if (t) out[name] = t->isOn();
}

// Copies the text on the label instead of computing it again, so a label that disagrees with the
// stored value shows up in the report.
void labelText(nlohmann::json& out, const char* name, const SliderUIScript* s) {
    if (s && s->percentText) out[name] = s->percentText->text;
}

// The comfort values and what they do in the flight: the main view's field of view, how far
// the view is from the aviator, and the in-flight display's scale against the scene's.
nlohmann::json comfortReport() {
    nlohmann::json c;
    // Indexed by the numeric value of comfort::Setting. The names must keep that enum's order and
    // cover every entry of comfort::kAll, or values get the wrong name or the index runs past the
    // array.
    static constexpr const char* kNames[] = {"fovStrength", "cameraDistance", "cameraShake",
                                             "speedStreaks", "hudSize"};
    for (comfort::Setting s : comfort::kAll) c[kNames[static_cast<int>(s)]] = comfort::get(s);
    if (CameraManager* m = GameManager::cameraManager.get(); m && m->mainVirtualCamera)
        c["fieldOfView"] = m->mainVirtualCamera->fieldOfView;
    // The distance is taken from the camera that is active now, which need not be the main one
    // whose field of view is reported above.
    const engine::VirtualCamera* view = engine::VirtualCamera::active();
    if (AviatorManager* a = GameManager::instance().aviatorManager.get(); a && view)
        c["cameraToAviator"] =
            glm::length(view->transform().position() - a->transform().position());
    if (GameUIScript* hud = GameManager::gameUIScript.get()) {
        // The search for the scene's canvas starts at the parent, because starting at the display
        // itself could find its own canvas again. The ratio removes the scene's scaling: 1.5
        // against 1.2 gives 1.25. If either canvas is missing, 1.0 is reported.
        const auto* own = hud->getComponent<engine::ui::Canvas>();
        const auto* parent = hud->transform().parent();
        const auto* scene =
            parent ? parent->object().getComponentInParent<engine::ui::Canvas>() : nullptr;
        c["hudScale"] = own && scene ? own->scaleFactor() / scene->scaleFactor() : 1.0f;
    }
    const PageEngineScript* e = PageEngineScript::last();
    const SettingsPageScript* p = e ? e->getPage<SettingsPageScript>() : nullptr;
    if (const ComfortPanel* panel = p ? p->getComponent<ComfortPanel>() : nullptr)
        c["panelOpen"] = panel->isOpen();
    return c;
}

// The tilt settings, the neutral of the flight under way and what tilt steers with now.
nlohmann::json tiltReport(const SettingsPageScript* page) {
    // This is the stored neutral; the one under "flight" comes from InputManager, so the two can
    // be compared.
    const engine::Vec2 n = tilt::neutral();
    // The JSON library turns a brace list into an object only when each element is a pair headed
    // by a string. {n.x, n.y} does not qualify and becomes an array of two numbers.
    nlohmann::json t = {
        {"deadZone", tilt::get(tilt::Setting::DeadZone)},
        {"curve", tilt::get(tilt::Setting::Curve)},
        {"smoothing", tilt::get(tilt::Setting::Smoothing)},
        {"neutralFromFirstTilt", tilt::neutralFromFirstTilt()},
        {"calibrated", tilt::neutralCalibrated()},
        {"neutral", {n.x, n.y}},
        {"calibrationSeen", tilt::calibrationSeen()},
        {"flight",
         {{"neutral", {InputManager::tiltNeutral.x, InputManager::tiltNeutral.y}},
          {"reading", {InputManager::tiltReading.x, InputManager::tiltReading.y}},
          {"recentres", InputManager::tiltRecentres},
          {"vertical", InputManager::vertical},
          {"horizontal", InputManager::horizontal}}},
    };
    // Whether the flight's display says RECENTRED right now.
    if (const RecentreToast* toast = RecentreToast::last.get())
        t["flight"]["recentredShown"] = toast->shown();
    // Without a page both lookups give null and these two sections are left out, while the tilt
    // values above are still reported.
    if (const TiltPanel* panel = page ? page->getComponent<TiltPanel>() : nullptr)
        t["panel"] = panel->report();
    if (const TiltCalibration* c = page ? page->getComponent<TiltCalibration>() : nullptr)
        t["calibration"] = c->report();
    return t;
}

}  // namespace

nlohmann::json settingsReport() {
    GameSettings& s = GameSettings::instance();
    nlohmann::json r = {
        {"controlType", nameOf(s.controlType())}, {"quality", nameOf(s.currentQuality())},
        {"sensitivity", s.sensitivity()},         {"music", s.music()},
        {"musicState", s.musicState()},           {"sound", s.sound()},
        {"soundState", s.soundState()},           {"volume", s.volume()},
        {"volumeState", s.volumeState()},
    };
    r["comfort"] = comfortReport();
    // The keys of the flight's actions, by their labels ("DIVE": "W").
    nlohmann::json& keysOf = r["keys"];
    // The label is the key, so two actions sharing a label would leave only the later one in the
    // report.
    for (KeyAction a : KeyBindings::all())
        keysOf[KeyBindings::spec(a).label] = std::string(engine::keyName(KeyBindings::key(a)));
    const PageEngineScript* e = PageEngineScript::last();
    const SettingsPageScript* p = e ? e->getPage<SettingsPageScript>() : nullptr;
    // Added before the early return because tiltReport() accepts a null page. A report with no
    // "page" key means no settings page was found.
    r["tilt"] = tiltReport(p);
    if (!p) return r;
    nlohmann::json& page = r["page"];
    // A hidden page is reported too, with whatever its controls last held, so the values below
    // should be read together with this flag.
    page["visible"] = p->isVisible();
    toggleState(page, "buttons", p->UIToggle.get());
    toggleState(page, "tilt", p->gyroToggle.get());
    toggleState(page, "keysAndMouse", p->mouseToggle.get());
    // Tells whether the toggle can be used, separately from whether it is on; offerControlTypes()
    // sets it from the sensor check.
    if (p->gyroToggle) page["tiltOffered"] = p->gyroToggle->interactable;
    toggleState(page, "low", p->lowToggle.get());
    toggleState(page, "medium", p->mediumToggle.get());
    toggleState(page, "high", p->highToggle.get());
    if (p->qualityText) page["quality"] = p->qualityText->text;
    labelText(page, "sensitivity", p->sensitivitySlider.get());
    labelText(page, "music", p->musicSlider.get());
    labelText(page, "sound", p->soundSlider.get());
    labelText(page, "volume", p->valumeSlider.get());
    // These toggles are on when muted, the reverse of the stored states above: audible music gives
    // "musicState" true and "musicMuted" false.
    if (const MusicSliderScript* m = p->musicSlider.get())
        toggleState(page, "musicMuted", m->toggle.get());
    if (const SoundSliderScript* m = p->soundSlider.get())
        toggleState(page, "soundMuted", m->toggle.get());
    if (const VolumeSliderScript* m = p->valumeSlider.get())
        toggleState(page, "volumeMuted", m->toggle.get());
    return r;
}
