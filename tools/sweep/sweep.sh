#!/usr/bin/env bash
# The broken-asset sweep: each asset in turn removed, cut to half its length and
# replaced by random bytes of the same length, and each time the tour (tour.txt)
# run headless with the invariants checked. Anything but a clean exit (a crash, a
# sanitizer report, a broken invariant) is a failure; warnings are what it should give.
#   bash tools/sweep/sweep.sh                       # every asset: a long run
#   bash tools/sweep/sweep.sh img/home-icon.png ... # these assets only
# APP=build-asan/tarimbo-shapes runs it under the sanitizers.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
app=${APP:-$root/build/tarimbo-shapes}
assets=${ASSETS:-$root/assets}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarimbo-sweep.XXXXXX")
trap 'rm -rf "$work"' EXIT

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  while IFS= read -r f; do files+=("${f#$assets/}"); done < <(find "$assets" -type f | sort)
fi

failures=0 runs=0
for f in "${files[@]}"; do
  [ -f "$assets/$f" ] || { echo "sweep: no asset $f"; failures=$((failures + 1)); continue; }
  for how in remove half random; do
    tree=$work/assets
    rm -rf "$tree" "$work/data"
    cp -as "$assets" "$tree"  # a tree of links: only the broken file is a real one
    rm "$tree/$f"
    size=$(stat -c %s "$assets/$f")
    case $how in
      half) head -c $((size / 2)) "$assets/$f" > "$tree/$f" ;;
      random) python3 -c "import random,sys; random.seed(sys.argv[1]); sys.stdout.buffer.write(bytes(random.getrandbits(8) for _ in range(int(sys.argv[2]))))" "$f" "$size" > "$tree/$f" ;;
    esac
    out=$("$app" --headless --check-invariants --local-time 16:00:00 --script "$here/tour.txt" \
      --trace "$work/trace.jsonl" --shots "$work" --data-dir "$work/data" --assets "$tree" 2>&1)
    status=$?
    runs=$((runs + 1))
    if [ $status -ne 0 ] || grep -q -e AddressSanitizer -e LeakSanitizer -e 'runtime error:' <<<"$out"; then
      failures=$((failures + 1))
      echo "sweep: FAILED with $f $how (exit $status)"
      grep -e invariant -e Sanitizer -e 'runtime error' <<<"$out" | head -5
    fi
  done
done
echo "sweep: $runs runs, $failures failing"
[ $failures -eq 0 ]
