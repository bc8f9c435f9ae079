#!/usr/bin/env python3
"""Checks that the five voices are told apart and stay clear: each voice's
median pitch (over the loud, voiced frames of all its lines) lies at least
15 % from every other's, the king's and the shopkeeper's at least 30 %, and
most of each voice's loud frames are periodic (a clear, not a rough or
blurred, voice).

    python3 art/sounds/voices_check.py [--lines N]

Reads the built files named in script.py for each voice (the lines spoken by
one voice only) and the page narrations. Needs numpy and sox.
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
APART = 0.15            # every two voices' medians at least this far apart
KING_SHOPKEEPER = 0.30  # and these two further
PERIODIC = 0.6          # share of loud frames that must be periodic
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
        if ac[lag] > 0.5:
            pitches.append(rate / lag)
    return pitches, int(loud.sum())


def measure(files):
    pitches, loud = [], 0
    for rel in files:
        p, n = pitch_frames(_samples(rel))
        pitches += p
        loud += n
    return (float(np.median(pitches)) if pitches else 0.0), (len(pitches) / loud if loud else 0.0)


def voice_files(lines_per_voice):
    files = {v: [] for v in VOICES}
    for entry in SOUNDS:
        voices = {p["who"] for p in entry["parts"] if "who" in p}
        if len(voices) == 1 and (v := voices.pop()) in files and len(files[v]) < lines_per_voice:
            files[v].append(entry["path"])
    files["narrator"] += [f"media/page{n}voice.ogg" for n in (1, 2)]
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lines", type=int, default=6, help="lines measured per voice")
    args = ap.parse_args()
    results = {v: measure(f) for v, f in voice_files(args.lines).items()}
    problems = []
    for v, (median, share) in results.items():
        print(f"{v:11s} median {median:6.1f} Hz, periodic in {share:4.0%} of loud frames")
        if share < PERIODIC:
            problems.append(f"{v}: periodic in only {share:.0%} of its loud frames")
    names = list(results)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            ma, mb = results[a][0], results[b][0]
            apart = abs(ma - mb) / min(ma, mb)
            need = KING_SHOPKEEPER if {a, b} == {"king", "shopkeeper"} else APART
            if apart < need:
                problems.append(f"{a} and {b}: medians {ma:.0f} and {mb:.0f} Hz, {apart:.0%} apart")
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
