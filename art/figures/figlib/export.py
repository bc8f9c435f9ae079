"""Turns the figure table into files: the Spine JSON of every figure and the
part images of every image folder."""

import json

from .render import part_svg, render_all
from .rig import Export

OUTLINE_PT = 1.3  # outline width on screen, in content points


class Also:
    """The same skeleton file shown at another scale or place; with a key, a
    figure of its own in the figure data."""

    def __init__(self, label, scale, origin, anchor, offset, refs=None, key=None):
        self.label, self.scale, self.origin = label, scale, origin
        self.anchor, self.offset, self.refs, self.key = anchor, offset, refs, key


class Figure:
    """One skeleton file of the app.

    scale, origin: how the app shows it (reader scale, figure origin in
    content points on a 480 x 320 screen). anchor, offset: how the app works
    that origin out on any screen, as the names of its x and y reference
    points (scenes.REFS, with `refs` where they differ for this figure) plus an
    offset. roles: the animations the app plays, by what it plays them for;
    `anims(rig, roles)` makes them. base: the content point where
    the design origin (the figure's feet or foot) lands. height: the
    on-screen height, in content points, of `design_height` design units;
    figures that share an image folder must share their factor, so a later
    one names the first in `like` instead of giving a height.
    """

    def __init__(self, file, folder, scale, origin, anchor, offset, base, build, roles, anims, refs=None, height=None,
                 like=None, design_height=1000.0, page=""):
        self.file, self.folder, self.scale, self.origin = file, folder, scale, origin
        self.anchor, self.offset_from_anchor, self.refs, self.roles = anchor, offset, refs, roles
        self.base, self.build, self.anims = base, build, anims
        self.height, self.like, self.design_height = height, like, design_height
        self.page = page
        self.k = None
        self.sw = None

    def resolve(self, by_file):
        if self.like:
            other = by_file[self.like]
            other.resolve(by_file)
            self.k, self.sw = other.k, other.sw
        elif self.k is None:
            self.k = self.height / (self.scale * self.design_height)
            self.sw = OUTLINE_PT / (self.scale * self.k)

    def offset(self):
        ox, oy = self.origin
        bx, by = self.base
        return ((bx - ox) / self.scale, (oy - by) / self.scale)

    def make(self):
        rig = self.build(self.sw)
        self.anims(rig, self.roles)
        return rig


def _entry(f, scale, anchor, offset):
    return {"skeleton": f.file, "images": f.folder, "scale": scale, "anchor": list(anchor), "offset": list(offset),
            "animations": f.roles}


def by_key(figures, also):
    """Every figure the app builds, by its key in the figure data: (the table's
    figure, scale, origin, anchor, offset)."""
    out = {}
    for f in figures:
        out[f.file.removesuffix(".json")] = (f, f.scale, f.origin, f.anchor, f.offset_from_anchor)
        for a in also.get(f.file, []):
            if a.key:
                out[a.key] = (f, a.scale, a.origin, a.anchor, a.offset)
    return out


def figure_data(figures, also):
    """The figure data the app reads (assets/data/figures.json): every figure it
    builds, by key, with its files, scale, anchor and offset and the animations
    it plays by role. Made from the table alone, so the same table gives the
    same bytes."""
    out = {key: _entry(f, scale, anchor, offset) for key, (f, scale, _, anchor, offset) in by_key(figures, also).items()}
    return json.dumps(out, indent=1, ensure_ascii=False) + "\n"


def export_all(figures, assets, svg_dir):
    by_file = {f.file: f for f in figures}
    for f in figures:
        f.resolve(by_file)
    images = {}  # folder -> {name: (svg text, w, h)}
    written = []
    for f in figures:
        rig = f.make()
        ex = Export(rig, f.k, f.offset(), f.folder)
        data = ex.to_json()
        (assets / f.file).write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n")
        folder = images.setdefault(f.folder, {})
        for part in rig.parts():
            _, _, w, h = ex.region(part)
            svg = part_svg(part, f.k, w, h)
            if part.name in folder and folder[part.name] != (svg, w, h):
                raise SystemExit(f"{f.file}: part {part.name} differs from the one already in {f.folder}")
            folder[part.name] = (svg, w, h)
        written.append((f, rig, data))
    jobs = []
    for folder, parts in images.items():
        src_dir = svg_dir / folder.strip("/")
        src_dir.mkdir(parents=True, exist_ok=True)
        for old in src_dir.glob("*.svg"):
            if old.stem not in parts:
                old.unlink()
        out = assets / folder
        out.mkdir(parents=True, exist_ok=True)
        for old in out.glob("*.png"):
            if old.stem not in parts:
                old.unlink()
        for name, (svg, w, h) in sorted(parts.items()):
            src = src_dir / (name + ".svg")
            src.write_text(svg)
            jobs.append((src, out / (name + ".png"), w, h))
    return written, jobs


def render(jobs, threads):
    render_all(jobs, threads)
