// Flushes the game's settings when the app is about to be suspended or killed by the system
// (a phone going to the home screen), so nothing chosen in the last session is lost.
#pragma once

namespace engine {

class SettingsStore;

// Listens to the SDL event pump for the app entering the background or terminating and
// flushes `store` then. Returns the listener id (engine::sdl::removeListener removes it).
int flushWhenBackgrounded(SettingsStore& store);

}  // namespace engine
