/*
 * Registers the two ad components with the engine's type registry, along with the methods that can
 * be reached by name.
 */
#include "game/services/ServiceTypes.h"

#include "engine/core/Reflection.h"
#include "game/services/Ads.h"

void registerServiceTypes() {
    engine::TypeRegistry::instance()
        .add<Ads>("Ads")
        .method("loadInterstitial", &Ads::loadInterstitial)
        .method("showInterstitial", &Ads::showInterstitial);
    engine::TypeRegistry::instance().add<AdTest>("AdTest").method("test", &AdTest::test);
}
