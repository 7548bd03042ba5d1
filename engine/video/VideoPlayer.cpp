/*
 * Plays a clip against its own microsecond clock. play() opens the clip once, shows its first
 * picture and prepares the sound; each update() then advances the clock, works out the frame due
 * and lets showFrame() decode up to it and refill the published texture. The sound runs beside
 * this in an AudioSource and does not drive the clock. A clip closes through finish() or fail(),
 * whose flags ended_ and failed_ turn later calls of play(), skip() and update() into no-ops.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

namespace {
int gPlayers = 0;  // each player publishes its picture under a path of its own
}

VideoPlayer::~VideoPlayer() = default;

double VideoPlayer::length() const {
    return frameRate_ > 0 ? static_cast<double>(frameCount_) / frameRate_ : 0.0;
}

// shown_ is -1 until the clip opens; callers see 0 then.
std::int64_t VideoPlayer::frame() const {
    if (ended_) return frameCount_;
    return std::max<std::int64_t>(0, shown_);
}

std::int64_t VideoPlayer::framesDecoded() const {
    return decoder_ ? decoder_->framesDecoded() : 0;
}

void VideoPlayer::setDirectAudioMute(int track, bool mute) {
    if (track != 0) return;
    mute_ = mute;
    applySound();
}
void VideoPlayer::setDirectAudioVolume(int track, float volume) {
    if (track != 0) return;
    // Kept even when there is no sound yet; openClip() applies it once the source exists.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applySound();
}
bool VideoPlayer::directAudioMute(int track) const {
    return track == 0 && mute_;
}
float VideoPlayer::directAudioVolume(int track) const {
    return track == 0 ? volume_ : 0.0f;
}

// Both lists draw ids from one counter, so an id is unique across them and removeListener() can
// search both.
int VideoPlayer::addEndListener(Listener listener) {
    endListeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}
int VideoPlayer::addErrorListener(Listener listener) {
    errorListeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}
void VideoPlayer::removeListener(int id) {
    std::erase_if(endListeners_, [id](const auto& l) { return l.first == id; });
    std::erase_if(errorListeners_, [id](const auto& l) { return l.first == id; });
}

void VideoPlayer::raise(std::vector<std::pair<int, Listener>>& list) {
    const auto copy = list;  // a listener may remove itself (or another) while being told
    // A listener removed during this round is still called in it, because the copy holds it.
    for (const auto& [id, fn] : copy) fn(*this);
}

// The flags are set before the listeners run, so they see failed() as true, and a second failure
// is neither logged nor raised.
void VideoPlayer::fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    playing_ = false;
    if (sound_) sound_->stop();
    log::warning(why);
    raise(errorListeners_);
}

// Tries only once: later calls return the first outcome without touching the file again.
bool VideoPlayer::openClip() {
    if (opened_) return !failed_;
    opened_ = true;
    auto file = engine().resources().locate(clip, {".mp4", ".mkv", ".webm"});
    if (!file) {
        fail("video '" + clip + "' not found under " + engine().contentDir() +
             "; the intro is skipped");
        return false;
    }
    decoder_ = std::make_unique<VideoDecoder>();
    if (!decoder_->open(file->string())) {
        fail(decoder_->error() + "; the intro is skipped");
        return false;
    }
    frameCount_ = decoder_->frameCount();
    frameRate_ = decoder_->frameRate();
    width_ = decoder_->width();
    height_ = decoder_->height();
    // The first picture now, so the clip is on screen from its first frame.
    if (!decoder_->nextFrame(pixels_)) {
        fail((decoder_->error().empty() ? "video " + file->string() + ": no picture"
                                        : decoder_->error()) +
             "; the intro is skipped");
        return false;
    }
    // The decoder has now decoded one frame, index 0, which is where showFrame() carries on.
    shown_ = 0;
    texture_ = Texture::fromPixels(width_, height_, pixels_);
    texture_->filter = Texture::Filter::Bilinear;
    texture_->wrap = Texture::Wrap::Clamp;
    texturePath_ = "VideoFrames/" + std::to_string(++gPlayers);
    engine().resources().add<Texture>(texturePath_, texture_);

    // Sound is optional: with an empty result, or one that makes no clip, sound_ stays null and
    // the picture plays alone.
    const std::vector<std::uint8_t> wav = decoder_->soundTrackWav();
    if (!wav.empty()) {
        if (auto soundClip = AudioClip::fromWav(wav, file->string() + " (sound track)")) {
            sound_ = object().addComponent<AudioSource>();
            // update() starts the sound, so that it begins with the clock and not when the
            // component is added.
            sound_->playOnAwake = false;
            sound_->clip = std::move(soundClip);
            applySound();
        }
    }
    return true;
}

void VideoPlayer::applySound() {
    // Muting leaves volume_ as it is, so unmuting brings the old level back.
    if (sound_) sound_->volume = mute_ ? 0.0f : volume_;
}

void VideoPlayer::play() {
    if (ended_ || failed_) return;
    if (!openClip()) return;
    playing_ = true;
}

// Also works before the clip was opened: the end event is raised and play() does nothing
// afterwards.
void VideoPlayer::skip() {
    if (ended_ || failed_) return;
    finish();
}

void VideoPlayer::finish() {
    // Set before the listeners run, so one that calls skip() or play() does not raise the end
    // again.
    ended_ = true;
    playing_ = false;
    if (sound_) sound_->stop();
    raise(endListeners_);
}

void VideoPlayer::start() {
    if (playOnAwake) play();
}

void VideoPlayer::showFrame(std::int64_t index) {
    // Decode up to the frame due; only the last one is converted to pixels.
    bool changed = false;
    // framesDecoded() is the index of the next frame. With 3 decoded and index 5, frames 3 and 4
    // are decoded and dropped, and 5 is converted. Frames cannot be jumped over, since later ones
    // may build on them.
    while (decoder_->framesDecoded() <= index) {
        const bool last = decoder_->framesDecoded() == index;
        if (!decoder_->nextFrame(pixels_, last)) {
            if (!decoder_->error().empty()) {
                fail(decoder_->error() + "; the intro is skipped");
                return;
            }
            // The track is shorter than its container says: it ends with what it has.
            frameCount_ = decoder_->framesDecoded();
            return;
        }
        changed |= last;
    }
    shown_ = index;
    // Uploads once per call, however many frames were passed.
    if (changed) texture_->setPixels(width_, height_, pixels_);
}

void VideoPlayer::update() {
    if (!playing_ || ended_ || failed_) return;
    if (sound_) {
        if (!soundStarted_ && playbackSpeed > 0) {
            sound_->setPitch(std::clamp(playbackSpeed, 0.1f, 4.0f));
            sound_->play();
            soundStarted_ = true;
        } else if (soundStarted_ && playbackSpeed <= 0 && sound_->isPlaying()) {
            // Speed 0 holds the picture, so the sound is paused with it and taken up again at the
            // same place.
            sound_->pause();
        } else if (soundStarted_ && playbackSpeed > 0 && !sound_->isPlaying()) {
            sound_->unPause();
        }
    }
    if (playbackSpeed <= 0) return;
    // Whole microseconds, so that a clip of n frames ends after exactly its length.
    const double frameMicros =
        std::round(static_cast<double>(engine().time().unscaledDeltaTime()) * 1e6);
    // A step of 0.016667 s is 16667 microseconds; at speed 2 the clock moves by 33334.
    clockMicros_ += std::llround(frameMicros * static_cast<double>(playbackSpeed));
    const auto lengthMicros = static_cast<std::int64_t>(std::llround(length() * 1e6));
    // Tested before a frame is chosen: 60 frames at 30 a second end at 2000000 microseconds.
    if (clockMicros_ >= lengthMicros) {
        finish();
        return;
    }
    // A clock of 1020000 at 25 frames a second gives 25.5, so frame 25. The upper bound keeps
    // rounding from asking for a frame past the last.
    const auto index = std::min<std::int64_t>(
        frameCount_ - 1,
        static_cast<std::int64_t>(static_cast<double>(clockMicros_) * 1e-6 * frameRate_));
    // The decoder only moves forward; a frame already on screen is left alone.
    if (index > shown_) showFrame(index);
    // showFrame() may have lowered frameCount_. If 250 frames were stated but 248 exist, asking
    // for 248 sets the count to 248 and the clip ends here.
    if (!failed_ && index >= frameCount_) finish();  // a track that came up short
}

void VideoPlayer::onDestroy() {
    // The canvas may keep the published texture; its pixels need not stay.
    if (texture_) texture_->setPixels(1, 1, {0, 0, 0, 255});
    // Closes the file; framesDecoded() returns 0 from here on.
    decoder_.reset();
}

void VideoPlayer::registerType() {
    TypeRegistry::instance()
        .add<VideoPlayer>("VideoPlayer")
        .field("clip", &VideoPlayer::clip)
        .field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .method("play", &VideoPlayer::play)
        .method("skip", &VideoPlayer::skip);
}

}  // namespace engine
