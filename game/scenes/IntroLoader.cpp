#include "game/scenes/IntroLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/settings/GameSettings.h"

namespace {

constexpr const char* kMenu = "Menu";

// Stored levels are 0..100; the clip's track volume is 0..1.
float trackVolume() {
    return static_cast<float>(GameSettings::instance().volume()) / 100.0f;
}

// Without its clip the intro would wait for an end that never comes: go to the menu instead.
bool clipMissing(const engine::Handle<IntroTitlePlayer>& video, const engine::Component& c) {
    if (video) return false;
    engine::log::error("intro '" + c.name() + "': no clip player is set; going to the menu");
    return true;
}

}  // namespace

void IntroLoader::onEnable() {
    if (!video) return;
    listener_ = video->addEndListener([this](IntroTitlePlayer& p) { onVideoEnd(p); });
    video->setDirectAudioMute(0, !GameSettings::instance().soundState());
    video->setDirectAudioVolume(0, trackVolume());
}

void IntroLoader::onDisable() {
    if (video) video->removeEndListener(listener_);
    listener_ = 0;
}

void IntroLoader::start() {
    if (clipMissing(video, *this)) engine().scenes().loadSceneAsync(kMenu);
}

void IntroLoader::onVideoEnd(IntroTitlePlayer& player) {
    player.playbackSpeed = 0;  // the last frame stays on screen while the menu loads
    engine().scenes().loadSceneAsync(kMenu);
}

void IntroLoaderScript::onEnable() {
    if (!video) return;
    listener_ = video->addEndListener([this](IntroTitlePlayer& p) { onVideoEnd(p); });
    video->setDirectAudioVolume(0, trackVolume());
}

void IntroLoaderScript::onDisable() {
    if (video) video->removeEndListener(listener_);
    listener_ = 0;
}

void IntroLoaderScript::start() {
    if (clipMissing(video, *this)) engine().scenes().loadSceneAsync(kMenu);
}

void IntroLoaderScript::onVideoEnd(IntroTitlePlayer& player) {
    player.playbackSpeed = 0;
    startSequence(loadMenu());
}

engine::Sequence IntroLoaderScript::loadMenu() {
    // Wait until the clip is (nearly) through, then show the indicator briefly.
    while (video &&
           !(static_cast<double>(video->frame()) > 0.9 * static_cast<double>(video->frameCount())))
        co_await engine::nextFrame();
    if (loading) loading->setActive(true);
    co_await engine::waitSeconds(0.1f);
    engine().scenes().loadSceneAsync(kMenu);
}
