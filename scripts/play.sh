#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. With no display it says so and flies
# the built-in demo flight headless, writing a screenshot and a flight summary to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: flying the demo headless (screenshot and summary in out/)."
  mkdir -p out
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  exec build/game/wingsuit --headless --scene Mountains --autopilot --fixed-frame 20 --seconds 60 --data-dir out/data \
    --screenshot 4:out/jump.png --screenshot 25:out/demo.png --report out/demo.json "$@"
fi
exec build/game/wingsuit "$@"
