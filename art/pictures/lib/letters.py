"""Hand-drawn bubble lettering for the title and the logos.

The letters are strokes on a small grid (cap height 8, x-height 5, baseline
at y = 8, descenders to 11), drawn twice: a wide dark outline under a
narrower coloured stroke.  No font is needed, so the pictures come out the
same on every machine.
"""

from .palette import OUT, WHITE
from .svg import g, path

# glyph: (width, path data)
GLYPHS = {
    "a": (6.2, "M5.1,5.5 A2.5,2.5 0 1,1 0.1,5.5 A2.5,2.5 0 1,1 5.1,5.5 M5.1,3 L5.1,8"),
    "b": (6.2, "M0.1,0 L0.1,8 M0.1,5.5 A2.5,2.5 0 1,1 5.1,5.5 A2.5,2.5 0 1,1 0.1,5.5"),
    "e": (6.0, "M0.15,5.5 L5.05,5.5 A2.45,2.45 0 1,0 4.33,7.23"),
    "g": (6.2, "M5.1,5.5 A2.5,2.5 0 1,1 0.1,5.5 A2.5,2.5 0 1,1 5.1,5.5 "
               "M5.1,3 L5.1,8.6 Q5.1,10.8 2.6,10.8 Q1.2,10.8 0.5,10"),
    "h": (6.2, "M0.1,0 L0.1,8 M0.1,5.2 Q0.1,3 2.6,3 Q5.1,3 5.1,5.2 L5.1,8"),
    "i": (1.4, "M0.1,3.3 L0.1,8 M0.1,0.9 L0.1,0.95"),
    "l": (1.4, "M0.1,0 L0.1,8"),
    "m": (8.8, "M0.1,3 L0.1,8 M0.1,5 Q0.1,3 2,3 Q3.9,3 3.9,5 L3.9,8 "
               "M3.9,5 Q3.9,3 5.8,3 Q7.7,3 7.7,5 L7.7,8"),
    "n": (6.2, "M0.1,3 L0.1,8 M0.1,5.2 Q0.1,3 2.6,3 Q5.1,3 5.1,5.2 L5.1,8"),
    "o": (6.2, "M5.1,5.5 A2.5,2.5 0 1,1 0.1,5.5 A2.5,2.5 0 1,1 5.1,5.5 Z"),
    "p": (6.2, "M0.1,3 L0.1,11 M0.1,5.5 A2.5,2.5 0 1,1 5.1,5.5 A2.5,2.5 0 1,1 0.1,5.5"),
    "r": (4.2, "M0.1,3 L0.1,8 M0.1,5.3 Q0.3,3 3.4,3.1"),
    "s": (5.4, "M4.6,3.6 Q4,3 2.5,3 Q0.4,3 0.4,4.3 Q0.4,5.4 2.5,5.5 "
               "Q4.8,5.6 4.8,6.8 Q4.8,8 2.5,8 Q0.8,8 0.2,7.3"),
    "v": (5.4, "M0.2,3 L2.7,8 L5.2,3"),
    "D": (7.0, "M0.1,0.2 L0.1,8 L2.5,8 Q6.4,8 6.4,4.1 Q6.4,0.2 2.5,0.2 Z"),
    "P": (6.3, "M0.1,8 L0.1,0.2 L3,0.2 Q5.7,0.2 5.7,2.4 Q5.7,4.6 3,4.6 L0.1,4.6"),
    "S": (6.4, "M5.6,1.2 Q4.8,0.1 3,0.1 Q0.5,0.1 0.5,2.1 Q0.5,3.9 3,4.1 "
               "Q5.8,4.3 5.8,6 Q5.8,8 3,8 Q0.9,8 0.1,6.9"),
    "T": (6.6, "M0.2,0.2 L6.4,0.2 M3.3,0.2 L3.3,8"),
    "V": (6.8, "M0.2,0.2 L3.4,8 L6.6,0.2"),
    " ": (3.0, ""),
}

GAP = 1.5           # between letters
OUTLINE = 2.5       # dark stroke width, in grid units
INK = 1.35          # coloured stroke width


def measure(word):
    return sum(GLYPHS[c][0] for c in word) + GAP * (len(word) - 1)


def word(text, x, y, unit, colours, outline=OUT, ink=INK, shine=True):
    """Draw text with its top-left grid corner at (x, y), unit points per
    grid step; colours cycle over the letters."""
    under, over = [], []
    cx = 0.0
    for i, c in enumerate(text):
        w, d = GLYPHS[c]
        if d:
            t = f"translate({x + cx * unit:.2f},{y:.2f}) scale({unit:.3f})"
            under.append(g(path(d, None, stroke=outline, sw=OUTLINE), t))
            over.append(g(path(d, None, stroke=colours[i % len(colours)], sw=ink), t))
            if shine:
                over.append(g(path(d, None, stroke=WHITE, sw=ink * 0.28, opacity=0.45),
                              t + " translate(-0.25,-0.3)"))
        cx += w + GAP
    return under + over
