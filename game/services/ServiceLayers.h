// The interstitial-ad layer and the analytics sink as the game's services reach them. By
// default they are the engine's; tests put recorders in their place to see what the game asked
// for and to answer "ready" as they choose.
#pragma once

#include <functional>
#include <string>

namespace services {

class AdLayer {
  public:
    virtual ~AdLayer() = default;
    virtual void initialise(const std::string& appKey) = 0;
    virtual void validateIntegration() = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;
};

// The ad layer in use (never null).
AdLayer& adLayer();
// Tests: use `layer` (not owned) instead of the engine's; nullptr goes back to the engine's.
void useAdLayer(AdLayer* layer);

// Sends one named analytics event.
void sendAnalyticsEvent(const std::string& name);
// Tests: receive the events instead of the engine; an empty function goes back to the engine.
void useAnalyticsSink(std::function<void(const std::string&)> sink);

// The build's ad application key (empty when the build was configured without one).
const std::string& configuredAdAppKey();

}  // namespace services
