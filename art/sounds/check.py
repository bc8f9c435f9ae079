#!/usr/bin/env python3
"""Checks the built sounds against art/manifest/sounds.json: every file is
there and decodes, voices and effects are mono 22050 Hz, every length lies
within its min_seconds and max_seconds, no file starts or ends in silence,
and the loudness of the voice files stays within a narrow band.

Run from the repository root after the build: python3 art/sounds/check.py
"""

import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audio  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
MANIFEST = os.path.join(ROOT, "art", "manifest", "sounds.json")

THEME = "media/themeSong.ogg"
LOUDNESS_SPREAD_DB = 1.5   # the loudest and quietest voice files may differ so much
EDGE_S = 0.05              # the first and last 50 ms must not be silence:
EDGE_DB = -60.0            # some sample of them is louder than this


def _info(path):
    out = subprocess.run(["soxi", path], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    fields = {}
    for line in out.stdout.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip()
    return fields


def check(rows):
    problems = []
    loudness = {}
    for row in rows:
        rel = row["path"]
        path = os.path.join(ASSETS, rel)
        if not os.path.isfile(path):
            problems.append(f"{rel}: missing")
            continue
        info = _info(path)
        if info is None or not info.get("Sample Encoding", "").startswith("Vorbis"):
            problems.append(f"{rel}: not an Ogg Vorbis file")
            continue
        if rel != THEME and (info["Channels"] != "1" or info["Sample Rate"] != "22050"):
            problems.append(f"{rel}: {info['Channels']} channels at "
                            f"{info['Sample Rate']} Hz, expected mono 22050 Hz")
        length = audio.ogg_seconds(path)
        if length < row["min_seconds"] - 0.005:
            problems.append(f"{rel}: {length:.2f} s, shorter than "
                            f"{row['min_seconds']} s")
        if "max_seconds" in row and length > row["max_seconds"] + 0.005:
            problems.append(f"{rel}: {length:.2f} s, longer than "
                            f"{row['max_seconds']} s")
        if rel == THEME:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "x.wav")
            subprocess.run(["sox", path, "-b", "16", wav], check=True)
            sound = audio.read_wav(wav)
        n = int(EDGE_S * audio.RATE)
        for name, edge in (("starts", sound[:n]), ("ends", sound[-n:])):
            if audio.peak_db(edge) < EDGE_DB:
                problems.append(f"{rel}: {name} with silence")
        loudness[rel] = audio.loudness_db(sound)
    if loudness:
        loud = max(loudness, key=loudness.get)
        quiet = min(loudness, key=loudness.get)
        if loudness[loud] - loudness[quiet] > LOUDNESS_SPREAD_DB:
            problems.append(f"loudness differs by "
                            f"{loudness[loud] - loudness[quiet]:.1f} dB: "
                            f"{loud} {loudness[loud]:.1f}, "
                            f"{quiet} {loudness[quiet]:.1f}")
    return problems


def main():
    with open(MANIFEST, encoding="utf-8") as f:
        rows = json.load(f)
    problems = check(rows)
    for p in problems:
        print(p)
    print(f"art/sounds: {len(rows)} sounds checked, {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
