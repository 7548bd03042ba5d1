#include "game/scenes/PreLoader.h"

#include "engine/core/Engine.h"
#include "game/scenes/WorldManager.h"
#include "game/services/Ads.h"

void PreLoader::start() {
    startSequence(run());
}

engine::Sequence PreLoader::run() {
    if (Ads* ads = Ads::instance()) ads->showInterstitial();
    WorldManager& worlds = WorldManager::instance();
    if (auto unload = worlds.asyncUnloadOperation)
        co_await engine::until([unload] { return unload->isDone(); });
    else
        co_await engine::nextFrame();
    engine().resources().releaseUnused();
    co_await engine::nextFrame();
    WorldManager::instance().loadMainWorld(WorldManager::instance().nextWorld);
}
