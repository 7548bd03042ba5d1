// The audio module: opens the sound device through SDL_mixer (falling back to SDL's silent
// dummy driver when there is no device, so nothing fails), and every frame applies the
// listener, group and source levels to the sounds playing. One at a time.
#pragma once

#include <string>

#include "engine/core/Engine.h"

namespace engine {

class AudioModule : public EngineModule {
  public:
    // `driver` empty: the system's device, else SDL's dummy driver; otherwise only that SDL
    // audio driver (tests). A device that cannot be opened leaves the game silent, with a
    // warning.
    explicit AudioModule(const std::string& driver = {});
    ~AudioModule() override;

    bool deviceOpen() const;
    const std::string& driverName() const { return driverName_; }
    void endFrame() override;

  private:
    bool mixerOpen_ = false;
    std::string driverName_;
};

// For the binary's setup: adds an audio module (and registers AudioSource). Never throws.
AudioModule& installAudio(Engine& engine);
void uninstallAudio(Engine& engine);

}  // namespace engine
