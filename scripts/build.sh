#!/usr/bin/env bash
# Configures (once) and builds the project in build/ (Release). CI=true makes warnings fatal.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWINGSUIT_WERROR=$werror >/dev/null
else
  cmake -S . -B build -DWINGSUIT_WERROR=$werror >/dev/null
fi
jobs=$(nproc)
cmake --build build -j "$jobs"
