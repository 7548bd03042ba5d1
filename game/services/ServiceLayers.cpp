/*
 * Routes the game's ad and analytics calls to the engine, or to a replacement set through the two
 * use functions. The choice is made at each call, so a replacement takes effect at once, but a
 * reference already obtained from adLayer keeps its old target.
 */
#include "game/services/ServiceLayers.h"

#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"

namespace services {
namespace {

// The engine's interstitial-ad service.
class EngineAds : public AdLayer {
  public:
    void initialise(const std::string& appKey) override { svc().init(appKey); }
    void validateIntegration() override { svc().validateIntegration(); }
    void loadInterstitial() override { svc().loadInterstitial(); }
    bool isInterstitialReady() override { return svc().isInterstitialReady(); }
    void showInterstitial() override { svc().showInterstitial(); }

  private:
    static engine::AdService& svc() { return engine::AdService::instance(); }
};

// Not owned: whoever sets it must clear it with nullptr before destroying the layer, or adLayer
// returns a dangling reference.
AdLayer* gOverride = nullptr;
std::function<void(const std::string&)> gSink;

}  // namespace

AdLayer& adLayer() {
    static EngineAds engineAds;
    return gOverride ? *gOverride : engineAds;
}
void useAdLayer(AdLayer* layer) {
    gOverride = layer;
}

void sendAnalyticsEvent(const std::string& name) {
    if (gSink) {
        gSink(name);
        return;
    }
    engine::Analytics::sendEvent(name);
}
void useAnalyticsSink(std::function<void(const std::string&)> sink) {
    gSink = std::move(sink);
}

const std::string& configuredAdAppKey() {
    // The key is built once, on the first call.
    static const std::string key = engine::AdService::buildAppKey();
    return key;
}

}  // namespace services
