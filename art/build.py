#!/usr/bin/env python3
"""Remakes everything under assets/ from the sources under art/.

Runs each area's own build in order: texts (and the narrations their timings
come from), sounds, pictures, figures, and the page picker's thumbnails, shot
from the built pages by the app's headless driver (so the app is built first). Name areas to build only those:
    python3 art/build.py pictures figures

With --check nothing in the checkout changes: the areas are built in a copy of
art/ and assets/ in a scratch folder and what they made is compared with the
checkout, byte for byte, sounds by length and loudness. Prints each difference
and exits 1 when there is any:
    python3 art/build.py --check            # every area
    python3 art/build.py --check texts      # one area
--tools names what the areas need and is missing (exit 1 when anything is):
    python3 art/build.py --tools texts figures
"""
import ctypes.util
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# thumbnails last: they are shot from the pages the others made (with the app built)
AREAS = ["texts", "sounds", "pictures", "figures", "thumbnails"]
# The programs each area runs; art/README.md names their Debian packages.
PROGRAMS = {
    "texts": ["espeak-ng", "sox", "oggenc", "fc-match", "hb-shape", "dpkg"],
    "sounds": ["espeak-ng", "sox", "soxi", "oggenc", "abc2midi", "fluidsynth"],
    "pictures": ["rsvg-convert", "pngquant", "optipng"],
    "figures": ["rsvg-convert", "pngquant", "optipng"],
    "thumbnails": ["pngquant", "optipng"],
}
# The areas that make PNGs: their transparent edges are bled once they are made.
IMAGE_AREAS = {"pictures", "figures", "thumbnails"}
FONTS = [("Noto Sans", "Regular"), ("Noto Sans", "Bold"),
         ("Noto Sans Bengali", "Regular"), ("Noto Sans Bengali", "Bold")]
# Sounds are compared by what is heard: length in seconds and RMS level in dB.
SOUND_SUFFIXES = {".ogg", ".wav"}
SECONDS_TOLERANCE = 0.05
LOUDNESS_TOLERANCE_DB = 0.5


def run_areas(root, areas, env=None):
    for area in areas:
        print(f"== {area}", flush=True)
        start = time.monotonic()
        result = subprocess.run([sys.executable, str(root / "art" / area / "build.py")], cwd=root, env=env)
        if result.returncode != 0:
            sys.exit(f"art/build.py: the {area} build failed")
        if area in IMAGE_AREAS:
            # the app would do it at every load otherwise (art/bleed.py)
            result = subprocess.run([sys.executable, str(root / "art" / "bleed.py"), str(root / "assets")], cwd=root)
            if result.returncode != 0:
                sys.exit(f"art/build.py: bleeding the edges of the {area} failed")
        print(f"== {area}: {time.monotonic() - start:.0f} s", flush=True)


def missing_tools(root, areas):
    """What the areas need that is not installed, one line each."""
    missing = sorted({p for a in areas for p in PROGRAMS[a] if shutil.which(p) is None})
    if {"texts", "sounds"} & set(areas) and not ctypes.util.find_library("espeak-ng"):
        missing.append("the espeak-ng library")
    if "texts" in areas:
        sys.path.insert(0, str(root / "art" / "texts"))
        import fonts
        try:
            fonts.python_with_fonttools()
        except RuntimeError:
            missing.append("fontTools for a python3 on PATH")
        for family, style in FONTS:
            try:
                fonts.installed_font(family, style)
            except (RuntimeError, OSError, subprocess.CalledProcessError):
                missing.append(f"the font {family} {style}")
    return missing


def sound_measure(path):
    """(seconds, RMS level in dB) of a sound file, from sox's stat."""
    out = subprocess.run(["sox", str(path), "-n", "stat"], capture_output=True, text=True, check=True).stderr
    stats = dict(line.split(":", 1) for line in out.splitlines() if ":" in line)
    seconds = float(stats["Length (seconds)"])
    rms = float(stats["RMS     amplitude"])
    return seconds, 20 * math.log10(rms) if rms > 0 else -200.0


def compare(original, rebuilt, path):
    """What differs between two versions of one made file, or None."""
    if original.read_bytes() == rebuilt.read_bytes():
        return None
    if path.suffix not in SOUND_SUFFIXES:
        return "differs"
    try:
        (s0, db0), (s1, db1) = sound_measure(original), sound_measure(rebuilt)
    except (subprocess.CalledProcessError, KeyError, ValueError):
        return "differs (sox cannot measure it)"
    if abs(s0 - s1) > SECONDS_TOLERANCE or abs(db0 - db1) > LOUDNESS_TOLERANCE_DB:
        return f"sounds different: {s0:.2f} s at {db0:.1f} dB, rebuilt {s1:.2f} s at {db1:.1f} dB"
    return None


def files_under(folder):
    return {p.relative_to(folder) for p in folder.rglob("*")
            if p.is_file() and "__pycache__" not in p.parts}


def check(root, areas):
    missing = missing_tools(root, areas)
    if missing:
        sys.exit(f"art/build.py: cannot check, missing: {', '.join(missing)} (art/README.md)")
    app = Path(os.environ.get("TARIMBO_APP", root / "build" / "tarimbo-shapes"))
    if "thumbnails" in areas and not app.is_file():
        print(f"art/build.py: thumbnails not checked: no app at {app} (build it first, or set TARIMBO_APP)")
        areas = [a for a in areas if a != "thumbnails"]
        if not areas:
            return
    env = dict(os.environ, TARIMBO_APP=str(app.resolve())) if app.is_file() else None
    with tempfile.TemporaryDirectory(prefix="art-check-") as scratch:
        scratch = Path(scratch)
        # The areas read each other's output from assets/ (the thumbnails read
        # everything), so the copy starts whole. Dating every copied file to
        # 0 tells afterwards which ones the builds wrote.
        for folder in ("art", "assets"):
            shutil.copytree(root / folder, scratch / folder, ignore=shutil.ignore_patterns("__pycache__"))
        for path in files_under(scratch / "assets"):
            os.utime(scratch / "assets" / path, (0, 0))
        run_areas(scratch, areas, env)
        problems = []
        for folder in ("assets", "art"):
            before, after = files_under(root / folder), files_under(scratch / folder)
            for path in sorted(after - before):
                problems.append(f"{folder}/{path}: made by the build, missing from the checkout")
            for path in sorted(before - after):
                problems.append(f"{folder}/{path}: removed by the build")
            for path in sorted(before & after):
                what = compare(root / folder / path, scratch / folder / path, path)
                if what:
                    problems.append(f"{folder}/{path}: {what}")
        if set(areas) == set(AREAS):
            for path in sorted(files_under(scratch / "assets")):
                if (scratch / "assets" / path).stat().st_mtime == 0:
                    problems.append(f"assets/{path}: made by no area's build")
    for line in problems:
        print(line)
    if problems:
        sys.exit(f"art/build.py: {len(problems)} difference(s) between the build and the checkout")
    print(f"art/build.py: {', '.join(areas)} rebuilt the same as the checkout")


def main(argv):
    root = Path(__file__).resolve().parent.parent
    args = argv[1:]
    flags = {a for a in args if a.startswith("--")}
    if flags - {"--check", "--tools"}:
        sys.exit(f"art/build.py: unknown option {', '.join(sorted(flags - {'--check', '--tools'}))}")
    wanted = [a for a in args if a not in flags] or AREAS
    unknown = [a for a in wanted if a not in AREAS]
    if unknown:
        sys.exit(f"art/build.py: no area named {', '.join(unknown)} (areas: {', '.join(AREAS)})")
    areas = [a for a in AREAS if a in wanted]
    if "--tools" in flags:
        missing = missing_tools(root, areas)
        for line in missing:
            print(f"missing: {line}")
        sys.exit(1 if missing else 0)
    if "--check" in flags:
        check(root, areas)
    else:
        run_areas(root, areas)


if __name__ == "__main__":
    main(sys.argv)
