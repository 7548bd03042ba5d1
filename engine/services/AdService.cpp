/*
 * Runs one interstitial at a time through the states loading, ready, showing and closed, held as
 * flags on a process-wide service. loadInterstitial records a due time, beginFrame turns the load
 * into a ready ad, showInterstitial uses it up, and a press on the button or the back key closes
 * it. installAdService connects this to the outside: the engine calls beginFrame, SDL events reach
 * the two input handlers, and the user interface asks takesInput and paints the page.
 */
#include "engine/services/AdService.h"

#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlEvents.h"

#ifndef WINGSUIT_AD_APP_KEY
#define WINGSUIT_AD_APP_KEY ""
#endif

namespace engine {
namespace {

AdService::PageDrawer& drawer() {
    // Allocated and not destroyed, so the drawer stays usable while other statics are torn down at
    // exit.
    static auto* d = new AdService::PageDrawer(&drawAdPage);
    return *d;
}

bool gTestAds = false;

std::int64_t frameNow() {
    return Engine::exists() ? Engine::current().time().frameCount() : 0;
}

}  // namespace

AdService& AdService::instance() {
    static auto* s = new AdService;  // lives to the end of the process, like the ads object
    return *s;
}

std::string AdService::buildAppKey() {
    return WINGSUIT_AD_APP_KEY;
}

// Checks the form alone: 8 or 10 characters fail, and so does an uppercase 'A'.
bool AdService::isValidAppKey(std::string_view key) {
    return key.size() == 9 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void AdService::init(std::string_view appKey) {
    if (initialised_) return;
    initialised_ = true;
    appKey_ = appKey;
    keyValid_ = isValidAppKey(appKey_);
}

bool AdService::validateIntegration() {
    validated_ = true;
    if (!initialised_) {
        log::warning("ads: validation before the service was initialised with an application key");
        return false;
    }
    if (!keyValid_) {
        // The key itself is not printed: it belongs to the build's configuration.
        log::warning("ads: the application key is not 9 lowercase hexadecimal digits (got " +
                     std::to_string(appKey_.size()) + " characters); no interstitials will load");
        return false;
    }
    return true;
}

void AdService::setTestAds(bool on) {
    gTestAds = on;
}
bool AdService::testAds() {
    return gTestAds;
}

void AdService::loadInterstitial() {
    if (loading_ || ready_) return;
    if (!initialised_ || !keyValid_) {
        // Games may ask for an ad again and again, so the warning is given once until reset().
        if (!warnedNoKey_)
            log::warning("ads: cannot load an interstitial without a valid application key");
        warnedNoKey_ = true;
        return;
    }
    if (!gTestAds) {
        // No ad network to ask: nothing is ever ready, and the game goes on without ads.
        if (!toldNoFill_) log::info("ads: no interstitial available (test ads are off)");
        toldNoFill_ = true;
        return;
    }
    loading_ = true;
    const bool running = Engine::exists();
    const std::int64_t now = running ? Engine::current().time().unscaledMicros() : 0;
    requestFrame_ = running ? Engine::current().time().frameCount() : 0;
    // The due time is fixed here: a request at 5,000,000 with the default delay is due at
    // 6,000,000. A later setLoadSeconds does not move it.
    readyAt_ = now + loadMicros_;
}

void AdService::showInterstitial() {
    if (!ready_) return;
    // Showing uses the ad up. Another can be loaded while this page is still up, since loading
    // does not look at showing_.
    ready_ = false;
    showing_ = true;
    ++shown_;
}

void AdService::closeInterstitial() {
    // Recorded for a page that was really up, so a stray close does not block the game's input for
    // a frame.
    if (showing_) closedFrame_ = frameNow();
    showing_ = false;
}

bool AdService::takesInput() const {
    return showing_ || closedFrame_ == frameNow();
}

AdService::Page AdService::page() const {
    Page p;
    const auto w = static_cast<float>(screen::width());
    const auto h = static_cast<float>(screen::height());
    p.area = {0, 0, w, h};
    // A thumb-sized button in the top-right corner, sized by the screen's density.
    const float side = std::max(48.0f, screen::dpi() * 0.45f);
    const float margin = side * 0.25f;
    // The origin is at the bottom left, so the top edge is at h. At 160 dpi the side is 72 and the
    // margin 18; on a 1000 x 800 screen the button starts at (910, 710).
    p.closeButton = {w - side - margin, h - side - margin, side, side};
    p.number = shown_;
    return p;
}

void AdService::setLoadSeconds(float seconds) {
    // Negative delays count as zero. Even then the ad is not ready in the frame of the request,
    // because beginFrame waits for a later one.
    loadMicros_ = static_cast<std::int64_t>(std::llround(std::max(0.0f, seconds) * 1e6));
}

void AdService::setPageDrawer(PageDrawer d) {
    drawer() = std::move(d);
}

// Puts back the default load delay and the shown count too. The test-ads switch and the page
// drawer live outside the object and keep their values.
void AdService::reset() {
    *this = AdService{};
}

void AdService::beginFrame() {
    if (!loading_) return;
    const Time& t = Engine::current().time();
    // Ready at the first frame after the request whose unscaled time reaches the delay.
    if (t.frameCount() > requestFrame_ && t.unscaledMicros() >= readyAt_) {
        loading_ = false;
        ready_ = true;
    }
}

void AdService::onPointerDown(Vec2 p) {
    if (showing_ && page().closeButton.contains(p)) closeInterstitial();
}

void AdService::onBackKey() {
    if (showing_) closeInterstitial();
}

namespace {
// Handles of the registrations made by installAdService; 0 means not registered.
int gListener = 0;
int gLayer = 0;
}  // namespace

// Each registration is guarded, so a second call adds no duplicate module, layer or listener. The
// input blocker is simply set again.
void installAdService(Engine& engine) {
    AdService& ads = AdService::instance();
    if (!engine.findModule<AdService>()) engine.addModule(&ads);
    // The page is full-screen: the pages under it get no pointer input while it is up, nor the
    // press that closes it.
    if (auto* events = ui::EventSystem::current())
        events->setInputBlocker([] { return AdService::instance().takesInput(); });
    if (!gLayer)
        gLayer = ui::EventSystem::addOverlayLayer([](ui::Painter& painter) {
            AdService& a = AdService::instance();
            if (a.isShowing() && drawer()) drawer()(a.page(), painter);
        });
    if (gListener) return;
    gListener = sdl::addListener([&ads](const SDL_Event& ev) {
        const float h = static_cast<float>(screen::height());
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID) return;  // the finger event counts
                // SDL counts y from the top and the page from the bottom: on an 800-high screen, y
                // = 90 becomes 710.
                ads.onPointerDown({static_cast<float>(ev.button.x), h - ev.button.y});
                return;
            case SDL_FINGERDOWN:
                // Finger positions are fractions of the window from 0 to 1, so they are scaled as
                // well as flipped.
                ads.onPointerDown({ev.tfinger.x * static_cast<float>(screen::width()),
                                   (1.0f - ev.tfinger.y) * h});
                return;
            case SDL_KEYDOWN:
                // Auto-repeat from a held key is ignored, so closing takes a fresh press.
                if (ev.key.repeat == 0 &&
                    (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
                    ads.onBackKey();
                return;
            default:
                return;
        }
    });
}

void uninstallAdService(Engine& engine) {
    engine.removeModule(&AdService::instance());
    if (gListener) sdl::removeListener(gListener);
    // Cleared so that a later install registers again.
    gListener = 0;
    if (gLayer) ui::EventSystem::removeOverlayLayer(gLayer);
    gLayer = 0;
}

}  // namespace engine
