// The page around the game: the loading bar, the error page, full screen and landscape, and
// what a browser only allows after the player's first tap (sound, tilt permission).
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  function fail(text) {
    $("loading").style.display = "none";
    $("why").textContent = text;
    $("error").style.display = "flex";
    window.wingsuitError = text;
  }
  function progress(fraction, text) {
    $("fill").style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    if (text !== undefined) $("status").textContent = text;
  }

  // Without WebGL 2 there is nothing to show: say so plainly instead of loading 7 MB.
  const probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    fail("This browser has no WebGL 2, which the game draws with. Try a current Chrome, " +
         "Firefox or Safari, and check that hardware acceleration is turned on.");
    return;
  }
  if (typeof WebAssembly !== "object") {
    fail("This browser cannot run WebAssembly, which the game is made of.");
    return;
  }

  // The first tap: sound may start, tilt may be asked for, the page goes full screen sideways.
  let tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
    for (const Ev of [window.DeviceOrientationEvent, window.DeviceMotionEvent]) {
      if (Ev && typeof Ev.requestPermission === "function")
        Ev.requestPermission().catch(() => {});
    }
    const root = document.documentElement;
    const coarse = window.matchMedia && matchMedia("(pointer: coarse)").matches;
    if (coarse && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock &&
                    screen.orientation.lock("landscape"))
        .catch(() => {});
    }
  }
  for (const type of ["pointerdown", "touchstart", "keydown"])
    window.addEventListener(type, firstTap, { capture: true, passive: true });

  // Options for the game from the address: ?arg=--scene&arg=Menu
  const args = new URLSearchParams(location.search).getAll("arg");
  const started = performance.now();
  window.Module = {
    canvas: $("canvas"),
    arguments: args,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    setStatus: (text) => {
      // emscripten reports "Downloading data... (done/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) progress(0.9 * Number(m[1]) / Number(m[2]), "Loading… " +
                      Math.round(Number(m[2]) / 1048576) + " MB");
      else if (text) progress(0.92, "Starting…");
    },
    wingsuitStarted: () => {
      progress(1, "");
      $("loading").style.display = "none";
      document.body.classList.add("running");
      window.wingsuitStartMs = performance.now() - started;
      $("canvas").focus();
    },
    wingsuitFailed: fail,
    onAbort: (what) => fail("The game stopped: " + what),
  };
  window.addEventListener("error", (e) => {
    if (!window.wingsuitStartMs) fail("The game could not be loaded: " + e.message);
  });
  const script = document.createElement("script");
  script.src = "wingsuit.js";
  script.onerror = () => fail("wingsuit.js could not be loaded from the server.");
  document.body.appendChild(script);
})();
