#!/usr/bin/env bash
# The long monkey: a million events of each kind (desktop: single suspends;
# phone: double suspends) under AddressSanitizer and UndefinedBehaviorSanitizer,
# in parallel slices of seeds. Tens of minutes on six cores; the CI runs a short slice only.
#   bash tools/monkey/long-run.sh
#   MONKEY_SEEDS=50 bash tools/monkey/long-run.sh        # a tenth of it
# MONKEY_SEEDS seeds (500) of MONKEY_EVENTS events (2000) per kind, MONKEY_JOBS
# slices per kind at once (3, so six processes), written to MONKEY_OUT
# (monkey-long): each slice's log, and each failing seed's script with its shrunk
# copy. Run it niced on a shared machine: nice -n 15 bash tools/monkey/long-run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
seeds=${MONKEY_SEEDS:-500}
events=${MONKEY_EVENTS:-2000}
jobs=${MONKEY_JOBS:-3}
out=${MONKEY_OUT:-monkey-long}
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARIMBO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "${MONKEY_BUILD_JOBS:-6}" --target monkey tarimbo-shapes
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
total=0
for log in "$out"/*.log; do
  echo "$(basename "$log" .log): $(tail -1 "$log")"
  grep -E ': FAILED|shrunk to' "$log" || true
  total=$((total + $(tail -1 "$log" | awk '/ events, / {print $1; exit} {print 0}')))
done
echo "monkey: $total events in all, $((SECONDS / 60)) minutes"
exit $status
