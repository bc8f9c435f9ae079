"""Renders part images: one SVG per part, cropped to its box, turned into a
PNG with rsvg-convert at one pixel per skeleton unit, then palette-quantised
with pngquant (and squeezed by optipng when it is installed)."""

import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

from .svg import fmt


def part_svg(part, k, px_w, px_h):
    """The part's SVG, its view box centred on the part's box and exactly
    px_w by px_h pixels at k pixels per design unit."""
    b = part.box
    vw, vh = px_w / k, px_h / k
    x0, y0 = b.cx - vw / 2, b.cy - vh / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{px_w}" height="{px_h}" '
            f'viewBox="{fmt(x0)} {fmt(y0)} {fmt(vw)} {fmt(vh)}">{part.svg_body()}</svg>\n')


def _render_one(job):
    svg_path, png_path, w, h = job
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", str(png_path), str(svg_path)],
                   check=True)
    tmp = png_path.with_suffix(".q.png")
    q = subprocess.run(["pngquant", "--force", "--strip", "--speed", "1", "--quality", "70-98",
                        "--output", str(tmp), str(png_path)])
    if q.returncode == 0 and tmp.exists():
        tmp.replace(png_path)
    elif tmp.exists():
        tmp.unlink()
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", str(png_path)], check=True)


def render_all(jobs, threads=4):
    """jobs: (svg path, png path, width, height)."""
    if not shutil.which("pngquant"):
        raise SystemExit("pngquant is needed (apt-get install pngquant)")
    with ThreadPoolExecutor(max_workers=threads) as ex:
        list(ex.map(_render_one, jobs))
