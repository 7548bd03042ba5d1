// The interstitial ads: one Ads object for the whole game, created by the first scene that
// holds one and kept across every scene load after that. It sets up the ad layer with the
// build's application key, keeps an interstitial loaded, and shows it when the menu's Play,
// the end of a flight, a restart or the preloader ask through Ads::instance().
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Ads : public engine::Component {
  public:
    Ads();

    // True until the first ads object has claimed the role.
    static inline bool firstObject = true;
    // The key given to the ad layer; the build's configured key.
    std::string appKey;

    // The ads object in charge, or nullptr before one exists (callers then skip their ad).
    static Ads* instance() { return instance_.get(); }

    void loadInterstitial();
    // Shows the loaded interstitial if one is ready (never waits for one), then asks for the
    // next in every case.
    void showInterstitial();

    // Tests: forget the ads object in charge so the next one claims the role again.
    static void resetForTests();

  protected:
    void awake() override;
    void start() override;

  private:
    static inline engine::Handle<Ads> instance_;
};

// Scene component with no use in play: on its first frame it schedules test() a second later.
class AdTest : public engine::Component {
  public:
    void test() {}

  protected:
    void start() override { invoke("test", 1.0f); }
};
