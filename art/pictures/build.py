#!/usr/bin/env python3
"""Remake every still picture of the app.

    python3 art/pictures/build.py [--only TEXT] [--render-only] [--fast]

1. The Python drawings (gen/) write one SVG per picture into art/pictures/svg/,
   mirroring the asset path (an artist may open and improve them in Inkscape;
   with --render-only the SVGs are rendered as they are, so hand edits stay).
2. rsvg-convert renders each SVG at its stored pixel size into assets/, and
   at twice that size as "@2x" where the picture has one.
3. pngquant and optipng shrink the PNGs (skipped with --fast).
4. The manifest art/manifest/pictures.json lists every file with its size.
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
ASSETS = ROOT / "assets"
SVG_DIR = HERE / "svg"
MANIFEST = ROOT / "art" / "manifest" / "pictures.json"

sys.path.insert(0, str(HERE))
from catalogue import PICTURES  # noqa: E402
from lib.svg import reset_ids  # noqa: E402


def png_size(file):
    with open(file, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{file} is not a PNG")
    return struct.unpack(">II", head[16:24])


def x2_name(rel):
    base, ext = os.path.splitext(rel)
    return base + "@2x" + ext


def svg_path(pic):
    return SVG_DIR / (os.path.splitext(pic.path)[0] + ".svg")


def optimise_png(png):
    """Shrinks a PNG in place: palette PNGs look the same for flat art and are
    a fraction of the size."""
    q = subprocess.run(["pngquant", "--force", "--skip-if-larger",
                        "--quality", "75-98", "--speed", "1", "--strip",
                        "--output", str(png), str(png)])
    if q.returncode not in (0, 98, 99):
        raise RuntimeError(f"pngquant failed on {png}")
    subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", str(png)],
                   check=True)


def render(svg, out, w, h, optimise):
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(out.stem + ".tmp.png")
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png",
                    "-o", str(tmp), str(svg)], check=True)
    if optimise:
        optimise_png(tmp)
    tmp.replace(out)
    got = png_size(out)
    if got != (w, h):
        raise RuntimeError(f"{out}: made {got}, wanted {(w, h)}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", help="only pictures whose path contains TEXT")
    ap.add_argument("--render-only", action="store_true",
                    help="render the SVGs in art/pictures/svg as they are")
    ap.add_argument("--fast", action="store_true", help="skip pngquant/optipng")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    args = ap.parse_args()

    optimise = not args.fast
    if optimise and not (shutil.which("pngquant") and shutil.which("optipng")):
        # the pictures stay correct, only larger; the committed ones are optimised
        print("pictures: pngquant or optipng missing, PNGs are not optimised",
              file=sys.stderr)
        optimise = False
    if not shutil.which("rsvg-convert"):
        sys.exit("pictures: rsvg-convert is needed to render the SVGs")

    # (pictures without a drawing are made by another step: listed, not drawn)
    chosen = [p for p in PICTURES if p.make and (not args.only or args.only in p.path)]
    if not args.render_only:
        for pic in chosen:
            f = svg_path(pic)
            f.parent.mkdir(parents=True, exist_ok=True)
            reset_ids()
            f.write_text(pic.make(), encoding="utf-8")

    jobs = []
    for pic in chosen:
        w, h = pic.size
        jobs.append((svg_path(pic), ASSETS / pic.path, w, h))
        if pic.x2:
            jobs.append((svg_path(pic), ASSETS / x2_name(pic.path), 2 * w, 2 * h))
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for fut in [pool.submit(render, s, o, w, h, optimise) for s, o, w, h in jobs]:
            fut.result()

    entries = []
    for pic in PICTURES:
        e = {"path": pic.path, "size": list(pic.size)}
        if pic.x2:
            e["x2"] = True
        entries.append(e)
    MANIFEST.parent.mkdir(parents=True, exist_ok=True)
    MANIFEST.write_text(json.dumps(entries, indent=1) + "\n", encoding="utf-8")
    print(f"pictures: {len(jobs)} files rendered, {len(entries)} in the manifest")


if __name__ == "__main__":
    main()
