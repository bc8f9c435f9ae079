#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/) as libFuzzer fuzzers with clang, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for
# FUZZ_SECONDS (default 10) from its kept corpus. New inputs go to a scratch
# folder; add the ones worth keeping to fuzz/corpus/NAME by hand.
#   bash tools/fuzz.sh                 # every harness, briefly
#   FUZZ_SECONDS=3600 bash tools/fuzz.sh picture   # one harness, for an hour
# Without clang++ it says so and does nothing (the corpus replays still run as tests).
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ is not installed; skipping the fuzzers"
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
cmake --build build-fuzz -j "${FUZZ_JOBS:-4}" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for n in "${names[@]}"; do
  scratch=build-fuzz/corpus/$n
  mkdir -p "$scratch"
  echo "fuzz: $n for ${seconds}s"
  build-fuzz/fuzz-"$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/crash-"$n"- "$scratch" "fuzz/corpus/$n" 2>&1 | tail -3
done
