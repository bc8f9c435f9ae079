#!/usr/bin/env bash
# Installs what building, running and testing need, where it is missing.
# As root it installs with apt-get; otherwise it prints the one command to run.
# Only unversioned package names, so any Debian or Ubuntu that has them will do.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git dpkg-dev file
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsndfile1-dev libvorbis-dev libpng-dev zlib1g-dev libharfbuzz-dev libharfbuzz-bin nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libespeak-ng-dev espeak-ng-data
  python3-numpy           # the voices check (art/sounds/voices_check.py)
  sox                     # the aligner's accuracy bench (bench/alignment_accuracy.cpp) slows and pitches its readings
  clang libclang-rt-dev   # the fuzzers (tools/fuzz.sh): clang with libFuzzer and the sanitizers
  emscripten nodejs chromium vorbis-tools   # the browser build and its tests (tools/web.sh)
  openssl                 # the browser tests' own collector's certificate (tests/web/services.test.mjs)
  fonts-noto-core         # the package uses its Noto Sans Bengali
)
# The package check's tools (tests/package/check.sh), where the system has them: each check
# whose tool is missing is skipped.
optional=(lintian desktop-file-utils appstream xvfb x11-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
wanted=()
for p in "${optional[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || wanted+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ] && exit 0

root=0
[ "$(id -u)" -eq 0 ] && root=1
if [ $root = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi
installable=()
for p in ${wanted[@]+"${wanted[@]}"}; do
  apt-cache policy "$p" 2>/dev/null | grep -q "Candidate: [^(]" && installable+=("$p")
done

if [ $root = 1 ]; then
  all=(${missing[@]+"${missing[@]}"} ${installable[@]+"${installable[@]}"})
  [ ${#all[@]} -eq 0 ] && exit 0
  echo "Installing: ${all[*]}"
  apt-get install -y -qq --no-install-recommends "${all[@]}"
elif [ ${#missing[@]} -gt 0 ]; then
  echo "Some packages are missing. Run this once, then try again:"
  echo "  sudo apt-get install -y ${missing[*]} ${installable[*]:-}"
  exit 1
elif [ ${#installable[@]} -gt 0 ]; then
  echo "The package check skips what needs these (sudo apt-get install -y ${installable[*]})"
fi
