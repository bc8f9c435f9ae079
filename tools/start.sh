#!/usr/bin/env bash
# Builds the app and starts it in a window. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarimbo-shapes
exec ./build/tarimbo-shapes "$@"
