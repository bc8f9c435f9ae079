#!/usr/bin/env python3
"""A contact sheet of every scene at every screen shape, for reviewing the look.

    python3 tools/contact_sheet.py [--app build/tarimbo-shapes] [--out build/contact-sheet]

Runs the headless driver once per screen shape along one tour of the app (main
menu, information panel, the six story pages, the page picker, the game menu,
the three tracing games, the painting and food games, the first record page),
keeps its shots in OUT/WxH/, and puts them side by
side in OUT/contact-sheet.png: one row per scene, one column per shape. Needs
rsvg-convert (the art build's renderer) to draw the sheet.
"""

import argparse
import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SHAPES = ["960x640", "1136x640", "1024x768", "2400x1080", "2520x1080"]
CELL_H = 240          # pixels of one shot on the sheet
LABEL_W = 260


def screen_edges(shape):
    """The visible screen's edges in content points (the 480 x 320 content
    area letter-boxed onto the screen)."""
    w, h = (int(v) for v in shape.split("x"))
    scale = min(w / 480, h / 320)
    half_w, half_h = w / scale / 2, h / scale / 2
    return 240 - half_w, 160 - half_h, 240 + half_w, 160 + half_h


def tour(shape):
    """(script, scene names in shot order) for one screen shape."""
    left, top, right, bottom = screen_edges(shape)
    lines, shots = [], []

    def shot(name):
        stem = f"{len(shots):02d}-{name.replace(' ', '-')}"
        lines.extend([f"shot {stem}", f"dump {stem}"])
        shots.append(name)

    def do(*cmds):
        lines.extend(cmds)

    do("wait 2500")
    shot("main menu")
    do(f"tap {right - 35:.1f} {top + 35:.1f}", "wait 1500")
    shot("information")
    # The dimmed cover beside the sheet closes the panel once it has faded in.
    do(f"tap {left + 12:.1f} {bottom - 12:.1f}", "wait 1500")
    do("tap 370 190", "wait 4500")
    for page in range(1, 7):
        shot(f"page {page}")
        do("wait 40000")
        if page == 6:
            # the page button sits halfway between the text strip's right end (430) and the edge
            do(f"tap {(430 + right) / 2:.1f} {bottom - 43:.1f}", "wait 1500")
            shot("page picker")
            do("tap 240 100", "wait 40000")
        if page < 6:
            # along the top of the wall, where no figure takes the touch on any page or shape
            do("drag 330 20 30 20 300", "wait 4500")
    # the home button sits halfway between the screen's left edge and the strip's left end (50)
    do(f"tap {(left + 50) / 2:.1f} 30", "wait 2500")
    do("tap 405 250", "wait 2000")
    shot("game menu")
    do("tap 90 145", "wait 3000")
    shot("square")
    do("wait 16000", *[f"tap {x} {y}\nwait 100" for x, y in ((180, 160), (245, 230), (310, 165), (245, 90))])
    do("wait 14000", *[f"tap {x} {y}\nwait 100" for x, y in ((192, 218), (297, 218), (297, 103), (192, 103))])
    do("wait 7600")
    shot("triangle")
    do("wait 16000", *[f"tap {x} {y}\nwait 100" for x, y in ((195, 155), (290, 155), (242.5, 235))])
    do("wait 14000", *[f"tap {x} {y}\nwait 100" for x, y in ((185.1, 214.4), (299.9, 214.4), (242.5, 112.7))])
    do("wait 8600")  # the circle game's fade in is over
    shot("circle")
    # Every game's home button, and the game menu's, lie within 5 points of (left + 35, top + 30).
    home = f"tap {left + 35:.1f} {top + 30:.1f}"
    do("wait 1000", home, "wait 2500")
    # The painting game lights its home button only once its introduction (and, on a
    # first run, its demonstration) is over, some 8.5 s after it starts.
    for name, area, settle in (("painting", "405 130", 6000), ("food", "240 160", 0)):
        do("tap 405 250", "wait 2000", f"tap {area}", "wait 3000")
        shot(name)
        do(f"wait {settle}", home, "wait 2500")
    do("tap 440 190", "wait 4500")
    shot("record page 1")
    do("quit")
    return "\n".join(lines) + "\n", shots


def run_shape(app, out, shape):
    script, shots = tour(shape)
    folder = out / shape
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "tour.txt").write_text(script)
    subprocess.run([str(app), "--headless", "--screen", shape, "--local-time", "10:00:00",
                    "--script", str(folder / "tour.txt"), "--shots", str(folder),
                    "--data-dir", str(folder / "data"), "--trace", str(folder / "trace.jsonl")],
                   check=True)
    return [(name, folder / f"{i:02d}-{name.replace(' ', '-')}.png") for i, name in enumerate(shots)]


def sheet_svg(rows, shapes):
    widths = []
    for s in shapes:
        w, h = (int(v) for v in s.split("x"))
        widths.append(round(w * CELL_H / h))
    gap = 12
    total_w = LABEL_W + sum(widths) + gap * len(widths)
    total_h = 40 + len(rows) * (CELL_H + gap)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{total_w}" height="{total_h}"><rect width="100%" height="100%" fill="#6b6b6b"/>']
    x = LABEL_W
    for s, w in zip(shapes, widths):
        out.append(f'<text x="{x + w / 2}" y="28" font-family="sans-serif" font-size="20" '
                   f'fill="white" text-anchor="middle">{s}</text>')
        x += w + gap
    for r, (name, files) in enumerate(rows):
        y = 40 + r * (CELL_H + gap)
        out.append(f'<text x="10" y="{y + CELL_H / 2}" font-family="sans-serif" font-size="20" '
                   f'fill="white">{name}</text>')
        x = LABEL_W
        for f, w in zip(files, widths):
            if f.exists():
                # (relative to the sheet, which lies beside the shape folders)
                href = f"{f.parent.name}/{f.name}"
                out.append(f'<image x="{x}" y="{y}" width="{w}" height="{CELL_H}" '
                           f'preserveAspectRatio="none" xlink:href="{href}"/>')
            x += w + gap
    out.append("</svg>")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--app", default=str(ROOT / "build" / "tarimbo-shapes"))
    ap.add_argument("--out", default=str(ROOT / "build" / "contact-sheet"))
    ap.add_argument("--shapes", default=",".join(SHAPES), help="comma-separated WxH list")
    args = ap.parse_args()
    out = Path(args.out)
    shapes = args.shapes.split(",")
    per_shape = [run_shape(args.app, out, s) for s in shapes]
    rows = []
    for i, (name, _) in enumerate(per_shape[0]):
        files = [shots[i][1] for shots in per_shape]
        # the scene each shape's run was in when it took this shot
        scenes = {json.loads(f.with_suffix(".json").read_text())["scene"] for f in files if f.exists()}
        if len(scenes) != 1:
            print(f"contact sheet: the shapes' runs were in different scenes for {name!r}: {sorted(scenes)}")
        rows.append((f"{name} ({', '.join(sorted(scenes))})", files))
    svg = out / "contact-sheet.svg"
    svg.write_text(sheet_svg(rows, shapes))
    png = out / "contact-sheet.png"
    subprocess.run(["rsvg-convert", "-o", str(png), str(svg)], check=True)
    svg.unlink()
    print(f"contact sheet: {png} ({len(rows)} scenes x {len(shapes)} shapes; shots in {out}/WxH/)")


if __name__ == "__main__":
    sys.exit(main())
