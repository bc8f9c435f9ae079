#!/usr/bin/env python3
"""Builds every skeleton figure of the app.

    python3 art/figures/build.py [--only FILE ...] [--threads N]

Writes, under assets/: each skeleton file (Spine 4.2 JSON) at the top of the
folder and its part images in the figure's image folder (one PNG per
attachment, named after it); under art/figures/svg/ the SVG source of every
part image; art/figures/PLACEMENT.md (where each figure stands, worked out);
and assets/data/figures.json (the figure data the app reads: each figure's
files, scale, anchor and offset, and the animations it plays); and the stills posed from the figures
(title_stills.py: the main menu's king and queen). Then checks what it wrote (check.py) and
stops with an error when a check fails.

Needs rsvg-convert and pngquant (optipng is used when installed).
"""

import argparse
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from figlib.export import export_all, figure_data, render  # noqa: E402
from figlib.figures import ALSO, FIGURES, NOTES  # noqa: E402
from figlib import placement  # noqa: E402
import check  # noqa: E402
import title_stills  # noqa: E402

ROOT = HERE.parents[1]
ASSETS = ROOT / "assets"
DATA = ASSETS / "data" / "figures.json"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", nargs="*", help="skeleton files to build (default: all)")
    ap.add_argument("--threads", type=int, default=4)
    args = ap.parse_args()

    figures = FIGURES
    if args.only:
        wanted = set(args.only)
        folders = {f.folder for f in FIGURES if f.file in wanted}
        figures = [f for f in FIGURES if f.folder in folders]
    written, jobs = export_all(figures, ASSETS, HERE / "svg")
    render(jobs, args.threads)

    if not args.only:
        DATA.parent.mkdir(parents=True, exist_ok=True)
        DATA.write_text(figure_data(FIGURES, ALSO))
        (HERE / "PLACEMENT.md").write_text(placement.report(written, NOTES, ALSO))
    # the title's king and queen, and the king's portrait, posed from the figures
    stills = title_stills.make_all(ASSETS, HERE / "svg" / "stills")
    problems = check.check_table() + check.check_all(ASSETS, [(f.file, f.folder) for f, _, _ in written])
    for p in problems:
        print("figures:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"figures: {len(written)} skeleton files, {len(jobs)} part images, {len(stills)} stills")


if __name__ == "__main__":
    main()
