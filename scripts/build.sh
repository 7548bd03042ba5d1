#!/usr/bin/env bash
# Configures (once) and builds the project in build/ (Release). CI=true makes warnings fatal.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
# ccache, where a developer has it, makes rebuilds across checkouts cheap; CI builds without it.
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWINGSUIT_WERROR=$werror "${launcher[@]}" >/dev/null
else
  cmake -S . -B build -DWINGSUIT_WERROR=$werror >/dev/null
fi
jobs=$(nproc)
cmake --build build -j "$jobs"
