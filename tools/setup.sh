#!/usr/bin/env bash
# Installs what building, running and testing need, where it is missing.
# As root it installs with apt-get; otherwise it prints the one command to run.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git dpkg-dev file
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsndfile1-dev libvorbis-dev libpng-dev libharfbuzz-dev libharfbuzz-bin nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libespeak-ng-dev espeak-ng-data
  python3-numpy             # the voices check (art/sounds/voices_check.py)
  sox                       # the aligner's accuracy bench (bench/alignment_accuracy.cpp) slows and pitches its readings
  clang libclang-rt-14-dev   # the fuzzers (tools/fuzz.sh): clang with libFuzzer and the sanitizers
  emscripten nodejs chromium vorbis-tools   # the browser build and its tests (tools/web.sh)
)
# npm is its own package in Debian, but comes inside some other builds of Node.js.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Some packages are missing. Run this once, then try again:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
