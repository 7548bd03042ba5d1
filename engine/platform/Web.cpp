#include "engine/platform/Web.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace {

// clang-format off
EM_JS(void, webMount, (const char* dir), {
    const path = UTF8ToString(dir);
    Module.wingsuitStorageReady = false;
    try { FS.mkdirTree(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) console.warn("wingsuit: the saved settings could not be read: " + err);
        Module.wingsuitStorageReady = true;
    });
});
EM_JS(int, webMountReady, (), { return Module.wingsuitStorageReady ? 1 : 0; });
EM_JS(void, webSync, (), {
    // One write at a time; a request during a write runs after it, so the last state wins.
    if (Module.wingsuitSyncing) { Module.wingsuitSyncAgain = true; return; }
    Module.wingsuitSyncing = true;
    const done = function(err) {
        if (err) console.warn("wingsuit: the settings could not be saved: " + err);
        Module.wingsuitSyncing = false;
        Module.wingsuitSyncCount = (Module.wingsuitSyncCount || 0) + 1;
        if (Module.wingsuitSyncAgain) { Module.wingsuitSyncAgain = false; _wingsuitSyncAgain(); }
    };
    FS.syncfs(false, done);
});
EM_JS(int, webScreenAngle, (), {
    if (screen.orientation && typeof screen.orientation.angle === "number")
        return screen.orientation.angle;
    return typeof window.orientation === "number" ? window.orientation : 0;
});
EM_JS(int, webTiltExpected, (), {
    return typeof DeviceOrientationEvent !== "undefined" && window.matchMedia &&
                   matchMedia("(pointer: coarse)").matches
               ? 1
               : 0;
});
EM_JS(void, webStarted, (), { if (Module.wingsuitStarted) Module.wingsuitStarted(); });
EM_JS(void, webFailed, (const char* m), {
    const text = UTF8ToString(m);
    if (Module.wingsuitFailed) Module.wingsuitFailed(text); else console.error(text);
});
// clang-format on

bool gHaveOrientation = false;
double gBeta = 0, gGamma = 0;

EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void*) {
    // A desktop browser may fire once with no angles at all.
    if (std::isnan(e->beta) || std::isnan(e->gamma)) return EM_FALSE;
    if (e->beta == 0 && e->gamma == 0 && e->alpha == 0 && !gHaveOrientation) return EM_FALSE;
    gBeta = e->beta;
    gGamma = e->gamma;
    gHaveOrientation = true;
    return EM_FALSE;
}

bool gListening = false;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void wingsuitSyncAgain() {
    webSync();
}

namespace engine::web {

void mountPersistent(const std::string& dir) {
    webMount(dir.c_str());
}

bool persistentReady() {
    return webMountReady() != 0;
}

void syncPersistent() {
    webSync();
}

bool orientation(double& beta, double& gamma, double& screenAngle) {
    if (!gListening) {
        gListening = true;
        emscripten_set_deviceorientation_callback(nullptr, EM_FALSE, onOrientation);
    }
    if (!gHaveOrientation) return false;
    beta = gBeta;
    gamma = gGamma;
    screenAngle = webScreenAngle();
    return true;
}

bool tiltExpected() {
    return webTiltExpected() != 0;
}

void notifyStarted() {
    webStarted();
}

void notifyFailed(const std::string& message) {
    webFailed(message.c_str());
}

}  // namespace engine::web

#endif
