#!/usr/bin/env python3
"""Checks that the five voices are told apart and stay clear: each voice's
median pitch (over the loud, voiced frames of its lines) lies at least 4
semitones from every other's, each voice moves its pitch as speech does
(the 90th percentile at least 1.3 times the 10th: no monotone), and most
of each voice's loud frames are periodic (a clear, not a creaky or blurred,
voice).

    python3 art/sounds/voices_check.py [--lines N]

Reads the built files named in script.py for each voice (the lines spoken by
one voice only, with no effect mixed in) and the page narrations. Needs numpy and sox.
"""

import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")

import audio  # noqa: E402
from script import SOUNDS  # noqa: E402

VOICES = ["king", "queen", "dumpo", "shopkeeper", "narrator"]
APART_SEMITONES = 4.0   # every two voices' medians at least this far apart
RANGE = 1.3             # 90th over 10th percentile of a voice's pitch
PERIODIC = 0.8          # share of loud frames that must be periodic
FRAME, HOP = 0.040, 0.010
LOW_HZ, HIGH_HZ = 60, 500


def _samples(rel):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "x.wav")
        subprocess.run(["sox", os.path.join(ASSETS, rel), "-b", "16", wav], check=True)
        return np.asarray(audio.read_wav(wav), dtype=float)


def pitch_frames(x, rate=audio.RATE):
    """(pitches of the periodic loud frames, number of loud frames)."""
    n, hop = int(FRAME * rate), int(HOP * rate)
    frames = [x[i:i + n] for i in range(0, len(x) - n, hop)]
    if not frames:
        return [], 0
    rms = np.array([np.sqrt(np.mean(f * f)) for f in frames])
    loud = rms > rms.max() * 10 ** (-20 / 20)
    lo, hi = int(rate / HIGH_HZ), int(rate / LOW_HZ)
    pitches = []
    for f, is_loud in zip(frames, loud):
        if not is_loud:
            continue
        f = f - f.mean()
        spec = np.fft.rfft(f, 2 * n)
        ac = np.fft.irfft(spec * np.conj(spec))[:n]
        if ac[0] <= 0:
            continue
        # normalise by the overlap so long lags are not penalised
        ac = ac / ac[0] * n / (n - np.arange(n))
        lag = lo + int(np.argmax(ac[lo:hi]))
        # A lag of two or three periods can score a hair above one period;
        # take the shortest lag that is nearly as periodic (no octave errors).
        for d in (3, 2):
            near = int(round(lag / d))
            if near - 2 >= lo:
                j = near - 2 + int(np.argmax(ac[near - 2:near + 3]))
                if ac[j] > 0.9 * ac[lag]:
                    lag = j
                    break
        if ac[lag] > 0.5:
            pitches.append(rate / lag)
    return pitches, int(loud.sum())


def measure(files):
    """(median Hz, 10th and 90th percentile Hz, periodic share of loud frames)."""
    pitches, loud = [], 0
    for rel in files:
        p, n = pitch_frames(_samples(rel))
        pitches += p
        loud += n
    if not pitches:
        return 0.0, 0.0, 0.0, 0.0
    p10, median, p90 = (float(v) for v in np.percentile(pitches, [10, 50, 90]))
    return median, p10, p90, len(pitches) / loud


def voice_files(lines_per_voice):
    """Per voice, the files that hold its voice alone: one speaker and no
    effect (a chime or a munch would be measured as that voice's pitch)."""
    files = {v: [] for v in VOICES}
    for entry in SOUNDS:
        voices = {p["who"] for p in entry["parts"] if "who" in p}
        has_fx = any("fx" in p for p in entry["parts"])
        if len(voices) == 1 and not has_fx and (v := voices.pop()) in files and len(files[v]) < lines_per_voice:
            files[v].append(entry["path"])
    files["narrator"] += [f"media/page{n}voice.ogg" for n in (1, 2)]
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lines", type=int, default=12, help="lines measured per voice")
    args = ap.parse_args()
    results = {v: measure(f) for v, f in voice_files(args.lines).items()}
    problems = []
    for v, (median, p10, p90, share) in results.items():
        spread = p90 / p10 if p10 else 0.0
        print(f"{v:11s} median {median:6.1f} Hz, range {spread:4.2f} ({p10:.0f}-{p90:.0f} Hz), "
              f"periodic in {share:4.0%} of loud frames")
        if share < PERIODIC:
            problems.append(f"{v}: periodic in only {share:.0%} of its loud frames")
        if spread < RANGE:
            problems.append(f"{v}: pitch range only {spread:.2f} (nearly a monotone)")
    names = sorted(results, key=lambda v: results[v][0])
    for a, b in zip(names, names[1:]):
        ma, mb = results[a][0], results[b][0]
        apart = 12 * np.log2(mb / ma) if ma else 0.0
        print(f"{a} -> {b}: {apart:.1f} semitones")
        if apart < APART_SEMITONES:
            problems.append(f"{a} and {b}: medians {ma:.0f} and {mb:.0f} Hz, {apart:.1f} semitones apart")
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
