#include "game/ui/SettingsReport.h"

#include "game/settings/GameSettings.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/SettingsPageScript.h"

namespace {

void toggleState(nlohmann::json& out, const char* name, const engine::ui::Toggle* t) {
    if (t) out[name] = t->isOn();
}

void labelText(nlohmann::json& out, const char* name, const SliderUIScript* s) {
    if (s && s->percentText) out[name] = s->percentText->text;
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
    const PageEngineScript* e = PageEngineScript::last();
    const SettingsPageScript* p = e ? e->getPage<SettingsPageScript>() : nullptr;
    if (!p) return r;
    nlohmann::json& page = r["page"];
    page["visible"] = p->isVisible();
    toggleState(page, "buttons", p->UIToggle.get());
    toggleState(page, "tilt", p->gyroToggle.get());
    toggleState(page, "keysAndMouse", p->mouseToggle.get());
    if (p->gyroToggle) page["tiltOffered"] = p->gyroToggle->interactable;
    toggleState(page, "low", p->lowToggle.get());
    toggleState(page, "medium", p->mediumToggle.get());
    toggleState(page, "high", p->highToggle.get());
    if (p->qualityText) page["quality"] = p->qualityText->text;
    labelText(page, "sensitivity", p->sensitivitySlider.get());
    labelText(page, "music", p->musicSlider.get());
    labelText(page, "sound", p->soundSlider.get());
    labelText(page, "volume", p->valumeSlider.get());
    if (const MusicSliderScript* m = p->musicSlider.get())
        toggleState(page, "musicMuted", m->toggle.get());
    if (const SoundSliderScript* m = p->soundSlider.get())
        toggleState(page, "soundMuted", m->toggle.get());
    if (const VolumeSliderScript* m = p->valumeSlider.get())
        toggleState(page, "volumeMuted", m->toggle.get());
    return r;
}
