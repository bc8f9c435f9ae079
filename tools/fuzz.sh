#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/) as libFuzzer fuzzers with clang, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each from its kept
# corpus: FUZZ_SECONDS seconds (10 by default), or FUZZ_RUNS inputs when that is
# set. New inputs go to a scratch folder (build-fuzz/corpus/NAME); an input that
# crashes or hangs is written to build-fuzz/crash-NAME-* and the script fails.
#   bash tools/fuzz.sh                                  # every harness, briefly
#   FUZZ_SECONDS=3600 bash tools/fuzz.sh picture        # one harness, for an hour
#   FUZZ_RUNS=10000000 bash tools/fuzz.sh script        # ten million inputs of one
#   FUZZ_RUNS=10000000 FUZZ_PARALLEL=1 bash tools/fuzz.sh   # ten million of each, all at once
#   FUZZ_RUNS=10000000 FUZZ_WORKERS=4 bash tools/fuzz.sh content  # ten million in all, over 4 processes
# With FUZZ_WORKERS=N each harness runs as N libFuzzer jobs at once sharing one
# scratch corpus, each FUZZ_RUNS/N inputs (or FUZZ_SECONDS); the count printed is their sum.
# Without clang++ it says so and does nothing (the corpus replays still run as tests).
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ is not installed (tools/setup.sh installs it); skipping the fuzzers"
  exit 0
fi
seconds=${FUZZ_SECONDS:-10}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DTARIMBO_FUZZ=ON -DTARIMBO_SANITIZE=ON >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do
    n=$(basename "$src" .cpp)
    [ "$n" = replay_main ] || names+=("$n")
  done
fi
targets=()
for n in "${names[@]}"; do targets+=("fuzz-$n"); done
if ! cmake --build build-fuzz -j "${FUZZ_JOBS:-4}" --target "${targets[@]}" >build-fuzz/build.log 2>&1; then
  grep -E -A5 'error' build-fuzz/build.log | head -40
  # The project's compiler is gcc; code clang cannot build yet must not hide the rest
  # of the test command's verdict, but it is said loudly. FUZZ_STRICT=1 fails here.
  echo "fuzz: WARNING: the harnesses do not build with $cxx (build-fuzz/build.log); the fuzzers did not run"
  [ -n "${FUZZ_STRICT:-}" ] && exit 1
  exit 0
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
workers=${FUZZ_WORKERS:-1}
if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$(((FUZZ_RUNS + workers - 1) / workers))"); else limit=(-max_total_time="$seconds"); fi
root=$PWD
# One harness; its status says whether it found something. Several workers are
# libFuzzer jobs, each with its own log (fuzz-JOB.log) in build-fuzz/jobs-NAME.
fuzz_one() {
  local n=$1 scratch=$root/build-fuzz/corpus/$1 log=$root/build-fuzz/fuzz-$1.log logs
  mkdir -p "$scratch"
  # The readers' own warnings (a line on stderr per input) are dropped; libFuzzer's
  # and the sanitizers' reports still reach the log.
  local args=("${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=2
    -artifact_prefix="$root/build-fuzz/crash-$n-" "$scratch" "$root/fuzz/corpus/$n")
  local ok=1
  if [ "$workers" -gt 1 ]; then
    local dir=$root/build-fuzz/jobs-$n
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && "$root/build-fuzz/fuzz-$n" -jobs="$workers" -workers="$workers" "${args[@]}") >"$log" 2>&1 || ok=0
    logs=("$dir"/fuzz-*.log)
  else
    "$root/build-fuzz/fuzz-$n" "${args[@]}" >"$log" 2>&1 || ok=0
    logs=("$log")
  fi
  if [ "$ok" = 1 ] && ! grep -qE '^==[0-9]+==|runtime error|deadly signal' "${logs[@]}"; then
    echo "fuzz: $n: $(cat "${logs[@]}" | awk '/^stat::number_of_executed_units/ {s += $2} END {print s}') inputs, nothing found"
  else
    echo "fuzz: $n: FOUND A FAULT"
    grep -h -E -A30 '^==[0-9]+==|runtime error|Test unit written|ALARM|deadly signal' "${logs[@]}" | head -60
    return 1
  fi
}
if [ -n "${FUZZ_RUNS:-}" ]; then amount="$FUZZ_RUNS inputs"; else amount="${seconds}s"; fi
echo "fuzz: ${names[*]}: $amount each${FUZZ_WORKERS:+, over $workers workers}"
failed=()
if [ -n "${FUZZ_PARALLEL:-}" ]; then  # all at once, one core each
  pids=()
  for n in "${names[@]}"; do fuzz_one "$n" & pids+=($!); done
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || failed+=("${names[$i]}"); done
else
  for n in "${names[@]}"; do fuzz_one "$n" || failed+=("$n"); done
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (the inputs are in build-fuzz/crash-*; the logs in build-fuzz/fuzz-NAME.log)"
  exit 1
fi
