"""Shapes that recur across the pictures: floors, windows, bunting, food.

All functions return lists of SVG element strings, in the caller's points.
"""

import math

from .palette import (OUT, WHITE, CREAM, CREAM_D, TERRA, SKY, SKY_L, CLOUD,
                      LEAF, LEAF_D, LEAF_L, GOLD, GOLD_D, BLUE, MAGENTA,
                      ORANGE, RED, GREEN, WOOD, BREAD, BREAD_D, CRUST, YELLOW,
                      MAGENTA_L)
from .wide import PICTURE, REACH, widen
from .svg import (rect, crect, circle, ellipse, poly, path, g, seg, at,
                  round_poly, tri_up, new_id as uid)


def clipped(shape_d, children):
    """Children clipped to an SVG path outline."""
    cid = uid("c")
    return [f'<defs><clipPath id="{cid}"><path d="{shape_d}"/></clipPath></defs>',
            g(children, extra=f'clip-path="url(#{cid})"')]


def rect_d(x, y, w, h):
    return f"M{x},{y} h{w} v{h} h{-w} Z"


# ------------------------------------------------------------ floors, walls

def floor(x0, x1, y_top, y_bot, vpx, vpy, cols, rows, c1, c2, grout=None,
          sw=0.6, power=1.5, reach=False):
    """A tiled floor in perspective (columns meet at the vanishing point).
    The tiles are laid out on x0..x1; with reach, the same tiles carry on to
    the drawing's reach (see lib/wide.py)."""
    def col_x(xb, y):
        return vpx + (xb - vpx) * (y - vpy) / (y_bot - vpy)
    ys = [y_top + (y_bot - y_top) * (i / rows) ** power for i in range(rows + 1)]
    span = (x1 - x0) * 1.0
    # bottom-edge columns wide enough that the top row still covers x0..x1
    k_top = (y_top - vpy) / (y_bot - vpy)
    extra = span * (1 / k_top - 1) / 2 + span
    xb0, xb1 = x0 - extra, x1 + extra
    step = (x1 - x0) / cols
    n = int(math.ceil((xb1 - xb0) / step))
    d0, d1 = (min(x0, REACH.l), max(x1, REACH.r)) if reach else (x0, x1)
    k0 = -int(math.ceil((x0 - d0 + d1 - x1) / (step * k_top))) if reach else 0
    ks = range(k0, n - k0)
    out = [rect(d0, y_top, d1 - d0, y_bot - y_top, c1, stroke=None)]
    for i in range(rows):
        ya, yb = ys[i], ys[i + 1]
        for k in ks:
            if (i + k) % 2 == 0:
                continue
            xa, xb = xb0 + k * step, xb0 + (k + 1) * step
            quad = [(col_x(xa, ya), ya), (col_x(xb, ya), ya),
                    (col_x(xb, yb), yb), (col_x(xa, yb), yb)]
            if max(q[0] for q in quad) < d0 - 5 or min(q[0] for q in quad) > d1 + 5:
                continue
            out.append(poly(quad, c2, stroke=None))
    if grout:
        for y in ys:
            out.append(seg(d0, y, d1, y, stroke=grout, sw=sw))
        for k in list(ks) + [ks[-1] + 1]:
            xa = xb0 + k * step
            out.append(seg(col_x(xa, y_top), y_top, col_x(xa, y_bot), y_bot,
                           stroke=grout, sw=sw))
    return clipped(rect_d(d0, y_top, d1 - d0, y_bot - y_top), out)


def planks(x0, x1, y0, y1, n, colour, line_colour, sw=0.6, reach=False):
    """Horizontal wooden boards (with reach, carried on to the reach)."""
    joint = 90
    if reach:
        x0, x1 = widen(x0, x1, joint)
    out = [rect(x0, y0, x1 - x0, y1 - y0, colour, stroke=None)]
    h = (y1 - y0) / n
    for i in range(1, n):
        out.append(seg(x0, y0 + i * h, x1, y0 + i * h, stroke=line_colour, sw=sw))
        off = (i * 37) % joint
        x = x0 + off
        while x < x1:
            out.append(seg(x, y0 + (i - 1) * h, x, y0 + i * h, stroke=line_colour, sw=sw))
            x += joint
    return out


def pattern_grid(x0, y0, x1, y1, step, shape, colour, size, opacity=1.0, offset=True,
                 reach=False):
    """A wallpaper of little squares, triangles or dots (with reach, carried
    on to the reach in step)."""
    if reach:
        x0, x1 = widen(x0, x1, step)
    out = []
    row = 0
    y = y0
    while y <= y1:
        x = x0 + (step / 2 if offset and row % 2 else 0)
        while x <= x1:
            if shape == "square":
                out.append(crect(x, y, size, size, colour, stroke=None))
            elif shape == "triangle":
                out.append(poly(tri_up(x, y, size * 1.1, size), colour, stroke=None))
            elif shape == "diamond":
                out.append(at(x, y, crect(0, 0, size, size, colour, stroke=None), rotate=45))
            else:
                out.append(circle(x, y, size / 2, colour, stroke=None))
            x += step
        y += step
        row += 1
    return g(out, opacity=opacity)


# ------------------------------------------------------------ outdoors

def cloud(cx, cy, s=1.0, colour=CLOUD):
    parts = [(-14, 2, 10), (0, -4, 13), (14, 2, 10), (6, 6, 9), (-6, 6, 9)]
    return g([path(f"M{-22 * s},{10 * s} L{22 * s},{10 * s}", None, stroke=None)] +
             [circle(x * s, y * s, r * s, colour, stroke=None) for x, y, r in parts],
             f"translate({cx},{cy})")


def hills(x0, x1, y, colours=(LEAF_L, LEAF)):
    out = []
    w = x1 - x0
    for n, c in enumerate(colours):
        yy = y + n * 8
        d = f"M{x0},{yy + 30} L{x0},{yy}"
        steps = 6
        for i in range(steps):
            xa = x0 + w * (i + 0.5) / steps
            xb = x0 + w * (i + 1) / steps
            d += f" Q{xa},{yy - 14 - 6 * ((i + n) % 2)} {xb},{yy}"
        d += f" L{x1},{yy + 30} Z"
        out.append(path(d, c, stroke=None))
    return out


def sun(cx, cy, r):
    rays = [seg(cx + r * 1.25 * math.cos(a), cy + r * 1.25 * math.sin(a),
                cx + r * 1.6 * math.cos(a), cy + r * 1.6 * math.sin(a),
                stroke=GOLD_D, sw=r * 0.18)
            for a in [i * math.pi / 4 for i in range(8)]]
    return rays + [circle(cx, cy, r, YELLOW, stroke=GOLD_D, sw=r * 0.12)]


def sky_view(x, y, w, h, horizon=0.72, extras=None):
    """Sky, clouds and hills seen through an opening; clip it yourself."""
    out = [rect(x, y, w, h, SKY, stroke=None),
           rect(x, y + h * 0.45, w, h * 0.55, SKY_L, stroke=None, opacity=0.6),
           cloud(x + w * 0.3, y + h * 0.25, w / 90),
           cloud(x + w * 0.78, y + h * 0.4, w / 120)]
    out += hills(x - 5, x + w + 5, y + h * horizon)
    if extras:
        out += extras
    return out


def palace_towers(x, base, s=1.0):
    """Tarimbo's palace far away: a square tower, a triangle roof, a dome."""
    return g([
        rect(-30, -34, 20, 34, CREAM, sw=0.8 * s),
        [crect(-20 + dx, -40, 5, 6, CREAM, sw=0.8 * s) for dx in (-7.5, 0, 7.5)],
        rect(-10, -24, 20, 24, CREAM_D, sw=0.8 * s),
        poly([(-12, -24), (0, -40), (12, -24)], MAGENTA, sw=0.8 * s),
        rect(10, -28, 20, 28, CREAM, sw=0.8 * s),
        path("M10,-28 Q10,-46 20,-46 Q30,-46 30,-28 Z", ORANGE, sw=0.8 * s),
        crect(-20, -22, 5, 7, BLUE, stroke=None), crect(20, -16, 5, 7, BLUE, stroke=None),
    ], f"translate({x},{base}) scale({s})")


def window(x, y, w, h, kind="square", frame=WOOD, panes=True, view=None,
           sill=True, sw=None):
    """A window with a view; kind is square, arch, triangle or round."""
    if kind == "round":
        r = w / 2
        d = (f"M{x},{y + r} A{r},{r} 0 1,1 {x + w},{y + r} "
             f"A{r},{r} 0 1,1 {x},{y + r} Z")
    elif kind == "arch":
        d = (f"M{x},{y + h} L{x},{y + w / 2} A{w / 2},{w / 2} 0 0,1 {x + w},{y + w / 2} "
             f"L{x + w},{y + h} Z")
    elif kind == "triangle":
        d = f"M{x},{y + h} L{x},{y + h * 0.42} L{x + w / 2},{y} L{x + w},{y + h * 0.42} L{x + w},{y + h} Z"
    else:
        d = rect_d(x, y, w, h)
    inner = view if view is not None else sky_view(x, y, w, h)
    out = [path(d, frame, sw=sw)]
    fw = max(3.0, w * 0.07)
    # the glass area, a little inside the frame
    if kind == "round":
        r = w / 2 - fw
        gd = (f"M{x + fw},{y + w / 2} A{r},{r} 0 1,1 {x + w - fw},{y + w / 2} "
              f"A{r},{r} 0 1,1 {x + fw},{y + w / 2} Z")
    elif kind == "arch":
        r = w / 2 - fw
        gd = (f"M{x + fw},{y + h - fw} L{x + fw},{y + w / 2} A{r},{r} 0 0,1 {x + w - fw},{y + w / 2} "
              f"L{x + w - fw},{y + h - fw} Z")
    elif kind == "triangle":
        gd = (f"M{x + fw},{y + h - fw} L{x + fw},{y + h * 0.42 + fw * 0.4} L{x + w / 2},{y + fw * 1.3} "
              f"L{x + w - fw},{y + h * 0.42 + fw * 0.4} L{x + w - fw},{y + h - fw} Z")
    else:
        gd = rect_d(x + fw, y + fw, w - 2 * fw, h - 2 * fw)
    out += clipped(gd, inner)
    out.append(path(gd, None, sw=sw))
    if panes:
        mx = x + w / 2
        out.append(seg(mx, y + fw * (1.3 if kind == "triangle" else 1), mx, y + h - fw,
                       stroke=frame, sw=fw * 0.8))
        out.append(seg(x + fw, y + h * 0.55, x + w - fw, y + h * 0.55, stroke=frame,
                       sw=fw * 0.8))
    if sill:
        out.append(rect(x - fw, y + h - fw * 0.4, w + 2 * fw, fw * 1.4, frame, rx=fw * 0.3, sw=sw))
    return out


def curtain(x, y, w, h, colour, side="left", trim=None, sw=None):
    """A tied-back curtain hanging from (x, y)."""
    if side == "left":
        d = (f"M{x},{y} L{x + w},{y} Q{x + w * 0.55},{y + h * 0.45} {x + w * 0.35},{y + h * 0.6} "
             f"Q{x + w * 0.6},{y + h * 0.8} {x + w * 0.5},{y + h} L{x},{y + h} Z")
        tie = (x + w * 0.38, y + h * 0.6)
    else:
        d = (f"M{x + w},{y} L{x},{y} Q{x + w * 0.45},{y + h * 0.45} {x + w * 0.65},{y + h * 0.6} "
             f"Q{x + w * 0.4},{y + h * 0.8} {x + w * 0.5},{y + h} L{x + w},{y + h} Z")
        tie = (x + w * 0.62, y + h * 0.6)
    out = [path(d, colour, sw=sw)]
    for i in range(1, 3):
        xx = x + w * i / 3 * (0.55 if side == "left" else 1) + (0 if side == "left" else w * 0.45 * (1 - i / 3))
        out.append(path(f"M{xx},{y + 2} Q{xx + (w * 0.05)},{y + h * 0.3} {tie[0]},{tie[1]}",
                        None, sw=(sw or 1) * 0.6, opacity=0.5))
    out.append(ellipse(tie[0], tie[1], w * 0.16, w * 0.08, trim or GOLD, sw=sw))
    return out


def bunting(x0, y0, x1, y1, n, colours, sag=14, size=12, shape="triangle", sw=None,
            reach=False):
    """Flags on a sagging string; shape is triangle, square or circle. With
    reach, a string that starts or ends at the picture's edge goes on to the
    reach as one more string of flags."""
    out = []
    if reach:
        per = (x1 - x0) / n
        if x0 <= PICTURE[0] and REACH.l < x0:
            k = max(1, round((x0 - REACH.l) / per))
            out += bunting(REACH.l, y0, x0, y0, k, colours[::-1], sag, size, shape, sw)
        if x1 >= PICTURE[1] and REACH.r > x1:
            k = max(1, round((REACH.r - x1) / per))
            out += bunting(x1, y1, REACH.r, y1, k, colours, sag, size, shape, sw)
    out += [path(f"M{x0},{y0} Q{(x0 + x1) / 2},{(y0 + y1) / 2 + sag * 2} {x1},{y1}",
                None, sw=sw)]
    for i in range(n):
        t = (i + 0.5) / n
        x = (1 - t) ** 2 * x0 + 2 * t * (1 - t) * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * t * (1 - t) * ((y0 + y1) / 2 + sag * 2) + t * t * y1
        c = colours[i % len(colours)]
        if shape == "triangle":
            out.append(poly([(x - size / 2, y), (x + size / 2, y), (x, y + size * 1.2)], c, sw=sw))
        elif shape == "square":
            out.append(seg(x, y, x, y + 3, sw=sw))
            out.append(rect(x - size / 2, y + 3, size, size, c, rx=size * 0.15, sw=sw))
        else:
            out.append(seg(x, y, x, y + 3, sw=sw))
            out.append(circle(x, y + 3 + size / 2, size / 2, c, sw=sw))
    return out


def picture_frame(x, y, w, h, inner, frame=GOLD, sw=None):
    fw = max(3.0, min(w, h) * 0.1)
    return [rect(x, y, w, h, frame, rx=1.5, sw=sw),
            rect(x + fw, y + fw, w - 2 * fw, h - 2 * fw, CREAM, sw=sw * 0.7 if sw else None),
            *clipped(rect_d(x + fw, y + fw, w - 2 * fw, h - 2 * fw), inner)]


def plant(cx, base, s=1.0, pot=TERRA, sw=None):
    leaves = []
    for a, l in ((-60, 24), (-30, 30), (0, 34), (30, 30), (60, 24), (-12, 26), (14, 27)):
        r = math.radians(a - 90)
        ex, ey = l * math.cos(r), l * math.sin(r)
        leaves.append(path(f"M0,0 Q{ex * 0.5 - ey * 0.25},{ey * 0.5 + ex * 0.25} {ex},{ey} "
                           f"Q{ex * 0.5 + ey * 0.25},{ey * 0.5 - ex * 0.25} 0,0 Z",
                           LEAF if a % 20 else LEAF_D, sw=sw))
    return g([g(leaves, "translate(0,-16)"),
              path("M-12,-18 L12,-18 L9,0 L-9,0 Z", pot, sw=sw),
              rect(-14, -21, 28, 5, pot, rx=1.5, sw=sw)],
             f"translate({cx},{base}) scale({s})")


def lamp_round(cx, cy, r, colour=GOLD, sw=None, chain_top=None):
    out = []
    if chain_top is not None:
        out.append(seg(cx, chain_top, cx, cy - r, sw=sw))
    out += [circle(cx, cy, r, colour, sw=sw),
            ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.35, r * 0.22, WHITE, stroke=None,
                    opacity=0.6)]
    return out


# ------------------------------------------------------------------ food

def plate(cx, cy, rx, ry, colour, rim=None, sw=None):
    rim = rim or colour
    return [ellipse(cx, cy + ry * 0.12, rx, ry, OUT, stroke=None, opacity=0.25),
            ellipse(cx, cy, rx, ry, rim, sw=sw),
            ellipse(cx, cy - ry * 0.05, rx * 0.72, ry * 0.68, colour, sw=sw * 0.7 if sw else None),
            ellipse(cx - rx * 0.35, cy - ry * 0.45, rx * 0.22, ry * 0.12, WHITE,
                    stroke=None, opacity=0.35)]


def bread_square(cx, cy, s, sw=None):
    """A square slice of bread: the king's food."""
    h = s / 2
    return [path(round_poly([(cx - h, cy - h), (cx + h, cy - h), (cx + h, cy + h),
                             (cx - h, cy + h)], s * 0.14), CRUST, sw=sw),
            path(round_poly([(cx - h * 0.78, cy - h * 0.78), (cx + h * 0.78, cy - h * 0.78),
                             (cx + h * 0.78, cy + h * 0.78), (cx - h * 0.78, cy + h * 0.78)],
                            s * 0.1), BREAD, stroke=None),
            [circle(cx + dx * s, cy + dy * s, s * 0.035, BREAD_D, stroke=None)
             for dx, dy in ((-0.2, -0.15), (0.15, -0.2), (0.05, 0.1), (-0.15, 0.2), (0.22, 0.18))]]


def cheese_square(cx, cy, s, sw=None):
    h = s / 2
    return [rect(cx - h, cy - h, s, s, YELLOW, rx=s * 0.1, sw=sw),
            circle(cx - h * 0.35, cy - h * 0.3, s * 0.1, GOLD, stroke=None),
            circle(cx + h * 0.4, cy + h * 0.25, s * 0.13, GOLD, stroke=None),
            circle(cx - h * 0.2, cy + h * 0.5, s * 0.07, GOLD, stroke=None)]


def cake_square(cx, cy, s, sw=None):
    h = s / 2
    return [rect(cx - h, cy - h, s, s, "#F6D2A2", rx=s * 0.08, sw=sw),
            rect(cx - h, cy - h, s, s * 0.3, MAGENTA_L, rx=s * 0.08, sw=sw),
            rect(cx - h, cy + s * 0.02, s, s * 0.12, MAGENTA_L, stroke=None),
            circle(cx, cy - h - s * 0.05, s * 0.1, RED, sw=sw)]


def watermelon(cx, cy, w, h, sw=None):
    """A triangular slice of watermelon, point up: the queen's food."""
    pts = [(cx, cy - h / 2), (cx + w / 2, cy + h / 2), (cx - w / 2, cy + h / 2)]
    rind = [(cx - w / 2, cy + h / 2), (cx + w / 2, cy + h / 2),
            (cx + w / 2 - w * 0.04, cy + h / 2 + h * 0.16), (cx - w / 2 + w * 0.04, cy + h / 2 + h * 0.16)]
    seeds = [circle(cx + dx * w, cy + dy * h, max(0.6, w * 0.03), OUT, stroke=None)
             for dx, dy in ((0, -0.1), (-0.12, 0.15), (0.12, 0.15), (-0.24, 0.35), (0.24, 0.35), (0, 0.3))]
    return [path(round_poly(rind, w * 0.05), GREEN, sw=sw),
            path(round_poly(pts, w * 0.06), "#F25C5F", sw=sw),
            seg(cx - w / 2 + w * 0.05, cy + h / 2 - h * 0.02, cx + w / 2 - w * 0.05,
                cy + h / 2 - h * 0.02, stroke=WHITE, sw=(sw or 1) * 1.2, opacity=0.8),
            seeds]


def singara(cx, cy, w, h, sw=None):
    """A triangular Bengali pastry, point up."""
    pts = [(cx, cy - h / 2), (cx + w / 2, cy + h / 2), (cx - w / 2, cy + h / 2)]
    return [path(round_poly(pts, w * 0.14), BREAD, sw=sw),
            path(f"M{cx},{cy - h / 2 + h * 0.15} L{cx},{cy + h / 2 - h * 0.1}", None,
                 stroke=BREAD_D, sw=(sw or 1) * 0.8),
            [circle(cx + dx * w, cy + dy * h, w * 0.03, BREAD_D, stroke=None)
             for dx, dy in ((-0.15, 0.2), (0.15, 0.25), (-0.05, 0.05), (0.2, 0.35))]]


def paratha(cx, cy, w, h, sw=None):
    """A triangular paratha lying flat, seen from above and in front: a thin
    golden flatbread folded into a triangle, its edge showing below, the fold
    inside and browned spots; the colours of the one the queen eats. (cx, cy)
    is its middle, w its width; h is ignored beyond keeping it flat (a third
    of the width), so it never stands up like a pastry."""
    d = w * 0.42                       # depth of the triangle in perspective
    edge = max(1.0, w * 0.05)          # the bread's thickness
    pts = [(cx - w / 2, cy + d * 0.45), (cx + w / 2, cy + d * 0.45), (cx + w * 0.06, cy - d * 0.55)]
    under = [(x, y + edge) for x, y in pts]
    fold = [(cx - w * 0.27, cy + d * 0.28), (cx + w * 0.27, cy + d * 0.28), (cx + w * 0.04, cy - d * 0.2)]
    return [path(round_poly(under, w * 0.1), "#DDA65A", sw=sw),
            path(round_poly(pts, w * 0.1), "#EFC983", sw=sw),
            path(round_poly(fold, w * 0.06), None, stroke="#D39B4C", sw=(sw or 1) * 0.5),
            [ellipse(cx + dx * w, cy + dy * d, w * 0.045, w * 0.028, "#C47F32", stroke=None)
             for dx, dy in ((-0.3, 0.3), (0.26, 0.32), (0.0, 0.05), (0.12, -0.3), (-0.12, 0.34))]]


def rasgulla(cx, cy, r, sw=None):
    """A round rasgulla: a soft white ball with a shine (Dumpo's food)."""
    return [circle(cx, cy, r, "#FFF6E4", sw=sw),
            circle(cx - r * 0.35, cy - r * 0.35, r * 0.28, WHITE, stroke=None)]


def rasgulla_bowl(cx, cy, w, sw=None):
    """A bowl of rasgullas in syrup, its top centred at (cx, cy), w wide."""
    r = w * 0.16
    out = [rasgulla(cx + dx * w, cy - r * 0.6 + dy * w, r, sw) for dx, dy in ((-0.26, 0), (0.26, 0), (0, -0.1))]
    out += [path(f"M{cx - w / 2},{cy} Q{cx},{cy + w * 0.62} {cx + w / 2},{cy} Z", "#2A9D8F", sw=sw),
            ellipse(cx, cy, w / 2, w * 0.09, "#F7E3A6", sw=sw),
            rasgulla(cx, cy - r * 0.3, r, sw)]
    return out


def basket(cx, base, w, h, foods=(), sw=None):
    """A woven basket standing at `base`, with foods (element lists) peeking
    over its rim."""
    top = base - h
    out = list(foods)
    out += [path(f"M{cx - w / 2},{top} L{cx + w / 2},{top} L{cx + w * 0.4},{base} L{cx - w * 0.4},{base} Z",
                 "#C98A3C", sw=sw)]
    out += [seg(cx - w * 0.45, top + h * k, cx + w * 0.45, top + h * k, stroke="#9A6428", sw=(sw or 1) * 0.7)
            for k in (0.35, 0.7)]
    out += [path(f"M{cx - w * 0.42},{top} Q{cx},{top - h * 1.1} {cx + w * 0.42},{top}", None,
                 stroke="#9A6428", sw=(sw or 1) * 2.4)]
    return out


def cheese_wedge(cx, cy, w, h, sw=None):
    pts = [(cx, cy - h / 2), (cx + w / 2, cy + h / 2), (cx - w / 2, cy + h / 2)]
    return [path(round_poly(pts, w * 0.08), YELLOW, sw=sw),
            circle(cx - w * 0.1, cy + h * 0.15, w * 0.08, GOLD, stroke=None),
            circle(cx + w * 0.15, cy + h * 0.3, w * 0.06, GOLD, stroke=None)]


def orange_fruit(cx, cy, r, sw=None):
    """A round orange: Dumpo's food."""
    return [circle(cx, cy, r, ORANGE, sw=sw),
            ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.2, WHITE, stroke=None, opacity=0.45),
            path(f"M{cx},{cy - r * 0.95} Q{cx + r * 0.5},{cy - r * 1.45} {cx + r * 0.8},{cy - r * 1.05} "
                 f"Q{cx + r * 0.3},{cy - r * 0.8} {cx},{cy - r * 0.95} Z", LEAF, sw=sw)]


def tomato(cx, cy, r, sw=None):
    return [circle(cx, cy, r, RED, sw=sw),
            ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.2, WHITE, stroke=None, opacity=0.45),
            poly([(cx - r * 0.5, cy - r * 0.8), (cx, cy - r * 1.05), (cx + r * 0.5, cy - r * 0.8),
                  (cx, cy - r * 0.65)], LEAF, sw=sw)]


def laddoo(cx, cy, r, sw=None):
    return [circle(cx, cy, r, "#F4A93B", sw=sw),
            [circle(cx + dx * r, cy + dy * r, r * 0.09, "#D98522", stroke=None)
             for dx, dy in ((-0.4, -0.2), (0.3, -0.4), (0.1, 0.2), (-0.2, 0.5), (0.5, 0.3))]]


def roti(cx, cy, rx, ry, sw=None):
    return [ellipse(cx, cy, rx, ry, BREAD, sw=sw),
            [circle(cx + dx * rx, cy + dy * ry, rx * 0.07, BREAD_D, stroke=None)
             for dx, dy in ((-0.4, -0.2), (0.3, -0.3), (0.1, 0.3), (-0.2, 0.4), (0.5, 0.2))]]


def round_cake(cx, cy, r, h, sw=None):
    """A tall round cake with a cherry."""
    return [path(f"M{cx - r},{cy} L{cx - r},{cy + h} A{r},{r * 0.35} 0 0,0 {cx + r},{cy + h} "
                 f"L{cx + r},{cy} Z", "#F6D2A2", sw=sw),
            path(f"M{cx - r},{cy + h * 0.45} A{r},{r * 0.35} 0 0,0 {cx + r},{cy + h * 0.45}",
                 None, stroke=MAGENTA_L, sw=(sw or 1) * 2.5),
            ellipse(cx, cy, r, r * 0.35, "#FBE7EF", sw=sw),
            circle(cx, cy - r * 0.2, r * 0.18, RED, sw=sw)]


def bowl(cx, cy, rx, h, colour, food=None, sw=None):
    """A round bowl seen from the front, food heaped in it."""
    out = []
    if food:
        out.append(path(f"M{cx - rx * 0.92},{cy} Q{cx},{cy - h * 0.9} {cx + rx * 0.92},{cy} Z", food, sw=sw))
    out += [path(f"M{cx - rx},{cy} Q{cx - rx},{cy + h} {cx},{cy + h} Q{cx + rx},{cy + h} {cx + rx},{cy} Z",
                 colour, sw=sw),
            ellipse(cx, cy, rx, rx * 0.22, colour, sw=sw),
            path(f"M{cx - rx * 0.7},{cy + h * 0.35} Q{cx},{cy + h * 0.55} {cx + rx * 0.7},{cy + h * 0.35}",
                 None, stroke=WHITE, sw=(sw or 1) * 1.2, opacity=0.5)]
    if food:
        out.append(ellipse(cx, cy, rx * 0.86, rx * 0.16, food, stroke=None))
    return out


def pot(cx, cy, rx, h, colour, sw=None, lid=True):
    """A round cooking pot."""
    out = [path(f"M{cx - rx},{cy} Q{cx - rx * 1.05},{cy + h} {cx},{cy + h} "
                f"Q{cx + rx * 1.05},{cy + h} {cx + rx},{cy} Z", colour, sw=sw),
           ellipse(cx - rx * 1.08, cy + h * 0.25, rx * 0.16, h * 0.1, colour, sw=sw),
           ellipse(cx + rx * 1.08, cy + h * 0.25, rx * 0.16, h * 0.1, colour, sw=sw),
           ellipse(cx, cy, rx, rx * 0.25, colour, sw=sw)]
    if lid:
        out += [path(f"M{cx - rx * 0.95},{cy} Q{cx},{cy - rx * 0.6} {cx + rx * 0.95},{cy} Z", colour, sw=sw),
                circle(cx, cy - rx * 0.42, rx * 0.12, colour, sw=sw)]
    return out
