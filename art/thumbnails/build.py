#!/usr/bin/env python3
"""The page picker's thumbnails, img/menupages/p1.png ... p6.png, made from the
pages themselves, so that they always show the same room, cast and food as
the book.

    python3 art/thumbnails/build.py [--app PATH]

Runs the app's headless driver on a 600 x 400 screen (the 480 x 320 content
area at 1.25, which is the thumbnails' stored size) through the six story
pages and shoots each one once its pictures and figures are in, with the text
strip and the buttons hidden (the driver's `hide`). The app must be built
first (README.md); its path is build/tarimbo-shapes unless --app or
TARIMBO_APP says otherwise. The run is on a fixed clock (the wall clocks show
10:00), so the thumbnails come out the same every time. Needs pngquant and
optipng like the pictures.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
sys.path.insert(0, str(ROOT / "art" / "pictures"))
from build import optimise_png, png_size  # noqa: E402

SCREEN = (600, 400)
PAGES = ["firstPage1", "secondPage1", "thirdPage1", "fourthPage1", "fifthPage1", "sixthPage1"]
# What the page lays over its picture: the text strip and the page's buttons.
CONTROLS = ["storyScrollView", "homeBtn", "nextBtn", "pageBtn", "playStoryBtn"]
SETTLE_MS = 2500      # from the page's arrival: pictures and figures faded in
READING_MS = 40000    # long enough for any page's reading, after which a swipe turns it


def tour():
    lines = ["wait 1000", "tap 370 190", "wait 700"]
    for n in range(1, 7):
        lines.append(f"wait {SETTLE_MS}")
        lines += [f"hide {name}" for name in CONTROLS]
        lines += [f"shot p{n}", f"dump p{n}"]
        if n < 6:
            lines += [f"wait {READING_MS}", "drag 400 200 50 200 300", "wait 300"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--app", default=os.environ.get("TARIMBO_APP", str(ROOT / "build" / "tarimbo-shapes")))
    args = ap.parse_args()
    if not Path(args.app).is_file():
        sys.exit(f"thumbnails: no app at {args.app}: build it first (README.md), or name it with --app")
    optimise = bool(shutil.which("pngquant") and shutil.which("optipng"))
    if not optimise:
        print("thumbnails: pngquant or optipng missing, PNGs are not optimised", file=sys.stderr)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        (tmp / "tour.txt").write_text(tour())
        subprocess.run([args.app, "--headless", "--screen", f"{SCREEN[0]}x{SCREEN[1]}",
                        "--local-time", "10:00:00", "--assets", str(ASSETS), "--data-dir", str(tmp / "data"),
                        "--script", str(tmp / "tour.txt"), "--shots", str(tmp)], check=True)
        for n, scene in enumerate(PAGES, 1):
            shown = json.loads((tmp / f"p{n}.json").read_text())["scene"]
            if shown != scene:
                sys.exit(f"thumbnails: the tour reached {shown} where {scene} was due")
            shot = tmp / f"p{n}.png"
            if png_size(shot) != SCREEN:
                sys.exit(f"thumbnails: {shot.name} is {png_size(shot)}, not {SCREEN}")
            if optimise:
                optimise_png(shot)
            out = ASSETS / "img" / "menupages" / f"p{n}.png"
            out.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(shot, out)
    print("thumbnails: 6 pages shot")


if __name__ == "__main__":
    main()
