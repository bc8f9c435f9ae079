#!/bin/sh
# Runs a script in a real window and reports its frames and resident memory.
#
#   bench/window_run.sh SCRIPT [APP ...]
#
# Several APPs (a build before and one after a change) run at the same time on
# one display, so that what the machine does meanwhile weighs on each alike:
# their figures are paired. Without a display it starts Xvfb on :57 (Debian's
# xvfb package). Sound goes through the real mixer to SDL's dummy device. The
# window draws as the app does (SDL_RENDER_DRIVER=opengl picks OpenGL, which is
# llvmpipe without a graphics device); the window keeps vsync where the
# renderer has it (SDL_RENDER_VSYNC=0 turns it off).
#
# Each run is timed from outside the app by bench/frame_timer.c, preloaded: its
# own work per frame (between presents, less its sleeps), the time of each
# present and the gaps between them, by scene (bench/frame_report.py); then the
# app's own probe summary (TARIMBO_FRAME_TIMES), the peak resident set, and the
# resident set sampled each second (first and last ten seconds, highest of
# each minute), so growth over a long run shows.
set -eu
script=$1
shift
[ $# -gt 0 ] || set -- build/tarimbo-shapes
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "window_run.sh: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  Xvfb :57 -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:57
  sleep 1
fi
work=$(mktemp -d)
cc -O2 -shared -fPIC -o "$work/frame_timer.so" "$here/frame_timer.c" -ldl
i=0
for app in "$@"; do
  i=$((i + 1))
  mkdir "$work/data$i"
  FRAME_TIMER_OUT="$work/timer$i" LD_PRELOAD="$work/frame_timer.so" SDL_AUDIODRIVER=dummy TARIMBO_FRAME_TIMES=all \
    /usr/bin/time -v "$app" --screen 1136x640 --data-dir "$work/data$i" --script "$script" >/dev/null 2>"$work/log$i" &
  echo $! >"$work/pid$i"
done
# The resident set of each app, once a second.
while :; do
  alive=0
  for n in $(seq 1 $i); do
    pid=$(cat "$work/pid$n")
    kill -0 "$pid" 2>/dev/null || continue
    alive=1
    child=$(pgrep -P "$pid" | head -1 || true)
    [ -n "$child" ] && awk '/^VmRSS/ {print $2}' /proc/$child/status >>"$work/rss$n" 2>/dev/null || true
  done
  [ $alive = 1 ] || break
  sleep 1
done
n=0
for app in "$@"; do
  n=$((n + 1))
  wait "$(cat "$work/pid$n")" || true
  echo "== $app"
  [ -z "${KEEP_FRAMES:-}" ] || cp "$work/timer$n" "$work/log$n" "$KEEP_FRAMES/" 2>/dev/null || true
  python3 "$here/frame_report.py" "$work/timer$n" "$work/log$n"
  grep -v '^frame-times: frame ' "$work/log$n" | grep -E 'frame-times|Maximum resident' || true
  touch "$work/rss$n"
  echo "resident (MB), first ten seconds:$(head -10 "$work/rss$n" | awk '{printf " %d", $1/1024}')"
  echo "resident (MB), last ten seconds: $(tail -10 "$work/rss$n" | awk '{printf " %d", $1/1024}')"
  echo "resident (MB), highest of each minute:$(awk '{m = int((NR - 1) / 60); if ($1 > top[m]) top[m] = $1; n = m} END {for (i = 0; i <= n; i++) printf " %d", top[i] / 1024}' "$work/rss$n")"
done
rm -rf "$work"
