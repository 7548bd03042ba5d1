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
    // The wait's predicate owns the operation, so it is named before the wait (see Sequence.h).
    const auto unload = worlds.asyncUnloadOperation;
    const auto unloaded = [unload] { return unload->isDone(); };
    if (unload)
        co_await engine::until(unloaded);
    else
        co_await engine::nextFrame();
    engine().resources().releaseUnused();
    co_await engine::nextFrame();
    WorldManager::instance().loadMainWorld(WorldManager::instance().nextWorld);
}
