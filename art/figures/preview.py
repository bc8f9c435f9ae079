#!/usr/bin/env python3
"""Previews the figures where the app shows them.

    python3 art/figures/preview.py [--out DIR] [--time T] [PAGE ...]

For each page (p1 ... p6, menu, gamemenu, paint, food, guide) it draws the
page's pictures from assets/ (a labelled box where a picture is missing),
the text strip, buttons and touch areas as outlines, and every figure of the
page posed from its exported JSON with the bone maths of the format, at the
figure's origin and scale; one picture in the setup pose and one per
animation at a few times. Writes PNGs (2 pixels per content point) to DIR
(default: a folder under the system's temporary folder).

It also writes, per figure, a sheet of its animations over time
(figure-NAME.png), to check the loops by eye.
"""

import argparse
import base64
import json
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from figlib import posing  # noqa: E402
from figlib.export import by_key  # noqa: E402
from figlib.figures import ALSO, FIGURES  # noqa: E402
from figlib.scenes import PAGES  # noqa: E402

ROOT = HERE.parents[1]
ASSETS = ROOT / "assets"
W, H = 480, 320
BG_W, BG_H = 570, 380

_png_cache = {}
FIGS = by_key(FIGURES, ALSO)


def placed(item):
    """A page's figure item as (key, file, folder, scale, origin)."""
    _, key, at = item
    f, scale, origin, _, _ = FIGS[key]
    return key, f.file, f.folder, scale, at or origin


def data_uri(path):
    if path not in _png_cache:
        _png_cache[path] = "data:image/png;base64," + base64.b64encode(path.read_bytes()).decode()
    return _png_cache[path]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def figure_svg(file, folder, scale, origin, anim=None, time=0.0, alpha=1.0):
    data = json.loads((ASSETS / file).read_text())
    pose = posing.Pose(data)
    if anim:
        pose.apply(anim, time)
    ox, oy = origin
    out = []
    for slot, name, (a, b, c, d, tx, ty), (w, h), rgba in pose.regions():
        img = ASSETS / folder / (name + ".png")
        if not img.exists():
            out.append(f'<!-- missing {img} -->')
            continue
        # picture pixel (u, v) -> local (u - w/2, h/2 - v) -> skeleton -> content
        A, B = scale * a, -scale * b
        C, D = -scale * c, scale * d
        E = ox + scale * (tx - a * w / 2 + b * h / 2)
        F = oy - scale * (ty - c * w / 2 + d * h / 2)
        op = rgba[3] * alpha
        out.append(f'<image href="{data_uri(img)}" width="{w}" height="{h}" preserveAspectRatio="none" '
                   f'transform="matrix({A:.6f} {C:.6f} {B:.6f} {D:.6f} {E:.3f} {F:.3f})" opacity="{op:.3f}"/>')
    # the figure origin as a small cross
    out.append(f'<path d="M{ox - 4} {oy}h8M{ox} {oy - 4}v8" stroke="#ff00ff" stroke-width="0.8"/>')
    return "\n".join(out)


def item_svg(item):
    kind = item[0]
    if kind == "image":
        _, path, cx, cy, w, h = item
        p = ASSETS / path
        if p.exists():
            return (f'<image href="{data_uri(p)}" x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" '
                    f'preserveAspectRatio="none"/>')
        return (f'<rect x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" fill="#e8e0d0" '
                f'stroke="#999" stroke-dasharray="3 2"/><text x="{cx}" y="{cy}" font-size="8" '
                f'text-anchor="middle" fill="#777">{path}</text>')
    if kind == "image/":  # a picture at its natural size divided by n
        _, path, cx, cy, n = item
        p = ASSETS / path
        w, h = png_size(p) if p.exists() else (400, 200)
        return item_svg(("image", path, cx, cy, w / n, h / n))
    if kind == "clock":
        p = ASSETS / "clock/background.png"
        fw, fh = png_size(p) if p.exists() else (240, 240)
        cx, cy = 240 + fw / 2 + 0.35 * 240, 0.35 * 160
        return item_svg(("image", "clock/background.png", cx, cy, fw * 0.35, fh * 0.35))
    if kind == "box":
        _, label, cx, cy, w, h, colour = item
        return (f'<rect x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" fill="{colour}" '
                f'fill-opacity="0.18" stroke="{colour}" stroke-width="0.8"/>'
                f'<text x="{cx - w / 2 + 1}" y="{cy - h / 2 + 6}" font-size="5.5" fill="{colour}">{label}</text>')
    if kind == "poly":
        _, label, pts, colour = item
        p = " ".join(f"{x},{y}" for x, y in pts)
        return f'<polygon points="{p}" fill="{colour}" fill-opacity="0.15" stroke="{colour}" stroke-width="0.8"/>'
    raise ValueError(kind)


def page_svg(page, choose, time, overlays=True):
    body = []
    for item in page["items"]:
        if item[0] == "figure":
            key, file, folder, scale, origin = placed(item)
            if not (ASSETS / file).exists():
                continue
            role = choose.get(key)
            anim = FIGS[key][0].roles[role] if role else None
            body.append(figure_svg(file, folder, scale, origin, anim, time))
        elif item[0] in ("box", "poly"):
            if overlays:
                body.append(item_svg(item))
        else:
            body.append(item_svg(item))
    x0, y0 = (W - BG_W) / 2, (H - BG_H) / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{BG_W * 2}" height="{BG_H * 2}" '
            f'viewBox="{x0} {y0} {BG_W} {BG_H}"><rect x="{x0}" y="{y0}" width="{BG_W}" height="{BG_H}" '
            f'fill="#fbf7ee"/>' + "\n".join(body) +
            f'<rect x="0" y="0" width="{W}" height="{H}" fill="none" stroke="#000" stroke-width="0.6" '
            f'stroke-dasharray="4 3"/></svg>')


def render(svg, out):
    src = out.with_suffix(".svg")
    src.write_text(svg)
    subprocess.run(["rsvg-convert", "-o", str(out), str(src)], check=True)
    src.unlink()


def figure_sheet(file, folder, scale, out, times=(0.0, 0.3, 0.6, 0.9, 1.2, 1.5)):
    """Every animation of one figure in a row of poses, large."""
    data = json.loads((ASSETS / file).read_text())
    sk = data["skeleton"]
    bw, bh = sk["width"] * 1.35, sk["height"] * 1.2
    s = 150 / max(bw, bh)
    names = list(data["animations"])
    cols = len(times) + 1
    cell_w, cell_h = bw * s, bh * s
    body = []
    for r, name in enumerate(names):
        body.append(f'<text x="4" y="{r * (cell_h + 14) + 10}" font-size="10">{name}</text>')
        for c, t in enumerate((None,) + tuple(times)):
            ox = c * cell_w - (sk["x"] - (bw - sk["width"]) / 2) * s
            oy = r * (cell_h + 14) + 14 + (sk["y"] + sk["height"] + (bh - sk["height"]) / 2) * s
            body.append(figure_svg(file, folder, s, (ox, oy), None if t is None else name, t or 0.0))
            if t is not None:
                body.append(f'<text x="{c * cell_w + 3}" y="{r * (cell_h + 14) + 22}" font-size="8" '
                            f'fill="#888">{t:.1f}s</text>')
    W2, H2 = cols * cell_w, len(names) * (cell_h + 14) + 4
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W2 * 1.5:.0f}" height="{H2 * 1.5:.0f}" '
           f'viewBox="0 0 {W2} {H2}"><rect width="{W2}" height="{H2}" fill="#f4efe4"/>' + "".join(body) + "</svg>")
    render(svg, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", type=Path, default=Path(tempfile.gettempdir()) / "figure-previews")
    ap.add_argument("--time", type=float, default=0.7)
    ap.add_argument("--sheets", action="store_true", help="also a sheet per figure")
    ap.add_argument("--clean", action="store_true", help="pictures and figures only, no outlines")
    ap.add_argument("pages", nargs="*")
    args = ap.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    pages = args.pages or list(PAGES)
    for key in pages:
        page = PAGES[key]
        figs = [it for it in page["items"] if it[0] == "figure"]
        render(page_svg(page, {}, 0, not args.clean), args.out / f"{key}-setup.png")
        for variant, choose in page.get("plays", {}).items():
            render(page_svg(page, choose, args.time, not args.clean), args.out / f"{key}-{variant}.png")
        if args.sheets:
            for it in figs:
                _, file, folder, scale, _ = placed(it)
                if (ASSETS / file).exists():
                    figure_sheet(file, folder, scale, args.out / f"figure-{Path(file).stem}.png")
    print(args.out)


if __name__ == "__main__":
    main()
