// The browser around the game (WebAssembly builds only): the persistent file system that keeps
// the settings store across page loads, the phone's tilt from the page's orientation events, and
// the page's loading and error display.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

namespace engine::web {

// Mounts the browser's persistent storage (IndexedDB) at `dir` and starts reading what an
// earlier visit left there; persistentReady() turns true when that is done.
void mountPersistent(const std::string& dir);
bool persistentReady();
// Writes what changed under the mounted folder back to the browser's storage (in the background).
void syncPersistent();
// The page is going away: what the background write has not finished is kept at once where the
// next visit finds it.
void saveOnLeave();

// The latest device orientation (degrees: beta, gamma as the browser reports them, and the
// screen's rotation). False until the page has reported one (a desktop browser never does; a
// phone may need the player's permission first).
bool orientation(double& beta, double& gamma, double& screenAngle);

// Whether this browser is a phone's or a tablet's that reports its orientation (a touch screen
// as its main pointer and the orientation events): its tilt is there before the first reading.
bool tiltExpected();

// The page's hooks: the game runs (hide the loading bar), or could not start (show why).
void notifyStarted();
void notifyFailed(const std::string& message);

}  // namespace engine::web

#endif
