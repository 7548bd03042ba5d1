// The intro scene's components. When the intro video ends they hold its last frame and load
// the main menu. IntroLoader mutes the video when the player turned sounds off; IntroLoaderScript
// (the variant the intro scene carries) shows a loading indicator first. IntroSkip lets the
// player cut the video short with a tap, a click, Space or the back key.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/video/VideoPlayer.h"

class IntroLoader : public engine::Component {
  public:
    engine::Handle<engine::VideoPlayer> video;  // authored

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void onVideoEnd(engine::VideoPlayer& player);
    void goToMenu();
    int endListener_ = 0, errorListener_ = 0;
    bool leaving_ = false;
};

class IntroLoaderScript : public engine::Component {
  public:
    engine::Handle<engine::VideoPlayer> video;  // authored
    engine::Handle<engine::Object> loading;     // shown while the menu loads; authored hidden

  protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void onVideoEnd(engine::VideoPlayer& player);
    void goToMenu();
    engine::Sequence loadMenu();
    int endListener_ = 0, errorListener_ = 0;
    bool leaving_ = false;
};

// What the last intro did, for the run report: when its first frame was up (wall time since
// the game started), how it ended and when (unscaled game seconds).
struct IntroRecord {
    bool present = false;
    double firstFrameMs = -1;  // launch to the first frame on screen
    std::int64_t frameCount = 0, frame = 0;
    double endedAt = -1;
    bool skipped = false, failed = false;
    static IntroRecord last;
};

class IntroSkip : public engine::Component {
  public:
    engine::Handle<engine::VideoPlayer> video;  // authored

  protected:
    void start() override;
    void update() override;

  private:
    bool firstFrameSeen_ = false;
};
