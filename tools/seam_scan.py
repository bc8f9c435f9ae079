#!/usr/bin/env python3
"""Looks for seams in screen shots: thin straight lines that run across most
of a shot where the picture on both sides of them is smooth, at the places
where seams come from: where a full-screen picture (content x -45 to 525)
meets its wings, and the shot's outermost rows and columns (a band's outline
peeking in at a screen edge). Drawn lines elsewhere (a grid on paper) are
art, not seams, and are not looked at.

    python3 tools/seam_scan.py build/contact-sheet        # every shot under it

Prints one line per seam found (shot, vertical or horizontal, position) and
exits 1 if there is any. Needs numpy and ImageMagick's convert.
"""

import subprocess
import sys
from pathlib import Path

import numpy as np

JUMP = 10      # a line differs from both sides by more than this (0-255, any channel)
SMOOTH = 6     # while the two sides, two pixels apart, differ by less than this
SHARE = 0.6    # share of the line's length that must look like that (a drawn grid stays under)


def pixels(png):
    size = subprocess.run(["identify", "-format", "%w %h", str(png)], capture_output=True, text=True,
                          check=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", str(png), "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(int)


def picture_edges(w, h):
    """Pixel columns of the full-screen pictures' left and right edges."""
    scale = min(w / 480, h / 320)
    left = 240 - w / scale / 2
    return [round((x - left) * scale) for x in (-45, 525)]


def lines(img):
    """Columns (then rows) that look like seams: (axis, index, share)."""
    found = []
    h, w = img.shape[:2]
    near = sorted({x + d for x in picture_edges(w, h) for d in range(-3, 4) if 2 <= x + d < w - 2})
    for axis, a, places in (("vertical", img, near + [0, 1, w - 2, w - 1]),
                            ("horizontal", img.transpose(1, 0, 2), [0, 1, h - 2, h - 1])):
        n = a.shape[1]
        for x in places:
            if 2 <= x < n - 2:
                left, right = a[:, x - 2], a[:, x + 2]
                mid = a[:, x]
                jump = np.minimum(np.abs(mid - left), np.abs(mid - right)).max(axis=1)
                smooth = np.abs(left - right).max(axis=1)
            else:
                # at the shot's edge: the last line against the two inside it
                inner, further = (a[:, x + 1], a[:, x + 2]) if x < 2 else (a[:, x - 1], a[:, x - 2])
                jump = np.abs(a[:, x] - inner).max(axis=1)
                smooth = np.abs(inner - further).max(axis=1)
            share = float(np.mean((jump > JUMP) & (smooth < SMOOTH)))
            if share > SHARE:
                found.append((axis, x, share))
    return found


def main():
    roots = [Path(p) for p in sys.argv[1:]] or [Path("build/contact-sheet")]
    shots = sorted(p for r in roots for p in (r.rglob("*.png") if r.is_dir() else [r])
                   if p.name != "contact-sheet.png")
    bad = 0
    for png in shots:
        for axis, x, share in lines(pixels(png)):
            print(f"{png}: {axis} seam at {x} ({share:.0%} of its length)")
            bad += 1
    print(f"seam scan: {len(shots)} shots, {bad} seams")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
