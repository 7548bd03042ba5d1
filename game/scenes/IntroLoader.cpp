/*
 * Takes the intro from its video to the Menu scene. Both loaders listen for the video's end and
 * error while enabled, and every way out goes through goToMenu. IntroLoader starts the load as
 * soon as the video ends, while IntroLoaderScript runs a sequence that shows an indicator first.
 * IntroSkip works beside them: it turns player input into a skip of the video and writes what
 * happened into the shared IntroRecord::last.
 */
#include "game/scenes/IntroLoader.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/settings/GameSettings.h"

namespace {

constexpr const char* kMenu = "Menu";

// Stored levels are 0..100; the video's track volume is 0..1.
float trackVolume() {
    // The cast comes before the division to keep the fraction: a stored 50 gives 0.5.
    return static_cast<float>(GameSettings::instance().volume()) / 100.0f;
}

// Without its player the intro would wait for an end that never comes: go to the menu instead.
bool playerMissing(const engine::Handle<engine::VideoPlayer>& video, const engine::Component& c) {
    if (video) return false;
    engine::log::error("intro '" + c.name() + "': no video player is set; going to the menu");
    return true;
}

}  // namespace

void IntroLoader::onEnable() {
    if (!video) return;
    endListener_ = video->addEndListener([this](engine::VideoPlayer& p) { onVideoEnd(p); });
    // A video that cannot play has said so once (the player's warning): straight to the menu.
    errorListener_ = video->addErrorListener([this](engine::VideoPlayer&) { goToMenu(); });
    video->setDirectAudioMute(0, !GameSettings::instance().soundState());
    video->setDirectAudioVolume(0, trackVolume());
}

// The listeners capture this, so they must not outlive the component's enabled time; a later
// onEnable subscribes again and takes new ids.
void IntroLoader::onDisable() {
    if (video) {
        video->removeListener(endListener_);
        video->removeListener(errorListener_);
    }
    endListener_ = errorListener_ = 0;
}

void IntroLoader::start() {
    // Asks for the state as well as listening, so a video that failed before onEnable subscribed
    // still leads to the menu. The missing-player test must come first, because failed() needs a
    // player.
    if (playerMissing(video, *this) || video->failed()) goToMenu();
}

void IntroLoader::goToMenu() {
    // The end, an error and start can each lead here. The first starts the load and the others do
    // nothing; the flag is not cleared again.
    if (leaving_) return;
    leaving_ = true;
    engine().scenes().loadSceneAsync(kMenu);
}

void IntroLoader::onVideoEnd(engine::VideoPlayer& player) {
    player.playbackSpeed = 0;  // the last frame stays on screen while the menu loads
    goToMenu();
}

void IntroLoaderScript::onEnable() {
    if (!video) return;
    endListener_ = video->addEndListener([this](engine::VideoPlayer& p) { onVideoEnd(p); });
    errorListener_ = video->addErrorListener([this](engine::VideoPlayer&) { goToMenu(); });
    video->setDirectAudioVolume(0, trackVolume());
}

void IntroLoaderScript::onDisable() {
    if (video) {
        video->removeListener(endListener_);
        video->removeListener(errorListener_);
    }
    endListener_ = errorListener_ = 0;
}

void IntroLoaderScript::start() {
    if (playerMissing(video, *this) || video->failed()) goToMenu();
}

void IntroLoaderScript::goToMenu() {
    if (leaving_) return;
    leaving_ = true;
    engine().scenes().loadSceneAsync(kMenu);
}

void IntroLoaderScript::onVideoEnd(engine::VideoPlayer& player) {
    player.playbackSpeed = 0;
    if (leaving_) return;
    startSequence(loadMenu());
}

// Goes on once the frame number is past nine tenths of the count: of 90 frames, 81 still waits and
// 82 passes. A player that goes away also ends the wait.
engine::Sequence IntroLoaderScript::loadMenu() {
    // Wait until the video is (nearly) through, then show the indicator briefly.
    while (video &&
           !(static_cast<double>(video->frame()) > 0.9 * static_cast<double>(video->frameCount())))
        co_await engine::nextFrame();
    if (loading) loading->setActive(true);
    // Gives the indicator time to be drawn before the load begins.
    co_await engine::waitSeconds(0.1f);
    goToMenu();
}

IntroRecord IntroRecord::last;

namespace {
const auto kLaunched = std::chrono::steady_clock::now();  // as the game's code is loaded
}

void IntroSkip::start() {
    // Clears the previous intro's results; firstFrameMs and endedAt return to -1, which means not
    // reached.
    IntroRecord::last = {};
    IntroRecord::last.present = true;
    if (!video) return;
    IntroRecord::last.failed = video->failed();  // it may have failed before this started
    video->addEndListener([this](engine::VideoPlayer& v) {
        IntroRecord::last.frameCount = v.frameCount();
        IntroRecord::last.frame = v.frame();
        IntroRecord::last.endedAt = engine().time().unscaledMicros() * 1e-6;
    });
    video->addErrorListener([](engine::VideoPlayer&) { IntroRecord::last.failed = true; });
}

void IntroSkip::update() {
    if (!video || video->ended() || video->failed()) return;
    if (!firstFrameSeen_ && video->texture()) {
        firstFrameSeen_ = true;
        // Measured on the steady clock from a point before any scene ran, so start-up and loading
        // time are included.
        IntroRecord::last.firstFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLaunched)
                .count();
    }
    bool tapped = false;
    // Looks at every touch, since a new finger need not be the first in the list.
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        tapped |= engine::Input::getTouch(i).phase == engine::TouchPhase::Began;
    if (tapped || engine::Input::getMouseButtonDown(0) ||
        engine::Input::getKeyDown(engine::Key::Space) || engine::Input::backPressed()) {
        IntroRecord::last.skipped = true;
        video->skip();
    }
}
