// The intro scene's components. When the intro clip ends they hold its last frame and load
// the main menu. IntroLoader mutes the clip when the player turned sounds off; IntroLoaderScript
// (the variant the intro scene carries) shows a loading indicator first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/scenes/IntroTitlePlayer.h"

class IntroLoader : public engine::Component {
  public:
    engine::Handle<IntroTitlePlayer> video;  // authored

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void onVideoEnd(IntroTitlePlayer& player);
    int listener_ = 0;
};

class IntroLoaderScript : public engine::Component {
  public:
    engine::Handle<IntroTitlePlayer> video;  // authored
    engine::Handle<engine::Object> loading;  // shown while the menu loads; authored hidden

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void onVideoEnd(IntroTitlePlayer& player);
    engine::Sequence loadMenu();
    int listener_ = 0;
};
