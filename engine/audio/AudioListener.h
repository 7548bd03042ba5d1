// The player's ears: one master pause and one master volume over every sound in the game.
// The settings page's volume slider and mute toggle end up here.
#pragma once

namespace engine {

class AudioListener {
  public:
    // Pauses (true) or resumes every sound; sounds started while paused wait too. A source
    // paused on its own stays paused when the listener resumes.
    static void setPause(bool paused);
    static bool paused();
    // Master gain 0..1 (values outside are clamped), applied on top of every source and group.
    static void setVolume(float volume);
    static float volume();
    // Tests: not paused, volume 1.
    static void reset();
};

}  // namespace engine
