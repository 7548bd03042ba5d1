#include "game/services/ServiceLayers.h"

#include "engine/core/Log.h"

#ifndef WINGSUIT_AD_APP_KEY
#define WINGSUIT_AD_APP_KEY ""
#endif

namespace services {
namespace {

// Until the engine's ad layer is linked in: nothing is ever ready, so play goes on without ads.
class NoAds : public AdLayer {
  public:
    void initialise(const std::string&) override {}
    void validateIntegration() override {}
    void loadInterstitial() override {}
    bool isInterstitialReady() override { return false; }
    void showInterstitial() override {}
};

AdLayer* gOverride = nullptr;
std::function<void(const std::string&)> gSink;

}  // namespace

AdLayer& adLayer() {
    static NoAds none;
    return gOverride ? *gOverride : none;
}
void useAdLayer(AdLayer* layer) {
    gOverride = layer;
}

void sendAnalyticsEvent(const std::string& name) {
    if (gSink) {
        gSink(name);
        return;
    }
}
void useAnalyticsSink(std::function<void(const std::string&)> sink) {
    gSink = std::move(sink);
}

const std::string& configuredAdAppKey() {
    static const std::string key = WINGSUIT_AD_APP_KEY;
    return key;
}

}  // namespace services
