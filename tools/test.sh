#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, then the Debian
# package's checks (tests/package/check.sh), once under AddressSanitizer and
# UndefinedBehaviorSanitizer; the browser build's tests (TARIMBO_SKIP_WEB=1 skips
# them); then each fuzzer a few seconds on its kept corpus (TARIMBO_FUZZ_SECONDS,
# 0 to skip).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARIMBO_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
bash tests/package/check.sh build

# The browser build: its libraries (kept in the user's cache folder after the first run), the
# same bytes as the native build under Node, and play in headless Chromium.
if [ "${TARIMBO_SKIP_WEB:-0}" != 1 ]; then
  bash tools/web.sh test
fi

if [ "${TARIMBO_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARIMBO_SANITIZE=ON -DTARIMBO_WERROR=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)
fi

fuzz_seconds=${TARIMBO_FUZZ_SECONDS:-5}
if [ "$fuzz_seconds" != 0 ]; then
  FUZZ_SECONDS=$fuzz_seconds FUZZ_JOBS=$jobs bash tools/fuzz.sh
fi
