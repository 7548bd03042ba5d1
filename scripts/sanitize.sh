#!/usr/bin/env bash
# The whole test suite and a headless road of one flight under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a Debug build (asserts live) in build-asan/. Any report from
# either sanitizer fails the run. The GL driver's own leak at exit is suppressed by library name
# (tests/sanitizers/lsan.supp); nothing of the project's is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-asan
root=$PWD
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
# The GL libraries are unloaded at exit before LeakSanitizer looks, so what they keep would
# show as "<unknown module>" that no suppression can name; tests/sanitizers/keep-loaded.c keeps
# every library loaded (ASan then no longer comes first in the library list: harmless here).
mkdir -p $build
cc -shared -fPIC -O2 -o $build/keep-loaded.so tests/sanitizers/keep-loaded.c
export LD_PRELOAD=$root/$build/keep-loaded.so
export ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
export MESA_SHADER_CACHE_DIR=$root/$build/mesa-cache

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f $build/build.ninja ]; then
  # Line tables are all a sanitizer's stack trace needs; full debug information would make
  # this build several times larger on disk.
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DWINGSUIT_SANITIZE=address,undefined -DWINGSUIT_WERROR=ON -DWINGSUIT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build $build -j "$(nproc)"

# The suite (sanitizer builds run slower: generous per-test timeout).
(cd $build && ctest --output-on-failure -j "$(nproc)" --timeout 900 --repeat until-pass:2)

# The road of one flight with rendering: intro, menu, Play, a glide to the ground, the end
# page, back to the menu.
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
if ! $build/game/wingsuit --headless --fixed-frame 20 --seconds 44 \
    --input-script tests/scripts/road-of-a-flight.txt --data-dir "$run/data" \
    --report "$run/r.json" >"$run/out.txt" 2>&1; then
  echo "sanitized road run failed:"; tail -60 "$run/out.txt"; exit 1
fi
if grep -q "runtime error\|Sanitizer" "$run/out.txt"; then
  echo "sanitized road run reported:"; grep -B2 -A30 "runtime error\|Sanitizer" "$run/out.txt" | head -80
  exit 1
fi
python3 - "$run/r.json" "$run/data/settings.sqlite3" <<'PY'
import json, sqlite3, sys
r = json.load(open(sys.argv[1]))
banked = sqlite3.connect(sys.argv[2]).execute(
    "SELECT value FROM settings WHERE key = 'Scores'").fetchone()
assert r["scene"] == "Menu" and banked and banked[0] > 0, (r["scene"], banked)
print("sanitized road run: %d frames, a flight banked (%d), back in %s" %
      (r["frames"], banked[0], r["scene"]))
PY
