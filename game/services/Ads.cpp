#include "game/services/Ads.h"

#include "engine/core/Engine.h"
#include "game/services/ServiceLayers.h"

Ads::Ads() : appKey(services::configuredAdAppKey()) {}

void Ads::awake() {
    // The role goes to the first ads object of the game. A copy made later (the scene that
    // holds the ads object loaded again) removes itself and does nothing further. Should the
    // object in charge ever be gone (a test tearing the engine down), the next one takes over
    // rather than leaving the game without ads for good.
    if (firstObject || !instance_) {
        firstObject = false;
        instance_ = this;
        engine().keepAcrossLoads(&object());
        return;
    }
    engine().destroy(&object());
}

void Ads::start() {
    auto& ads = services::adLayer();
    ads.initialise(appKey);
    ads.validateIntegration();
    loadInterstitial();
}

void Ads::loadInterstitial() {
    services::adLayer().loadInterstitial();
}

void Ads::showInterstitial() {
    auto& ads = services::adLayer();
    if (ads.isInterstitialReady()) ads.showInterstitial();
    loadInterstitial();
}

void Ads::resetForTests() {
    firstObject = true;
    instance_.reset();
}
