#!/usr/bin/env bash
# The game in a browser: builds Wingsuit to WebAssembly with Debian's emscripten into build-web/.
#   scripts/web.sh          install what is missing, build build-web/site/ (the page and its files)
#   scripts/web.sh test     build, then run the browser smoke test in headless Chromium
#   scripts/web.sh serve    build, then serve the page on this machine's network (PORT=8080)
#   scripts/web.sh bench    build, then measure frame times in headless Chromium (SIZE, QUALITY)
# Libraries Debian ships only as native binaries (SDL2, SDL2_mixer, Bullet, SQLite, Dear ImGui)
# are built for the web from Debian's own source packages, once, into build-web/deps/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=${WEB_JOBS:-$(nproc)}
mode=${1:-build}
case "$mode" in build | test | serve | bench) ;; *)
  echo "usage: scripts/web.sh [build|test|serve|bench]" >&2
  exit 2
  ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
say() { echo "web: $*"; }

# --- Debian packages ------------------------------------------------------------------------
packages=(emscripten dpkg-dev tcl build-essential cmake ninja-build pkg-config
  libglm-dev nlohmann-json3-dev libstb-dev libspdlog-dev libfmt-dev libcli11-dev fonts-dejavu-core
  python3)
[ "$mode" = test ] || [ "$mode" = bench ] && packages+=(chromium npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
# npm may come with a nodejs that is not Debian's: any working npm will do.
if [ ${#missing[@]} -gt 0 ] && command -v npm >/dev/null 2>&1; then
  rest=()
  for p in "${missing[@]}"; do [ "$p" = npm ] || rest+=("$p"); done
  missing=(${rest[@]+"${rest[@]}"})
fi
apt_updated=0
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  apt_updated=1
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- emscripten with a writable cache of its own -------------------------------------------
# The packaged configuration freezes the cache in /usr/share; the build keeps a copy it may add to.
em=$out/emscripten
if [ ! -f "$em/config" ]; then
  say "copying emscripten's cache into $em (once)"
  mkdir -p "$em"
  rm -rf "$em/cache"
  cp -a /usr/share/emscripten/cache "$em/cache"
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$em/config.tmp"
  printf "\nCACHE = '%s'\n" "$em/cache" >>"$em/config.tmp"
  mv "$em/config.tmp" "$em/config"
fi
export EM_CONFIG=$em/config
export NODE_PATH=/usr/share/nodejs
export EMCC_SKIP_SANITY_CHECK=1

# --- sources of the native-only libraries, from Debian's source packages --------------------
sources=(libsdl2 libsdl2-mixer bullet sqlite3 imgui)
src=$deps/src
have_sources() {
  for s in "${sources[@]}"; do ls -d "$src/$s"-[0-9]* >/dev/null 2>&1 || return 1; done
}
if ! have_sources; then
  if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
    say "adding a deb-src entry for the machine's suites"
    # Same archives, suites and keys as the machine's own deb entries.
    list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ]; then
      sed -e 's/^Types: *deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/wingsuit-src.sources >/dev/null
    else
      grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/wingsuit-src.list >/dev/null
    fi
    apt_updated=0
  fi
  [ $apt_updated = 1 ] || $sudo apt-get update -qq
  mkdir -p "$src"
  (cd "$src" && apt-get source -qq --download-only "${sources[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  for d in "$src"/*.dsc; do
    name=$(basename "$d" .dsc)
    dir=$(sed -n 's/^Source: //p' "$d")-$(sed -n 's/^Version: //p' "$d" | sed 's/-[^-]*$//; s/^[0-9]*://')
    [ -d "$src/$dir" ] || (cd "$src" && dpkg-source -x "$d" "$dir" >/dev/null 2>&1)
  done
  have_sources || { echo "web: could not fetch the sources of ${sources[*]}" >&2; exit 1; }
fi
srcdir() { ls -d "$src/$1"-[0-9]* | head -1; }

mkdir -p "$prefix"
built() { [ -f "$deps/$1.done" ]; }
mark() { touch "$deps/$1.done"; }
cmake_dep() { # name source-dir cmake-options...
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; return 1; }
  cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; return 1; }
  cmake --install "$deps/build-$name" >>"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; return 1; }
}

if ! built sdl2; then
  say "building SDL2 for the web"
  cmake_dep sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  mark sdl2
fi
if ! built sdl2-mixer; then
  say "building SDL2_mixer for the web (WAVE only: the game's clips are WAV)"
  cmake_dep sdl2-mixer "$(srcdir libsdl2-mixer)" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  mark sdl2-mixer
fi
if ! built bullet; then
  say "building Bullet for the web"
  cmake_dep bullet "$(srcdir bullet)" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_GLUT=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
  mark bullet
fi
if ! built sqlite3-nowal; then
  say "building SQLite for the web"
  s=$(srcdir sqlite3)
  b=$deps/build-sqlite3
  mkdir -p "$b"
  # The one-file form of SQLite is generated from the source tree by its own (native) tools.
  if [ ! -f "$b/sqlite3.c" ]; then
    (cd "$b" && "$s/configure" --disable-tcl >"$deps/sqlite3.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$deps/sqlite3.log" 2>&1) ||
      { tail -30 "$deps/sqlite3.log"; exit 1; }
  fi
  mkdir -p "$prefix/include" "$prefix/lib"
  # No write-ahead log: a page has no shared memory for one, and the browser storage gets one file.
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_WAL
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$prefix/include/"
  mark sqlite3-nowal
fi
if ! built imgui; then
  # Compiled with the game (it is a handful of files): only the sources are put in place.
  rm -rf "$prefix/imgui"
  cp -a "$(srcdir imgui)" "$prefix/imgui"
  mark imgui
fi

# --- the game ------------------------------------------------------------------------------
game=$out/game
if [ ! -f "$game/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DWINGSUIT_WEB_PREFIX="$prefix" -DWINGSUIT_BUILD_TESTS=OFF -DWINGSUIT_BUILD_BENCH=OFF >/dev/null
fi
say "building the game"
cmake --build "$game" -j "$jobs"
site=$out/site
mkdir -p "$site"
cp "$game/game/wingsuit.js" "$game/game/wingsuit.wasm" "$game/game/wingsuit.data" "$site/"
cp "$root/web/index.html" "$root/web/shell.js" "$site/"
say "page ready in build-web/site/"

# The browser driver, pinned by web/test/package-lock.json, installed next to the scripts.
driver() {
  t=$out/test
  mkdir -p "$t"
  cp "$root/web/test/package.json" "$root/web/test/package-lock.json" "$t/"
  if ! cmp -s "$t/package-lock.json" "$t/node_modules/.package-lock.json.copy" 2>/dev/null; then
    (cd "$t" && npm ci --silent --no-audit --no-fund)
    cp "$t/package-lock.json" "$t/node_modules/.package-lock.json.copy"
  fi
  cp "$root/web/test/smoke.mjs" "$root/bench/web/frames.mjs" "$t/"
}
case "$mode" in
test)
  driver
  # One more go on a failure: a headless browser on a busy machine now and then misses a frame
  # deadline; a real fault fails both times.
  node "$t/smoke.mjs" "$site" "$out/screens" || {
    echo "web: the smoke test failed once; running it again"
    node "$t/smoke.mjs" "$site" "$out/screens"
  }
  ;;
bench)
  driver
  exec node "$t/frames.mjs" "$site" "${SIZE:-1280x720}" "${QUALITY:-Medium}" "${SECONDS_RUN:-20}"
  ;;
serve)
  # A certificate of this machine's own for the HTTPS address (phones give tilt only to those).
  cert=$out/serve-cert.pem
  if [ ! -f "$cert" ] && command -v openssl >/dev/null 2>&1; then
    umask 077
    openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj "/CN=wingsuit" \
      -keyout "$cert.key" -out "$cert.crt" >/dev/null 2>&1 && cat "$cert.key" "$cert.crt" >"$cert"
    rm -f "$cert.key" "$cert.crt"
  fi
  exec python3 "$root/web/serve.py" "$site" "${PORT:-8080}" $([ -f "$cert" ] && echo "$cert")
  ;;
esac
