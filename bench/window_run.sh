#!/bin/sh
# Runs a script in a real window and reports its resident memory and frame times.
#
#   bench/window_run.sh SCRIPT [APP]
#
# Without a display it starts Xvfb on :57 (Debian's xvfb package). Sound goes
# through the real mixer to SDL's dummy device. The window keeps vsync, as the
# app runs, so the gaps are what the screen shows; each draw time then includes
# the wait for the refresh. SDL_RENDER_VSYNC=0 shows what the frames cost
# instead (the gaps then follow the app's own pacing: a frame's work lands
# after the previous frame's rest, so they run a few milliseconds long). Prints the frame-time probe's summary, the peak resident
# set, and the resident set sampled each second (first and last ten seconds,
# highest of each minute),
# so growth over a long run shows.
set -eu
script=$1
app=${2:-build/tarimbo-shapes}
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "window_run.sh: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  Xvfb :57 -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:57
  sleep 1
fi
data=$(mktemp -d)
log=$(mktemp)
SDL_AUDIODRIVER=dummy TARIMBO_FRAME_TIMES=1 /usr/bin/time -v "$app" --screen 1136x640 --data-dir "$data" \
  --script "$script" >/dev/null 2>"$log" &
pid=$!
samples=""
while kill -0 $pid 2>/dev/null; do
  child=$(pgrep -P $pid | head -1 || true)
  if [ -n "$child" ]; then
    rss=$(awk '/^VmRSS/ {print $2}' /proc/$child/status 2>/dev/null || true)
    [ -n "$rss" ] && samples="$samples $rss"
  fi
  sleep 1
done
wait $pid || true
grep -v '^frame-times: frame ' "$log" | grep -E 'frame-times|Maximum resident' || true
echo "resident (MB), first ten seconds:$(echo $samples | tr ' ' '\n' | head -10 | awk '{printf " %d", $1/1024}')"
echo "resident (MB), last ten seconds: $(echo $samples | tr ' ' '\n' | tail -10 | awk '{printf " %d", $1/1024}')"
echo "resident (MB), highest of each minute:$(echo $samples | tr ' ' '\n' | awk '{m = int((NR - 1) / 60); if ($1 > top[m]) top[m] = $1; n = m} END {for (i = 0; i <= n; i++) printf " %d", top[i] / 1024}')"
echo "frames over 20 ms after the first: $(grep -c '^frame-times: frame ' "$log" || true)"
rm -rf "$data" "$log"
