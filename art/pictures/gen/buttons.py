"""The app's buttons: one tile shape, one glyph per action.

Drawn in a 100 x 100 box; the tile is a round-cornered square with a darker
lower edge, so that every button reads as something to press.
"""

from lib.palette import (OUT, WHITE, GREEN, GREEN_D, RED, RED_D, ORANGE,
                         TERRA_D, PBLUE, PBLUE_D, TEAL, TEAL_D, PURPLE,
                         PURPLE_D, GOLD, BLUE, MAGENTA, CHARCOAL)
from lib.svg import (document, rect, circle, poly, path, g, line_width,
                     round_poly, ellipse, seg)

LINE = 4.2


def tile(face, edge, round_tile=False):
    """The pressable tile, in a 100 x 100 box."""
    line_width(LINE)
    if round_tile:
        return [circle(50, 53, 44, edge),
                circle(50, 49, 44, face),
                ellipse(50, 30, 30, 15, WHITE, stroke=None, opacity=0.28)]
    return [rect(6, 10, 88, 86, edge, rx=24),
            rect(6, 5, 88, 86, face, rx=24),
            rect(16, 11, 68, 26, WHITE, rx=13, stroke=None, opacity=0.25)]


def glyph_play():
    return path(round_poly([(38, 27), (74, 48), (38, 69)], 7), WHITE)


def glyph_stop():
    return rect(31, 29, 38, 38, WHITE, rx=8)


def glyph_record():
    # a microphone: the app records the child's own voice
    return [path("M30,47 Q30,70 50,70 Q70,70 70,47", None, sw=5.5,
                 stroke=OUT),
            path("M30,47 Q30,70 50,70 Q70,70 70,47", None, sw=3, stroke=WHITE),
            seg(50, 71, 50, 80, sw=7), seg(50, 71, 50, 80, sw=3.5, stroke=WHITE),
            rect(37, 80, 26, 6, WHITE, rx=3, sw=2.6),
            rect(39, 18, 22, 40, WHITE, rx=11),
            seg(44, 30, 56, 30, sw=2.2, stroke=RED), seg(44, 37, 56, 37, sw=2.2, stroke=RED),
            seg(44, 44, 56, 44, sw=2.2, stroke=RED)]


def glyph_home():
    return [path(round_poly([(50, 18), (82, 46), (18, 46)], 5), WHITE),
            rect(27, 42, 46, 34, WHITE, rx=4),
            rect(43, 54, 15, 22, ORANGE, rx=3, sw=3),
            rect(63, 22, 8, 14, WHITE, rx=2, sw=3)]


def glyph_book():
    return [path("M50,30 Q36,22 18,26 L18,72 Q36,68 50,76 Z", WHITE),
            path("M50,30 Q64,22 82,26 L82,72 Q64,68 50,76 Z", WHITE),
            path("M25,38 Q34,36 43,40 M25,48 Q34,46 43,50 M25,58 Q34,56 43,60",
                 None, stroke=PBLUE, sw=2.6),
            path("M57,40 Q66,36 75,38 M57,50 Q66,46 75,48 M57,60 Q66,56 75,58",
                 None, stroke=PBLUE, sw=2.6)]


def glyph_up():
    return path(round_poly([(50, 20), (78, 50), (61, 50), (61, 76), (39, 76),
                            (39, 50), (22, 50)], 4), WHITE)


def glyph_info():
    return [circle(50, 28, 7.5, WHITE), rect(42, 41, 16, 37, WHITE, rx=7)]


def glyph_game():
    # a game pad whose buttons are the app's three shapes
    pad = ("M24,38 Q30,30 40,33 L60,33 Q70,30 76,38 Q88,58 84,70 Q80,78 72,72 "
           "L64,63 L36,63 L28,72 Q20,78 16,70 Q12,58 24,38 Z")
    return [path(pad, WHITE),
            rect(27, 44, 16, 6, CHARCOAL, rx=2, sw=0, stroke=None),
            rect(32, 39, 6, 16, CHARCOAL, rx=2, sw=0, stroke=None),
            rect(58, 39, 8, 8, BLUE, rx=1.5, sw=2),
            poly([(72, 38), (77, 47), (67, 47)], MAGENTA, sw=2),
            circle(69, 54, 4.5, GOLD, sw=2),
            circle(60, 54, 0.1, WHITE, stroke=None)]


BUTTONS = {
    "play": (GREEN, GREEN_D, glyph_play),
    "stop": (RED, RED_D, glyph_stop),
    "record": (RED, RED_D, glyph_record),
    "home": (ORANGE, TERRA_D, glyph_home),
    "book": (PBLUE, PBLUE_D, glyph_book),
    "up": (TEAL, TEAL_D, glyph_up),
    "game": (PURPLE, PURPLE_D, glyph_game),
}


def button(name):
    face, edge, glyph = BUTTONS[name]
    return document(100, 100, [tile(face, edge), g(glyph(), "translate(0,-2)")])


def info_button():
    return document(100, 100, [tile(PBLUE, PBLUE_D, round_tile=True), glyph_info()])
