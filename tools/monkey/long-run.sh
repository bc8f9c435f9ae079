#!/usr/bin/env bash
# The long monkey: a million events of each kind (desktop: single suspends;
# phone: double suspends) under AddressSanitizer and UndefinedBehaviorSanitizer,
# in parallel slices of seeds. Hours of work; the CI runs a short slice only.
#   bash tools/monkey/long-run.sh
#   MONKEY_SEEDS=50 bash tools/monkey/long-run.sh        # a tenth of it
# MONKEY_SEEDS seeds (500) of MONKEY_EVENTS events (2000) per kind, MONKEY_JOBS
# slices per kind at once (2), written to MONKEY_OUT (monkey-long): each slice's
# log, and each failing seed's script with its shrunk copy.
set -euo pipefail
cd "$(dirname "$0")/../.."
seeds=${MONKEY_SEEDS:-500}
events=${MONKEY_EVENTS:-2000}
jobs=${MONKEY_JOBS:-2}
out=${MONKEY_OUT:-monkey-long}
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARIMBO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$(nproc)" --target monkey tarimbo-shapes
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$out"
pids=()
per=$(((seeds + jobs - 1) / jobs))
for kind in desktop phone; do
  for ((j = 0; j < jobs; j++)); do
    first=$((1 + j * per))
    last=$((first + per - 1 < seeds ? first + per - 1 : seeds))
    [ "$first" -le "$last" ] || continue
    build-asan/monkey --app build-asan/tarimbo-shapes --kind "$kind" --seeds "$first-$last" --events "$events" \
      --out "$out/$kind-$first" >"$out/$kind-$first.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
for log in "$out"/*.log; do
  echo "$(basename "$log" .log): $(tail -1 "$log")"
  grep -E ': FAILED|shrunk to' "$log" || true
done
exit $status
