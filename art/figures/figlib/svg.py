"""Drawing primitives for part images.

A Part is one picture of a rig (a head, a sleeve, a crown). It collects SVG
elements in the figure's design space (SVG coordinates: x right, y down, the
figure's feet at y = 0) and keeps the box they cover, so the renderer can crop
the picture tightly: the app hit-tests a figure by the boxes of its pictures.
"""

import math

OUTLINE = "#3B2A20"


class Box:
    def __init__(self):
        self.x0 = self.y0 = math.inf
        self.x1 = self.y1 = -math.inf

    def add(self, x, y, pad=0.0):
        self.x0 = min(self.x0, x - pad)
        self.y0 = min(self.y0, y - pad)
        self.x1 = max(self.x1, x + pad)
        self.y1 = max(self.y1, y + pad)

    def union(self, other):
        if other.empty():
            return
        self.add(other.x0, other.y0)
        self.add(other.x1, other.y1)

    def empty(self):
        return self.x0 > self.x1

    @property
    def w(self):
        return self.x1 - self.x0

    @property
    def h(self):
        return self.y1 - self.y0

    @property
    def cx(self):
        return (self.x0 + self.x1) / 2

    @property
    def cy(self):
        return (self.y0 + self.y1) / 2


def fmt(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts_attr(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


class Pen:
    """A path builder that remembers every point it passes through (control
    points included), which bounds the curve."""

    def __init__(self):
        self.d = []
        self.points = []

    def _p(self, *xy):
        for i in range(0, len(xy), 2):
            self.points.append((xy[i], xy[i + 1]))
        return " ".join(fmt(v) for v in xy)

    def M(self, x, y):
        self.d.append("M" + self._p(x, y))
        return self

    def L(self, x, y):
        self.d.append("L" + self._p(x, y))
        return self

    def Q(self, x1, y1, x, y):
        self.d.append("Q" + self._p(x1, y1, x, y))
        return self

    def C(self, x1, y1, x2, y2, x, y):
        self.d.append("C" + self._p(x1, y1, x2, y2, x, y))
        return self

    def Z(self):
        self.d.append("Z")
        return self

    def text(self):
        return " ".join(self.d)


class Part:
    """One part image. `sw` is the outline width in design units."""

    def __init__(self, name, sw):
        self.name = name
        self.sw = sw
        self.els = []
        self.box = Box()

    # -- low level
    def raw(self, svg, points, pad):
        self.els.append(svg)
        for x, y in points:
            self.box.add(x, y, pad)
        return self

    def _style(self, fill, stroke, width, opacity):
        width = self.sw if width is None else width
        s = f'fill="{fill or "none"}"'
        if stroke and width > 0:
            s += (f' stroke="{stroke}" stroke-width="{fmt(width)}"'
                  ' stroke-linejoin="round" stroke-linecap="round"')
        if opacity is not None and opacity < 1:
            s += f' opacity="{fmt(opacity)}"'
        return s, (width / 2 if stroke else 0)

    # -- shapes
    def circle(self, cx, cy, r, fill, stroke=OUTLINE, width=None, opacity=None):
        st, pad = self._style(fill, stroke, width, opacity)
        return self.raw(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {st}/>',
                        [(cx - r, cy - r), (cx + r, cy + r)], pad)

    def ellipse(self, cx, cy, rx, ry, fill, stroke=OUTLINE, width=None, rot=0, opacity=None):
        st, pad = self._style(fill, stroke, width, opacity)
        tr = f' transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})"' if rot else ""
        a = math.radians(rot)
        ex = math.hypot(rx * math.cos(a), ry * math.sin(a))
        ey = math.hypot(rx * math.sin(a), ry * math.cos(a))
        return self.raw(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"{tr} {st}/>',
                        [(cx - ex, cy - ey), (cx + ex, cy + ey)], pad)

    def rect(self, x, y, w, h, fill, r=0, stroke=OUTLINE, width=None, opacity=None, rot=0):
        st, pad = self._style(fill, stroke, width, opacity)
        cx, cy = x + w / 2, y + h / 2
        tr = f' transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})"' if rot else ""
        corners = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
        if rot:
            a = math.radians(rot)
            corners = [(cx + (px - cx) * math.cos(a) - (py - cy) * math.sin(a),
                        cy + (px - cx) * math.sin(a) + (py - cy) * math.cos(a)) for px, py in corners]
        return self.raw(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
                        f'rx="{fmt(r)}"{tr} {st}/>', corners, pad)

    def poly(self, points, fill, stroke=OUTLINE, width=None, opacity=None, closed=True):
        st, pad = self._style(fill, stroke, width, opacity)
        tag = "polygon" if closed else "polyline"
        return self.raw(f'<{tag} points="{pts_attr(points)}" {st}/>', points, pad)

    def path(self, pen, fill, stroke=OUTLINE, width=None, opacity=None):
        st, pad = self._style(fill, stroke, width, opacity)
        return self.raw(f'<path d="{pen.text()}" {st}/>', pen.points, pad)

    def line(self, points, color=OUTLINE, width=None, opacity=None):
        width = self.sw if width is None else width
        return self.poly(points, None, color, width, opacity, closed=False)

    def curve(self, pen, color=OUTLINE, width=None, opacity=None):
        return self.path(pen, None, color, width, opacity)

    def capsule(self, points, w, fill, stroke=OUTLINE):
        """A limb: a thick round-ended line through `points`, `w` wide, with
        an outline as wide as the shapes' outlines."""
        sw = self.sw
        if stroke:
            self.raw(f'<polyline points="{pts_attr(points)}" fill="none" stroke="{stroke}" '
                     f'stroke-width="{fmt(w + sw)}" stroke-linejoin="round" stroke-linecap="round"/>',
                     points, (w + sw) / 2)
        return self.raw(f'<polyline points="{pts_attr(points)}" fill="none" stroke="{fill}" '
                        f'stroke-width="{fmt(w - sw)}" stroke-linejoin="round" stroke-linecap="round"/>',
                        points, (w - sw) / 2)

    # -- composite shapes used by several figures
    def square_grid(self, x0, y0, x1, y1, step, size, fill, clip_pen=None, clip_id=None):
        """Little squares in a grid (the king's robe pattern), clipped to a
        shape when a clip path is given."""
        cells = []
        y = y0
        row = 0
        while y < y1:
            x = x0 + (step / 2 if row % 2 else 0)
            while x < x1:
                cells.append(f'<rect x="{fmt(x - size / 2)}" y="{fmt(y - size / 2)}" '
                             f'width="{fmt(size)}" height="{fmt(size)}" rx="{fmt(size * 0.15)}"/>')
                x += step
            y += step
            row += 1
        body = "".join(cells)
        if clip_pen is not None:
            self.els.append(f'<clipPath id="{clip_id}"><path d="{clip_pen.text()}"/></clipPath>')
            self.els.append(f'<g clip-path="url(#{clip_id})" fill="{fill}">{body}</g>')
        else:
            self.els.append(f'<g fill="{fill}">{body}</g>')
        return self

    def clipped(self, clip_pen, clip_id, inner):
        """Draws `inner` (a function taking a Part) clipped to `clip_pen`; the
        box is not grown by what is clipped away."""
        sub = Part(self.name + "-clip", self.sw)
        inner(sub)
        self.els.append(f'<clipPath id="{clip_id}"><path d="{clip_pen.text()}"/></clipPath>')
        self.els.append(f'<g clip-path="url(#{clip_id})">{"".join(sub.els)}</g>')
        return self

    def svg_body(self):
        return "".join(self.els)


def rotate_pt(p, c, deg):
    a = math.radians(deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(a) - y * math.sin(a), c[1] + x * math.sin(a) + y * math.cos(a))


def star_points(cx, cy, r_out, r_in, n, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shade(hex_colour, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour."""
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if f < 1:
        r, g, b = (int(round(c * f)) for c in (r, g, b))
    else:
        r, g, b = (int(round(c + (255 - c) * (f - 1))) for c in (r, g, b))
    return "#%02X%02X%02X" % (max(0, min(255, r)), max(0, min(255, g)), max(0, min(255, b)))
