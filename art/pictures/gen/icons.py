"""The wall clock, the title and logos, and the small game and brush icons
of the information panel (the same game pictures hang in the game menu)."""

import math

from lib import letters
from lib.motifs import plate, bread_square, watermelon, orange_fruit
from lib.palette import *  # noqa: F401,F403 - the one palette
from lib.svg import (document, rect, crect, circle, ellipse, poly, path, g,
                     seg, at, line_width, tri_up)


# ------------------------------------------------------------ the clock
# The clock group centres all five pictures on one point and turns the hands
# about their anchors (hour 0.6, minute 0.7, second 0.75 of the height), so
# each hand is drawn with its pivot at exactly that height of its picture.

FACE = 200


def clock_face():
    line_width(4)
    ticks = []
    for i in range(12):
        a = math.radians(i * 30 - 90)
        r = 7 if i % 3 == 0 else 4.5
        ticks.append(circle(100 + 68 * math.cos(a), 100 + 68 * math.sin(a), r,
                            ORANGE if i % 3 == 0 else TEAL, sw=2.5))
    return document(FACE, FACE, [
        circle(100, 104, 95, OUT, stroke=None, opacity=0.2),
        circle(100, 100, 95, TEAL),
        circle(100, 100, 84, TEAL_D, sw=2.5),
        circle(100, 100, 80, CREAM, sw=3),
        ellipse(78, 62, 34, 16, WHITE, stroke=None, opacity=0.6),
        ticks,
    ])


def hand(w, h, pivot_frac, tip, tail, colour, width, knob=None):
    """A clock hand pointing up, its pivot at pivot_frac of the height."""
    line_width(2)
    py = h * pivot_frac
    cx = w / 2
    out = [path(f"M{cx},{tip} L{cx},{py + tail}", None, sw=width + 4),
           path(f"M{cx},{tip} L{cx},{py + tail}", None, stroke=colour, sw=width)]
    if knob:
        out += [circle(cx, py + tail, knob, colour, sw=2)]
    return document(w, h, out)


def hour_hand():
    return hand(16, 80, 0.6, 6, 8, OUT, 7)


def minute_hand():
    return hand(12, 110, 0.7, 5, 9, OUT, 5)


def second_hand():
    return hand(10, 120, 0.75, 4, 14, RED, 2.4, knob=3.2)


def clock_centre():
    line_width(2)
    return document(20, 20, [circle(10, 10, 8, GOLD), circle(10, 10, 3, GOLD_D, stroke=None)])


# ------------------------------------------------------------ lettering

def shape_marks(x, y, s):
    """A square, a triangle and a circle in a row: the app's mark."""
    return [crect(x, y, s, s, BLUE, rx=s * 0.12),
            poly(tri_up(x + s * 1.25, y, s * 1.1, s), MAGENTA),
            circle(x + s * 2.5, y, s * 0.52, ORANGE)]


def title():
    """img/title/title.png, shown 180 x 90 (natural / 3.5): "Tarimbo" over
    "Shapes", the second line set in, as the two touch bands expect."""
    line_width(2.4)
    u1 = 160 / letters.measure("Tarimbo")
    u2 = 120 / letters.measure("Shapes")
    out = letters.word("Tarimbo", 8, 9, u1, [BLUE, GOLD_D, MAGENTA, TEAL, ORANGE, BLUE, MAGENTA])
    out += letters.word("Shapes", 38, 50, u2, [MAGENTA, ORANGE, TEAL, BLUE, GOLD_D, MAGENTA])
    out += shape_marks(7, 70, 8)
    return document(180, 90, out)


def logo_tarimbo():
    """img/title/tarimbo-logo.png, shown about 120 x 40."""
    line_width(1.8)
    u = 78 / letters.measure("Tarimbo")
    out = [rect(2, 2, 116, 36, CREAM, rx=10),
           crect(14, 20, 13, 13, BLUE, rx=1.5), poly(tri_up(24, 14, 12, 11), MAGENTA),
           circle(25, 27, 6.5, ORANGE)]
    out += letters.word("Tarimbo", 36, 20 - 4 * u, u, [BLUE, MAGENTA, ORANGE, TEAL], shine=False)
    return document(120, 40, out)


def logo_word(text, w, h, mark, colours, stacked=False):
    """A mark and a word: side by side, or the mark above the word."""
    line_width(1.6)
    if stacked:
        u = (w - 6) / letters.measure(text)
        return document(w, h, [mark(w / 2, h * 0.27, h * 0.24)] +
                        letters.word(text, 3, h - 9.5 * u, u, colours, shine=False))
    u = (w - h - 6) / letters.measure(text)
    return document(w, h, [mark(h / 2, h / 2, h * 0.42)] +
                    letters.word(text, h + 2, h / 2 - 4.5 * u, u, colours, shine=False))


def pelgrin_logo():
    """img/title/pelgrin-logo.png: the developing partner (shown 120 x 40)."""
    def mark(cx, cy, r):
        return [circle(cx, cy, r, TEAL),
                path(f"M{cx - r * 0.6},{cy + r * 0.2} Q{cx},{cy - r * 0.9} {cx + r * 0.6},{cy - r * 0.3} "
                     f"Q{cx + r * 0.1},{cy + r * 0.1} {cx - r * 0.6},{cy + r * 0.2} Z", WHITE, sw=1.2)]
    return logo_word("Pelgrin", 120, 40, mark, [TEAL_D, TEAL])


def dorvan_logo():
    """img/title/dorvanLogo.png: the sponsor (shown 80 x 40)."""
    def mark(cx, cy, r):
        return [circle(cx, cy, r * 0.55, GOLD),
                [seg(cx + r * 0.75 * math.cos(a), cy + r * 0.75 * math.sin(a),
                     cx + r * math.cos(a), cy + r * math.sin(a), stroke=GOLD_D, sw=2)
                 for a in [i * math.pi / 4 for i in range(8)]]]
    return logo_word("Dorvan", 80, 40, mark, [ORANGE, GOLD_D], stacked=True)


def velmora_logo():
    """img/title/velmoraLogo.png: the maker (shown 80 x 40)."""
    def mark(cx, cy, r):
        return [path(f"M{cx},{cy + r * 0.8} C{cx - r * 1.4},{cy - r * 0.2} {cx - r * 0.5},{cy - r * 1.2} "
                     f"{cx},{cy - r * 0.35} C{cx + r * 0.5},{cy - r * 1.2} {cx + r * 1.4},{cy - r * 0.2} "
                     f"{cx},{cy + r * 0.8} Z", MAGENTA)]
    return logo_word("Velmora", 80, 40, mark, [MAGENTA_D, PURPLE], stacked=True)


# ------------------------------------------------------------ game pictures

def tracing_picture(s=1.0):
    """Dotted square, triangle and circle on a small board (the tracing game)."""
    dash = 'stroke-dasharray="5 4"'
    return g([
        rect(-46, -34, 92, 68, WOOD, rx=6),
        rect(-40, -28, 80, 56, TEAL_LL, rx=3, sw=1.2),
        rect(-34, -12, 20, 20, None, stroke=BLUE, sw=3.2, extra=dash),
        poly(tri_up(0, -2, 22, 20), None, stroke=MAGENTA, sw=3.2, extra=dash),
        circle(25, -2, 10.5, None, stroke=ORANGE, sw=3.2, extra=dash),
        path("M8,20 L26,4 L30,8 L12,24 Z", GOLD, sw=1.2),
        poly([(8, 20), (12, 24), (5, 27)], WOOD_LL, sw=1.2),
    ], f"scale({s})")


def food_picture(s=1.0):
    """A plate with square bread, a triangle of melon and a round orange."""
    return g([
        plate(0, 10, 44, 18, WHITE, GREY_L),
        bread_square(-20, 0, 22),
        watermelon(6, 0, 20, 20),
        orange_fruit(28, 4, 10),
    ], f"scale({s})")


def paint_picture(s=1.0):
    """A palette with three paints and a brush (the painting game)."""
    pal = ("M-40,6 Q-44,-24 -8,-28 Q34,-30 40,-4 Q44,16 22,14 Q10,12 10,22 "
           "Q8,34 -14,30 Q-38,26 -40,6 Z")
    return g([
        path(pal, WOOD_LL),
        circle(-22, -8, 7, RED, sw=1.2), circle(-2, -16, 7, GREEN, sw=1.2),
        circle(20, -12, 7, PBLUE, sw=1.2), circle(-20, 14, 6, YELLOW, sw=1.2),
        ellipse(-4, 18, 6, 5, CREAM, sw=1.2),
        brush_shape(RED, 22, 2, 0.55, 40),
    ], f"scale({s})")


def brush_shape(colour, x, y, s, angle):
    """A paint brush, bristles up, turned by angle about its tip at (x, y)."""
    return at(x, y, [
        path("M-4,40 L4,40 L5,86 Q0,92 -5,86 Z", WOOD),
        rect(-6, 24, 12, 18, GREY_L, rx=2),
        seg(-6, 31, 6, 31, stroke=GREY, sw=1.2),
        path("M-6,25 Q-8,10 0,0 Q8,10 6,25 Z", colour),
        path("M-2,22 Q-3,12 0,6", None, stroke=WHITE, sw=1.2, opacity=0.6),
    ], scale=s, rotate=angle)


def icon_doc(size, child, scale):
    line_width(2)
    return document(size, size, [at(size / 2, size / 2, child, scale=scale)])


def shape_icon():
    """img/title/shape.png (shown at natural / 3.7, about 50 points)."""
    return icon_doc(100, tracing_picture(), 1.0)


def food_icon():
    """img/title/food.png."""
    return icon_doc(100, food_picture(), 1.0)


def paint_icon():
    """img/title/paint.png."""
    return icon_doc(100, paint_picture(), 1.05)


def brush_icon(colour):
    """img/brushIcon.png (blue) and img/title/brushIcon.png (green): the
    brush that the painting game's child drags."""
    line_width(2.2)
    return document(100, 100, [brush_shape(colour, 24, 18, 0.86, -45)])
