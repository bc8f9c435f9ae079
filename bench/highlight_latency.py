#!/usr/bin/env python3
"""Red word against heard word, from runs of bench/highlight_latency.sh.

    highlight_latency.py ASSETS RUN_DIR...

Each RUN_DIR holds `sound.raw` (the disk audio driver's output: 16-bit stereo
at RATE, 44100 unless AUDIO_RATE says otherwise), `trace` and `clock`
(bench/audio_clock.c). A sample's heard time is the stamp of the buffer
write holding it plus its place in that buffer. The narration is found in the
sound by its onset, refined by matching loudness envelopes against the
decoded narration file (sox); it is heard from that buffer's stamp on, and each
word at the narration's start plus the content's durations before it, as a
sound card plays at its rate (the disk driver's own pace wanders by a few
tenths of a percent, which over a page would be tens of milliseconds). A word turns red at its trace line
and shows at the next present.
"""
import array
import json
import os
import subprocess
import sys

RATE = int(os.environ.get("AUDIO_RATE", "44100"))
NARRATION = "media/page1voice.ogg"
TIMES = "firstPageTime"


def read_clock(path):
    writes, trace, presents = [], [], []
    for line in open(path, encoding="utf-8", errors="replace"):
        kind, rest = line[0], line[2:].rstrip("\n")
        if kind == "a":
            ns, size = rest.split()
            writes.append((int(ns), int(size)))
        elif kind == "t":
            ns, js = rest.split(" ", 1)
            try:
                trace.append((int(ns), json.loads(js)))
            except ValueError:
                pass
        elif kind == "p":
            presents.append(int(rest))
    return writes, trace, presents


def mono(raw):
    s = array.array("h")
    s.frombytes(raw[: len(raw) // 4 * 4])
    return [abs(s[i]) + abs(s[i + 1]) for i in range(0, len(s), 2)]


def envelope(x, start, ms, bin_len):
    return [sum(x[start + b * bin_len:start + (b + 1) * bin_len]) for b in range(ms)]


def onset(x, start, threshold):
    for i in range(max(0, start), len(x)):
        if x[i] > threshold:
            return i
    return None


def narration_start(sound, voice, search_from):
    """Sample of the sound where the narration file's first sample is heard."""
    threshold = 0.02 * max(voice)
    v0 = onset(voice, 0, threshold)
    s0 = onset(sound, search_from, threshold)
    if v0 is None or s0 is None:
        sys.exit("highlight_latency.py: no narration found in the sound")
    # Envelopes of 1 ms over the first two seconds of speech, matched within
    # 30 ms of the onsets' guess (the mixer's gain does not matter).
    bin_len = RATE // 1000
    ref = envelope(voice, v0, 2000, bin_len)
    best, best_lag = None, 0
    for lag in range(-30 * bin_len, 30 * bin_len + 1, 4):
        got = envelope(sound, s0 + lag, 2000, bin_len) if s0 + lag >= 0 else None
        if not got:
            continue
        num = sum(a * b for a, b in zip(ref, got))
        den = (sum(a * a for a in ref) * sum(b * b for b in got)) ** 0.5 or 1
        if best is None or num / den > best:
            best, best_lag = num / den, lag
    return s0 + best_lag - v0, best


def heard_ns(writes, sample):
    byte = sample * 4
    at = 0
    for ns, size in writes:
        if byte < at + size:
            return ns + (byte - at) / 4 / RATE * 1e9
        at += size
    return None


def percentile(xs, q):
    xs = sorted(xs)
    return xs[min(len(xs) - 1, int(q * (len(xs) - 1) + 0.5))]


def first_after(presents, ns):
    for p in presents:
        if p >= ns:
            return p
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    assets = sys.argv[1]
    content = json.load(open(os.path.join(assets, "data/content.json"), encoding="utf-8"))
    starts, at = [], 0.0
    for d in content[TIMES]:
        starts.append(at)
        at += d
    voice = mono(subprocess.run(
        ["sox", os.path.join(assets, NARRATION), "-t", "raw", "-e", "signed", "-b", "16",
         "-c", "2", "-r", str(RATE), "-"], check=True, capture_output=True).stdout)
    red, shown, pickup = [], [], []
    for run in sys.argv[2:]:
        writes, trace, presents = read_clock(os.path.join(run, "clock"))
        sound = mono(open(os.path.join(run, "sound.raw"), "rb").read())
        play = next(ns for ns, e in trace
                    if e.get("ev") == "audio" and e.get("op") == "play" and e.get("file") == NARRATION)
        # The first sample written after the play call.
        at, first = 0, None
        for ns, size in writes:
            if ns >= play:
                first = at // 4
                break
            at += size
        start, match = narration_start(sound, voice, first)
        begun = heard_ns(writes, start)
        pickup.append((begun - play) / 1e6)
        lit = {}
        for ns, e in trace:
            if e.get("ev") == "highlight" and e.get("color") == "red" and ns > play:
                lit.setdefault(e["index"], ns)
        for k, s in enumerate(starts, 1):
            if k not in lit:
                continue
            heard = begun + s * 1e9
            red.append((lit[k] - heard) / 1e6)
            p = first_after(presents, lit[k])
            if p is not None:
                shown.append((p - heard) / 1e6)
        pace = sum(size for _, size in writes[:-1]) / 4 / RATE / ((writes[-1][0] - writes[0][0]) / 1e9)
        print(f"{os.path.basename(run)}: narration heard {pickup[-1]:.1f} ms after its play "
              f"(envelope match {match:.3f}), {len(lit)} words lit, sound written at "
              f"{pace:.4f}x real time; red late by word, ms: "
              + " ".join(f"{x:.0f}" for x in red[len(red) - len(lit):]))
    print(f"words measured: {len(red)} over {len(sys.argv) - 2} runs; "
          f"play to heard: {min(pickup):.1f} to {max(pickup):.1f} ms")
    print("offset of the red word from the heard word, ms (positive: red late)")
    print("| when | median | p90 of |offset| | max |offset| | range |")
    print("|---|---|---|---|---|")
    for name, xs in (("turned red (trace)", red), ("shown (next present)", shown)):
        if not xs:
            continue
        mag = [abs(x) for x in xs]
        print(f"| {name} | {percentile(xs, 0.5):.1f} | {percentile(mag, 0.9):.1f} | "
              f"{max(mag):.1f} | {min(xs):.1f} to {max(xs):.1f} |")


main()
