/*
 * Binds the names used in scene files to the scene flow's components and their members through the
 * type registry. One function covers the streamed world, the other the intro and the preloader,
 * and neither calls the other.
 */
#include "game/scenes/SceneTypes.h"

#include "engine/core/Reflection.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoScreen.h"
#include "game/scenes/IntroLoader.h"
#include "game/scenes/PreLoader.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/scenes/WorldPartScript.h"

void registerStreamingTypes() {
    auto& r = engine::TypeRegistry::instance();
    // The strings are the names scene files refer to, so each one, distenc included, has to keep
    // its spelling for authored values to reach the member.
    r.add<WorldManagerScript>("WorldManagerScript")
        .field("worldParts", &WorldManagerScript::worldParts)
        .field("Player", &WorldManagerScript::Player)
        .field("distenc", &WorldManagerScript::distenc);
    r.add<WorldPartScript>("WorldPartScript")
        .field("index", &WorldPartScript::index)
        .field("name", &WorldPartScript::name)
        .method("load", &WorldPartScript::load)
        .method("unLoad", &WorldPartScript::unLoad);
}

void registerSceneFlowTypes() {
    auto& types = engine::TypeRegistry::instance();
    types.add<PreLoader>("PreLoader");
    engine::VideoPlayer::registerType();
    engine::VideoScreen::registerType();
    types.add<IntroSkip>("IntroSkip").field("video", &IntroSkip::video);
    types.add<IntroLoader>("IntroLoader").field("video", &IntroLoader::video);
    types.add<IntroLoaderScript>("IntroLoaderScript")
        .field("video", &IntroLoaderScript::video)
        .field("loading", &IntroLoaderScript::loading);
}
