// The interstitial-ad service the game's ads object talks to: initialise with the game's
// application key, validate, load an interstitial, ask whether one is ready, show it. Like a
// real ad network with no connection, the built-in service has no interstitial to give unless
// test ads are switched on (the binary's --test-ads): then a load is ready after a short delay,
// counted on the main loop in unscaled time (no threads). A shown interstitial is a full-screen
// page over the game with a close button; the game goes on behind it, and the pages under it
// get no pointer input until the player closes it with the button (mouse or touch) or the back
// key. The press that closes it goes no further.
//
// The page is painted as an overlay layer of the user interface, over every canvas, with the
// painter the canvases use (the renderer's 2D overlay, windowed or offscreen). A drawer hook
// does the painting: by default drawAdPage; tests may set their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Painter;
}

namespace engine {

class AdService : public EngineModule {
  public:
    static constexpr float kDefaultLoadSeconds = 1.0f;

    // Where the page and its close button are, in screen points (bottom-left origin).
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        bool contains(Vec2 p) const {
            return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
        }
    };
    struct Page {
        Rect area;         // the whole screen
        Rect closeButton;  // top-right corner
        std::string title = "Advertisement";
        int number = 0;  // 1 for the first interstitial shown in this run, ...
    };
    using PageDrawer = std::function<void(const Page&, ui::Painter&)>;

    // The process-wide service (added to the engine by installAdService).
    static AdService& instance();
    // The key this build was configured with (CMake cache variable WINGSUIT_AD_APP_KEY).
    static std::string buildAppKey();
    // A key is 9 lowercase hexadecimal digits.
    static bool isValidAppKey(std::string_view key);

    // Initialises the service with the application key (once; later calls are ignored).
    void init(std::string_view appKey);
    bool initialised() const { return initialised_; }
    // Checks the integration: false, with a warning, for a key of the wrong form.
    bool validateIntegration();
    // Whether loads are filled with a test interstitial (false: no ad is ever ready, as with a
    // real ad network offline). Kept by reset().
    static void setTestAds(bool on);
    static bool testAds();
    // Starts loading an interstitial unless one is loading or ready. Without a valid key, or
    // without test ads, the load never completes.
    void loadInterstitial();
    bool isInterstitialReady() const { return ready_; }
    bool isLoading() const { return loading_; }
    // Shows the ready interstitial; does nothing when none is ready.
    void showInterstitial();
    bool isShowing() const { return showing_; }
    // True while the page is up and in the frame it was closed in: that frame's pointer presses
    // and back key belong to the page, not to the game beneath.
    bool takesInput() const;
    void closeInterstitial();
    Page page() const;
    int shownCount() const { return shown_; }

    // Seconds of unscaled time a load takes (tests, demos).
    void setLoadSeconds(float seconds);
    static void setPageDrawer(PageDrawer drawer);

    // Tests: back to a fresh, uninitialised service.
    void reset();

    void beginFrame() override;

    // Internal: the SDL event listener (pointer presses and the back key close the page).
    void onPointerDown(Vec2 screenPoint);
    void onBackKey();

  private:
    std::string appKey_;
    bool initialised_ = false, validated_ = false, keyValid_ = false;
    bool loading_ = false, ready_ = false, showing_ = false;
    bool warnedNoKey_ = false, toldNoFill_ = false;
    std::int64_t closedFrame_ = -1;
    std::int64_t loadMicros_ = 1'000'000;
    std::int64_t readyAt_ = 0;       // unscaled micros at which the load completes
    std::int64_t requestFrame_ = 0;  // frame the load was asked in
    int shown_ = 0;
};

// The page through the given painter (the default drawer).
void drawAdPage(const AdService::Page& page, ui::Painter& painter);

// For the binary's setup: adds the service to the engine, its listener to the event pump and its
// page to the user interface's overlay layers. Add it after the user interface.
void installAdService(Engine& engine);
void uninstallAdService(Engine& engine);

}  // namespace engine
