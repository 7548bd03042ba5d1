#include "game/state/GameStateTypes.h"

#include "engine/core/Reflection.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoScreen.h"
#include "game/common/GameTypes.h"
#include "game/scenes/IntroLoader.h"
#include "game/scenes/PreLoader.h"
#include "game/services/Ads.h"
#include "game/state/TimeColculator.h"

void registerGameStateTypes() {
    registerGameTypes();
    auto& types = engine::TypeRegistry::instance();
    types.add<Ads>("Ads")
        .method("loadInterstitial", &Ads::loadInterstitial)
        .method("showInterstitial", &Ads::showInterstitial);
    types.add<AdTest>("AdTest").method("test", &AdTest::test);
    types.add<PreLoader>("PreLoader");
    engine::VideoPlayer::registerType();
    engine::VideoScreen::registerType();
    types.add<IntroSkip>("IntroSkip").field("video", &IntroSkip::video);
    types.add<IntroLoader>("IntroLoader").field("video", &IntroLoader::video);
    types.add<IntroLoaderScript>("IntroLoaderScript")
        .field("video", &IntroLoaderScript::video)
        .field("loading", &IntroLoaderScript::loading);
    types.add<TimeColculator>("TimeColculator")
        .field("insertTime", &TimeColculator::insertTime)
        .method("InsertTime", &TimeColculator::InsertTime)
        .method("TimeUpData", &TimeColculator::TimeUpData);
}
