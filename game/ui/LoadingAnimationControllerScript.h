// Starts the loading page's animation on its first frame: the named clip of the clip player,
// at the authored playback speed.
#pragma once

#include <string>

#include "engine/core/Animation.h"
#include "engine/core/Component.h"

class LoadingAnimationControllerScript : public engine::Component {
  public:
    engine::Handle<engine::Animation> animation;
    std::string animationName;
    float animationSpeed = 1;

    static void registerType();

  protected:
    void start() override;
};
