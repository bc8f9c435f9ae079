#!/bin/sh
# Measures when each word of page 1 turns red against when it is heard.
#
#   bench/highlight_latency.sh [APP] [RUNS]
#
# Runs the window app (in Xvfb when there is no display) on page 1 with its
# sound going to SDL's disk audio driver, which writes each mixed buffer to a
# file when a sound card would be handed it, at the card's pace. The preloaded
# bench/audio_clock.c stamps every buffer written, every trace line and every
# present on one clock; bench/highlight_latency.py finds the narration in the
# written sound and reports, per word, the red word's offset from the heard
# word (positive: red late). Each run is made twice: with the app's latency
# shift, and with it set to 0 (TARIMBO_OUTPUT_LATENCY_MS=0).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-build/tarimbo-shapes}
runs=${2:-3}
work=$(mktemp -d)
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "highlight_latency.sh: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  # Xvfb picks a free display and writes its number.
  Xvfb -displayfd 1 -screen 0 1280x800x24 >"$work/display" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
  while [ ! -s "$work/display" ]; do sleep 0.1; done
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
else
  trap 'rm -rf "$work"' EXIT
fi
cc -O2 -shared -fPIC -o "$work/audio_clock.so" "$here/audio_clock.c" -ldl -lpthread
assets=$(dirname "$here")/assets
for shift in app 0; do
  logs=""
  for r in $(seq 1 "$runs"); do
    d="$work/$shift-$r"
    mkdir -p "$d/data"
    if [ "$shift" = app ]; then unset TARIMBO_OUTPUT_LATENCY_MS; else export TARIMBO_OUTPUT_LATENCY_MS=$shift; fi
    AUDIO_CLOCK_OUT="$d/clock" AUDIO_CLOCK_SOUND="$d/sound.raw" AUDIO_CLOCK_TRACE="$d/trace" \
      LD_PRELOAD="$work/audio_clock.so" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$d/sound.raw" \
      "$app" --screen 1136x640 --data-dir "$d/data" --trace "$d/trace" \
      --script "$here/page1_reading.script" >/dev/null 2>"$d/log" || { cat "$d/log" >&2; exit 1; }
    logs="$logs $d"
  done
  unset TARIMBO_OUTPUT_LATENCY_MS
  echo "== shift: $shift"
  # shellcheck disable=SC2086
  python3 "$here/highlight_latency.py" "$assets" $logs
done
