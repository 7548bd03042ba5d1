#!/usr/bin/env bash
# Installs the Debian packages Wingsuit needs, only when one is missing (quiet and fast when
# everything is there). Needs root or sudo for the install itself. clang and its runtime
# (libFuzzer) are for scripts/fuzz.sh; python3 runs the kill and soak scripts.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libbullet-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev sqlite3 libimgui-dev libstb-dev libepoxy-dev libspdlog-dev libfmt-dev
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-mesa0 libegl-dev libgles-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev xvfb xauth
  clang libclang-rt-14-dev python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
