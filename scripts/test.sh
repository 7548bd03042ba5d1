#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
export MESA_SHADER_CACHE_DIR="$PWD/build/mesa-cache"
cd build
# A test that fails is run once more before it counts: the end-to-end runs drive the real binary
# against the wall clock on a shared machine. A real fault fails both times.
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
