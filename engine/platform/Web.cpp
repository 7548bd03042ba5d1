/*
 * Keeps a folder of the in-memory file system in step with the browser's storage, and reads the
 * device's tilt. Mounting loads IndexedDB into memory, lays any copy kept on leaving over it and
 * only then reports ready. Later writes go through webSync, which shares its progress flags on
 * Module with webSaveOnLeave, so the copy on leaving is made only while something is unsaved. The
 * functions in engine::web are thin wrappers over the JavaScript, except orientation(), which
 * returns the angles its callback stored last.
 */
#include "engine/platform/Web.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace {

// clang-format off
// What was saved as the page went away waits in the page's synchronous storage (localStorage):
// the browser's file storage (IndexedDB) answers too late for a page being closed. The next
// visit puts it back before the game reads anything.
EM_JS(void, webMount, (const char* dir), {
    const path = UTF8ToString(dir);
    Module.wingsuitStorageReady = false;
    Module.wingsuitMount = path;
    try { FS.mkdirTree(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        // A failed read is only logged: the ready flag is still set below, so a game waiting for
        // it can start without the old settings.
        if (err) console.warn("wingsuit: the saved settings could not be read: " + err);
        let restored = false;
        try {
            const kept = JSON.parse(localStorage.getItem("wingsuit-on-leave") || "null");
            if (kept && kept.mount === path && kept.files) {
                for (const name in kept.files) {
                    // atob gives one character per byte, so the character codes are the file's
                    // bytes.
                    const text = atob(kept.files[name]);
                    const bytes = new Uint8Array(text.length);
                    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
                    FS.writeFile(path + "/" + name, bytes);
                }
                restored = true;
            }
            localStorage.removeItem("wingsuit-on-leave");
        } catch (e) {
            console.warn("wingsuit: what was saved on leaving could not be restored: " + e);
        }
        Module.wingsuitStorageReady = true;
        // The restored files exist only in memory at this point. This write takes them to
        // IndexedDB and marks them unsaved, so leaving before it ends keeps them again.
        if (restored) _wingsuitSyncAgain();
    });
});
EM_JS(int, webMountReady, (), { return Module.wingsuitStorageReady ? 1 : 0; });
// Requests during a write collapse into one: if two more calls come while the first write runs, a
// single further write follows and covers both. The unsaved flag drops only after a write without
// an error and with no request waiting.
EM_JS(void, webSync, (), {
    // One write at a time; a request during a write runs after it, so the last state wins.
    Module.wingsuitUnsaved = true;
    if (Module.wingsuitSyncing) { Module.wingsuitSyncAgain = true; return; }
    Module.wingsuitSyncing = true;
    const done = function(err) {
        if (err) console.warn("wingsuit: the settings could not be saved: " + err);
        // Must be cleared before the next write is started below, or webSync would take that write
        // for one still running and merely set the flag again.
        Module.wingsuitSyncing = false;
        Module.wingsuitSyncCount = (Module.wingsuitSyncCount || 0) + 1;
        if (Module.wingsuitSyncAgain) { Module.wingsuitSyncAgain = false; _wingsuitSyncAgain(); }
        else if (!err) {
            // All of it is in the browser's storage: an older copy kept on leaving must go.
            Module.wingsuitUnsaved = false;
            try { localStorage.removeItem("wingsuit-on-leave"); } catch (e) {}
        }
    };
    FS.syncfs(false, done);
});
EM_JS(void, webSaveOnLeave, (), {
    if (!Module.wingsuitUnsaved || !Module.wingsuitMount) return;
    const path = Module.wingsuitMount;
    const files = {};
    let total = 0;
    try {
        for (const name of FS.readdir(path)) {
            if (name === "." || name === "..") continue;
            const st = FS.stat(path + "/" + name);
            // Leaves out folders and files above 1 MiB (1048576 bytes).
            if (!FS.isFile(st.mode) || st.size > 1048576) continue;
            const bytes = FS.readFile(path + "/" + name);
            let text = "";
            // Each byte becomes one argument of the call, and engines limit how many a call may
            // have, hence the blocks of 8192.
            for (let i = 0; i < bytes.length; i += 8192)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
            files[name] = btoa(text);
            total += files[name].length;
        }
        // The total counts base64 characters, four for three bytes, so the limit is about 3 MB of
        // file data. At or above it nothing is stored.
        if (total < 4000000)
            localStorage.setItem("wingsuit-on-leave", JSON.stringify({mount: path, files: files}));
    } catch (e) {
        console.warn("wingsuit: the settings could not be kept on leaving: " + e);
    }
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
    // Zeros count as no reading only until a real one has come; after that they are a valid
    // position, such as a phone lying flat.
    if (e->beta == 0 && e->gamma == 0 && e->alpha == 0 && !gHaveOrientation) return EM_FALSE;
    gBeta = e->beta;
    gGamma = e->gamma;
    gHaveOrientation = true;
    return EM_FALSE;
}

bool gListening = false;

}  // namespace

// Gives the JavaScript above a C name to call, _wingsuitSyncAgain; KEEPALIVE stops the linker from
// dropping a function no C++ code calls.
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

void saveOnLeave() {
    webSaveOnLeave();
}

// The first call registers the callback and returns false, since readings arrive later through the
// browser's event loop. The outputs are left untouched on false.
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
