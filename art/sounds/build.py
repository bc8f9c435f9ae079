#!/usr/bin/env python3
"""Builds every sound of the app but the page narrations:

- the voices and effects of script.py, spoken by espeak-ng (cast.py, and
  art/pronunciation.tsv, the list the narration reads through too), mixed with the sox effects of effects.py, trimmed of
  silence, evened out to one loudness and encoded as mono 22050 Hz Ogg Vorbis;
- the theme song of the main menu, theme.abc, through abc2midi and
  fluidsynth with the General MIDI sound font, as stereo Ogg Vorbis;

and writes art/manifest/sounds.json and art/sounds/SOUNDS.md (the table of
every sound with its words and length).

Run from the repository root: python3 art/sounds/build.py
(then python3 art/sounds/check.py checks the files it wrote).
"""

import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.dirname(HERE))  # pronounce.py, shared with the narration

import audio  # noqa: E402
import cast  # noqa: E402
import effects  # noqa: E402
import espeak  # noqa: E402
import pronounce  # noqa: E402
import script  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
MANIFEST = os.path.join(ROOT, "art", "manifest", "sounds.json")
TABLE = os.path.join(HERE, "SOUNDS.md")

# Loudness of every voice and effect file: the level at which the page
# narrations come out (their peaks at -3 dBFS), so that a touch on a
# character after a reading sounds as loud as the reading.
TARGET_DB = -19.0
CEILING_DB = -1.0
VOICE_QUALITY = 3  # oggenc -q: about 45 kbit/s for mono 22050 Hz speech

THEME_PATH = "media/themeSong.ogg"
THEME_SECONDS = 46.0     # the menu starts it again 48 s after each start
THEME_FADE_OUT = 1.6
THEME_QUALITY = 4        # about 128 kbit/s stereo
# The General MIDI sound font of the fluid-soundfont-gm package, where that
# package installs it; SOUND_FONT in the environment points elsewhere.
SOUND_FONT = os.environ.get("SOUND_FONT", "/usr/share/sounds/sf2/FluidR3_GM.sf2")
MIN_SECONDS = 0.3


def _serial(path):
    """A fixed Ogg stream serial number per file (oggenc draws a random one)."""
    return int(hashlib.sha1(path.encode()).hexdigest()[:7], 16)


# ------------------------------------------------------------ voices

def _voice_part(part):
    voice = cast.VOICES[part["who"]]
    samples = audio.from_int16(espeak.speak(pronounce.spoken(part["say"]), voice))
    samples = audio.sox_process(samples, voice["sox"])
    samples = audio.trim(samples)
    if not samples:
        raise RuntimeError(f"espeak-ng said nothing for {part['say']!r}")
    return audio.even_loudness(samples, TARGET_DB, CEILING_DB)


def _fx_part(part):
    samples = audio.trim(effects.make(part["fx"]))
    return audio.even_loudness(samples, TARGET_DB + part["level"], CEILING_DB)


def _arrange(entry):
    """Places the parts of a sound: (start seconds, samples) pairs."""
    placed = []
    cursor = 0.0
    voice_end = 0.0
    for part in entry["parts"]:
        samples = _voice_part(part) if "say" in part else _fx_part(part)
        if part["at"] is not None:
            start = part["at"]
            if "say" in part and start < voice_end - 1e-6:
                raise RuntimeError(
                    f"{entry['path']}: {part['say']!r} is due at {start:.2f} s "
                    f"but the words before it last until {voice_end:.2f} s")
        else:
            start = max(0.0, cursor + part["gap"])
        end = start + audio.seconds(samples)
        if "say" in part:
            voice_end = end
        cursor = end
        placed.append((start, samples))
    return placed


def build_sound(entry, out_dir):
    """Makes one sound file; returns its length in seconds."""
    sound = audio.even_loudness(audio.mix(_arrange(entry)), TARGET_DB, CEILING_DB)
    sound = audio.fade_edges(audio.trim(sound))
    length = audio.seconds(sound)
    low = max(MIN_SECONDS, entry["min"])
    if length < low or (entry["max"] is not None and length > entry["max"]):
        raise RuntimeError(
            f"{entry['path']}: {length:.2f} s, outside "
            f"[{low}, {entry['max']}] s ({entry['why']})")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        audio.write_wav(wav, sound)
        audio.encode_ogg(wav, os.path.join(out_dir, entry["path"]),
                         VOICE_QUALITY, _serial(entry["path"]))
    return length


# ------------------------------------------------------------ theme

def build_theme(out_dir):
    """Renders theme.abc; returns its length in seconds."""
    with tempfile.TemporaryDirectory() as tmp:
        midi = os.path.join(tmp, "theme.mid")
        raw = os.path.join(tmp, "raw.wav")
        final = os.path.join(tmp, "theme.wav")
        subprocess.run(["abc2midi", os.path.join(HERE, "theme.abc"), "-o", midi],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["fluidsynth", "-ni", "-q", "-F", raw, "-r", "44100",
                        "-g", "0.5", "-T", "wav", "-O", "s16", SOUND_FONT, midi],
                       check=True, stdout=subprocess.DEVNULL)
        # Start on the first note, end with the last chord faded to nothing,
        # peaks just under full scale: the menu plays it at a fifth of full
        # volume under the title voice.
        audio.sox([raw, "-b", "16", final,
                   "silence", "1", "0.01", "-60d",
                   "trim", "0", str(THEME_SECONDS),
                   "fade", "t", "0.02", str(THEME_SECONDS), str(THEME_FADE_OUT),
                   "norm", "-1"])
        out = os.path.join(out_dir, THEME_PATH)
        audio.encode_ogg(final, out, THEME_QUALITY, _serial(THEME_PATH))
    return audio.ogg_seconds(out)


# ------------------------------------------------------------ outputs

def _words(entry):
    return " ".join(p["say"] for p in entry["parts"] if "say" in p)


def _voices(entry):
    names = []
    for p in entry["parts"]:
        key = p.get("who") or p.get("fx")
        if key not in names:
            names.append(key)
    return ", ".join(names)


def write_manifest():
    rows = [{"path": THEME_PATH, "min_seconds": 40.0, "max_seconds": 47.5}]
    for entry in script.SOUNDS:
        row = {"path": entry["path"],
               "min_seconds": max(MIN_SECONDS, entry["min"])}
        if entry["max"] is not None:
            row["max_seconds"] = entry["max"]
        rows.append(row)
    os.makedirs(os.path.dirname(MANIFEST), exist_ok=True)
    with open(MANIFEST, "w", encoding="utf-8") as f:
        json.dump(rows, f, ensure_ascii=False, indent=1)
        f.write("\n")


def write_table(lengths):
    lines = [
        "# The sounds of the app",
        "",
        "Made by `python3 art/sounds/build.py` (do not edit: the words live in",
        "script.py, the voices in cast.py, the effects in effects.py, the",
        "theme in theme.abc). The page narrations are made by art/texts.",
        "",
        "| file | when it plays | voice / effects | words | English | "
        "seconds | timing |",
        "|---|---|---|---|---|---|---|",
        f"| {THEME_PATH} | main menu, restarted every 48 s | theme.abc: "
        "marimba, nylon guitar, bass, flute, glockenspiel, light percussion "
        f"| | | {lengths[THEME_PATH]:.2f} | ends before the 48 s restart |",
    ]
    for e in script.SOUNDS:
        limits = []
        if e["min"] > MIN_SECONDS:
            limits.append(f"at least {e['min']} s")
        if e["max"] is not None:
            limits.append(f"at most {e['max']} s")
        timing = (", ".join(limits) + ": " + e["why"]) if limits else ""
        lines.append(
            f"| {e['path']} | {e['when']} | {_voices(e)} | {_words(e)} | "
            f"{e['gloss']} | {lengths[e['path']]:.2f} | {timing} |")
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    for tool in ("sox", "oggenc", "soxi", "abc2midi", "fluidsynth"):
        if shutil.which(tool) is None:
            sys.exit(f"art/sounds: {tool} is missing")
    if not os.path.isfile(SOUND_FONT):
        sys.exit(f"art/sounds: no sound font at {SOUND_FONT}")
    paths = [e["path"] for e in script.SOUNDS]
    if len(set(paths)) != len(paths):
        sys.exit("art/sounds: two sounds share one file name")

    lengths = {}
    workers = min(8, os.cpu_count() or 2)
    with concurrent.futures.ProcessPoolExecutor(workers) as pool:
        theme = pool.submit(build_theme, ASSETS)
        jobs = {pool.submit(build_sound, e, ASSETS): e["path"]
                for e in script.SOUNDS}
        failures = []
        for job in concurrent.futures.as_completed(jobs):
            try:
                lengths[jobs[job]] = job.result()
            except RuntimeError as err:
                failures.append(str(err))
        lengths[THEME_PATH] = theme.result()
    if failures:
        sys.exit("art/sounds:\n  " + "\n  ".join(sorted(failures)))
    if not 40.0 <= lengths[THEME_PATH] <= 47.5:
        sys.exit(f"art/sounds: the theme lasts {lengths[THEME_PATH]:.1f} s")

    write_manifest()
    write_table(lengths)
    print(f"art/sounds: {len(lengths)} sounds written")


if __name__ == "__main__":
    main()
