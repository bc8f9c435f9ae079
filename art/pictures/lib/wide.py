"""Full-screen pictures and their wings.

A full-screen picture is 570 points wide, drawn in content coordinates from
x = -45 to 525. Screens wider than 3:2 show more than that (a 20:9 phone 711
points, a 21:9 one 747), so each full-screen picture has a wings picture,
760 points wide (x from -140 to 620) and as high as the picture, that the app
draws just below it, centred on the same point. The wings are the same
drawing made with a wider reach: walls, bands, floors and patterns carry on
in step with the picture (pattern_grid, floor, planks and bunting take
reach=True), and the middle, where the picture lies, is left transparent
(with a 1-point overlap under the picture's edge, so no seam shows).

A picture shown at an opacity below 1 over the black screen gets wings
composited the same way: the content at that opacity over black, opaque, with
the same 1-point overlap. The app draws those wings above their picture
(newBackdrop's `translucent`), so the overlap shows the same colour from
either side; below it, the picture's translucent edge would let the wings'
colour through twice.
"""

import contextlib
import math

from .svg import document, g, rect, line_width

PICTURE = (-45, 525)      # the 570-point picture's reach
WINGS = (-140, 620)       # the 760-point wings' reach (covers 21:9 and a little more)


class _Reach:
    l, r = PICTURE
    hole = False          # drawing wings: leave the picture's place empty
    alpha = 1.0           # the picture's opacity on screen


REACH = _Reach()


@contextlib.contextmanager
def wings(alpha=1.0):
    """Draw with the wings' reach, for a picture shown at `alpha`."""
    REACH.l, REACH.r = WINGS
    REACH.hole, REACH.alpha = True, alpha
    try:
        yield
    finally:
        REACH.l, REACH.r = PICTURE
        REACH.hole, REACH.alpha = False, 1.0


def sheet(y, h, fill, **kw):
    """A rectangle across the whole reach (a wall, a sky)."""
    kw.setdefault("stroke", None)
    return rect(REACH.l, y, REACH.r - REACH.l, h, fill, **kw)


def band(y, h, fill, **kw):
    """An outlined band across the whole reach, its ends just past the edges."""
    return rect(REACH.l - 1, y, REACH.r - REACH.l + 2, h, fill, **kw)


def widen(x0, x1, step):
    """A span that touches the picture's edges, carried on to the reach in
    whole steps (so patterns keep their phase)."""
    if x0 <= PICTURE[0] + step:
        x0 -= math.ceil((x0 - REACH.l) / step) * step
    if x1 >= PICTURE[1]:
        x1 = max(x1, REACH.r)
    return x0, x1


def fullscreen(children, h=380, top=30, line=None):
    """The document of a full-screen picture (570 x h points, its content
    origin `top` points down), or of its wings when drawn inside wings()."""
    if line is not None:
        line_width(line)
    w = REACH.r - REACH.l
    body = g(children, f"translate({-REACH.l},{top})")
    if not REACH.hole:
        return document(w, h, [body])
    translucent = REACH.alpha < 1
    x0 = PICTURE[0] - REACH.l + 1
    x1 = PICTURE[1] - REACH.l - 1
    hole = (f'<clipPath id="wings"><path clip-rule="evenodd" d="M0,0 H{w} V{h} H0 Z '
            f'M{x0},0 V{h} H{x1} V0 Z"/></clipPath>')
    if not translucent:
        return document(w, h, [g([body], extra='clip-path="url(#wings)"')], defs=hole)
    over_black = [rect(0, 0, w, h, "#000000", stroke=None), g([body], opacity=REACH.alpha)]
    return document(w, h, [g(over_black, extra='clip-path="url(#wings)"')], defs=hole)
