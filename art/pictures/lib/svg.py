"""A very small SVG writer.

Every picture is drawn in display points (the size at which the app shows
it); rsvg-convert scales the view box to the stored pixel size.  Element
helpers return strings so that pictures can be put together from plain
function calls and lists.
"""

import math

from .palette import OUT

# Outline width in display points; each picture sets it with line(width).
_LINE = [1.5]


def line_width(width=None):
    """Set (and return) the default outline width for the next elements."""
    if width is not None:
        _LINE[0] = width
    return _LINE[0]


_IDS = [0]


def new_id(stem):
    """A fresh element id, unique within one picture."""
    _IDS[0] += 1
    return f"{stem}{_IDS[0]}"


def reset_ids():
    """Start numbering ids again, so each picture's SVG is the same however
    many pictures were drawn before it."""
    _IDS[0] = 0


def drawn_with(width):
    """Decorator: the drawing function's elements use this outline width."""
    def wrap(fn):
        def run(*a, **kw):
            line_width(width)
            return fn(*a, **kw)
        run.__name__ = fn.__name__
        run.__doc__ = fn.__doc__
        return run
    return wrap


def _num(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def _attrs(fill, stroke, sw, opacity, extra):
    a = [f'fill="{fill}"' if fill else 'fill="none"']
    if stroke:
        w = _LINE[0] if sw is None else sw
        a.append(f'stroke="{stroke}" stroke-width="{_num(w)}" '
                 'stroke-linejoin="round" stroke-linecap="round"')
    if opacity is not None and opacity < 1:
        a.append(f'opacity="{_num(opacity)}"')
    if extra:
        a.append(extra)
    return " ".join(a)


def rect(x, y, w, h, fill, rx=0, stroke=OUT, sw=None, opacity=None, extra=""):
    r = f' rx="{_num(rx)}"' if rx else ""
    return (f'<rect x="{_num(x)}" y="{_num(y)}" width="{_num(w)}" '
            f'height="{_num(h)}"{r} {_attrs(fill, stroke, sw, opacity, extra)}/>')


def crect(cx, cy, w, h, fill, **kw):
    """Rectangle given by its centre."""
    return rect(cx - w / 2, cy - h / 2, w, h, fill, **kw)


def circle(cx, cy, r, fill, stroke=OUT, sw=None, opacity=None, extra=""):
    return (f'<circle cx="{_num(cx)}" cy="{_num(cy)}" r="{_num(r)}" '
            f'{_attrs(fill, stroke, sw, opacity, extra)}/>')


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=None, opacity=None, extra=""):
    return (f'<ellipse cx="{_num(cx)}" cy="{_num(cy)}" rx="{_num(rx)}" '
            f'ry="{_num(ry)}" {_attrs(fill, stroke, sw, opacity, extra)}/>')


def poly(points, fill, stroke=OUT, sw=None, opacity=None, extra=""):
    pts = " ".join(f"{_num(x)},{_num(y)}" for x, y in points)
    return f'<polygon points="{pts}" {_attrs(fill, stroke, sw, opacity, extra)}/>'


def polyline(points, stroke=OUT, sw=None, opacity=None, extra=""):
    pts = " ".join(f"{_num(x)},{_num(y)}" for x, y in points)
    return f'<polyline points="{pts}" {_attrs(None, stroke, sw, opacity, extra)}/>'


def path(d, fill, stroke=OUT, sw=None, opacity=None, extra=""):
    return f'<path d="{d}" {_attrs(fill, stroke, sw, opacity, extra)}/>'


def seg(x1, y1, x2, y2, stroke=OUT, sw=None, opacity=None, extra=""):
    return (f'<line x1="{_num(x1)}" y1="{_num(y1)}" x2="{_num(x2)}" '
            f'y2="{_num(y2)}" {_attrs(None, stroke, sw, opacity, extra)}/>')


def g(children, transform=None, opacity=None, extra=""):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{_num(opacity)}"' if opacity is not None and opacity < 1 else ""
    e = f" {extra}" if extra else ""
    return f"<g{t}{o}{e}>" + "".join(flatten(children)) + "</g>"


def flatten(items):
    if isinstance(items, str):
        yield items
        return
    for it in items:
        if it is None:
            continue
        if isinstance(it, str):
            yield it
        else:
            yield from flatten(it)


def at(x, y, children, scale=1, rotate=0):
    """Place children drawn around (0, 0) at (x, y)."""
    t = f"translate({_num(x)},{_num(y)})"
    if rotate:
        t += f" rotate({_num(rotate)})"
    if scale != 1:
        if isinstance(scale, tuple):
            t += f" scale({_num(scale[0])},{_num(scale[1])})"
        else:
            t += f" scale({_num(scale)})"
    return g(children, t)


def regular(cx, cy, r, n, start=-90):
    """Corner points of a regular polygon."""
    return [(cx + r * math.cos(math.radians(start + 360 * i / n)),
             cy + r * math.sin(math.radians(start + 360 * i / n))) for i in range(n)]


def tri_up(cx, cy, w, h):
    """Points of an apex-up triangle whose bounding box is centred at (cx, cy)."""
    return [(cx, cy - h / 2), (cx + w / 2, cy + h / 2), (cx - w / 2, cy + h / 2)]


def round_poly(points, r):
    """Path of a polygon with rounded corners of radius r."""
    n = len(points)
    d = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        k = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * k, p1[1] + v1[1] / l1 * k)
        b = (p1[0] + v2[0] / l2 * k, p1[1] + v2[1] / l2 * k)
        d.append(("M" if i == 0 else "L") + f"{_num(a[0])},{_num(a[1])}")
        d.append(f"Q{_num(p1[0])},{_num(p1[1])} {_num(b[0])},{_num(b[1])}")
    return " ".join(d) + " Z"


def document(w, h, children, defs=""):
    body = "".join(flatten(children))
    d = f"<defs>{defs}</defs>" if defs else ""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{_num(w)}" '
            f'height="{_num(h)}" viewBox="0 0 {_num(w)} {_num(h)}">'
            f"{d}{body}</svg>\n")


def linear_gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{_num(o)}" stop-color="{c}"/>' for o, c in stops)
    return (f'<linearGradient id="{gid}" x1="{_num(x1)}" y1="{_num(y1)}" '
            f'x2="{_num(x2)}" y2="{_num(y2)}">{s}</linearGradient>')


def radial_gradient(gid, stops):
    s = "".join(f'<stop offset="{_num(o)}" stop-color="{c}" '
                f'stop-opacity="{_num(a)}"/>' for o, c, a in stops)
    return f'<radialGradient id="{gid}">{s}</radialGradient>'


def clip(cid, children):
    return f'<clipPath id="{cid}">' + "".join(flatten(children)) + "</clipPath>"
