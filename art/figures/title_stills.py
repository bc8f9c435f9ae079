"""The main menu's king and queen (img/title/Raja.png, Rani.png) and the
king's portrait (img/page1/raja.png), made from the book's own figures: each
is the figure posed at the start of its idle loop and rendered from its part
images, so the title shows the very cast of the pages.

Run by build.py after the figures are written; each picture keeps its stored
size (the catalogue in art/pictures lists them) and its figure is centred
across it, its top `top` points down, as large as `width` allows.
"""

import json
import subprocess
from collections import namedtuple
from pathlib import Path

from figlib import posing
from preview import data_uri

Still = namedtuple("Still", "path size figure folder anim width top")

STILLS = [
    # shown 141 x 244.5 behind the title table: the seated king and queen of page four
    Still("img/title/Raja.png", (141, 244.5), "king-p4.json", "king-p1-p4-images/", "idle-p4", 104, 30),
    Still("img/title/Rani.png", (141, 244.5), "queen-p4.json", "queen-p4-images/", "idle-p4", 100, 30),
    # shown 30 x 40 (natural / 27) beside an instruction
    Still("img/page1/raja.png", (202.5, 270), "king-p4.json", "king-p1-p4-images/", "idle-p4", 190, 4),
]
PIXELS = 4  # stored pixels per point of the shown size


def _regions(assets, still):
    pose = posing.Pose(json.loads((assets / still.figure).read_text()))
    pose.apply(still.anim, 0.0)
    out = []
    for _, name, m, (w, h), rgba in pose.regions():
        img = assets / still.folder / (name + ".png")
        if img.exists():
            out.append((img, m, w, h, rgba[3]))
    return out


def _corners(m, w, h):
    a, b, c, d, tx, ty = m
    for u, v in ((0, 0), (w, 0), (0, h), (w, h)):
        x, y = u - w / 2, h / 2 - v
        yield tx + a * x + b * y, -(ty + c * x + d * y)


def still_svg(assets, still):
    regions = _regions(assets, still)
    xs, ys = zip(*[p for r in regions for p in _corners(r[1], r[2], r[3])])
    k = still.width / (max(xs) - min(xs))
    ox = still.size[0] / 2 - k * (min(xs) + max(xs)) / 2
    oy = still.top - k * min(ys)
    body = []
    for img, (a, b, c, d, tx, ty), w, h, alpha in regions:
        # picture pixel (u, v) -> local (u - w/2, h/2 - v) -> skeleton (y up) -> picture (y down)
        A, B, C, D = k * a, -k * b, -k * c, k * d
        E = ox + k * (tx - a * w / 2 + b * h / 2)
        F = oy - k * (ty - c * w / 2 + d * h / 2)
        body.append(f'<image href="{data_uri(img)}" width="{w}" height="{h}" preserveAspectRatio="none" '
                    f'transform="matrix({A:.6f} {C:.6f} {B:.6f} {D:.6f} {E:.3f} {F:.3f})" opacity="{alpha:.3f}"/>')
    w, h = still.size
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + "".join(body) + "</svg>\n")


def make_all(assets: Path, svg_dir: Path):
    for still in STILLS:
        svg = svg_dir / (Path(still.path).stem + ".svg")
        svg.parent.mkdir(parents=True, exist_ok=True)
        svg.write_text(still_svg(assets, still))
        out = assets / still.path
        w, h = (round(v * PIXELS) for v in still.size)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", str(out), str(svg)],
                       check=True)
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "75-98", "--speed", "1",
                        "--strip", "--output", str(out), str(out)])
    return [s.path for s in STILLS]
