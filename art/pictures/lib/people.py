"""The king's square crown as a picture motif (the banner behind the throne
on page one). The characters themselves are drawn once, as the book's
figures (art/figures); pictures that show them (the title's king and
queen, the page thumbnails) are made from those figures.
"""

from .palette import BLUE, GOLD, GOLD_D, GOLD_L, MAGENTA, TEAL
from .svg import rect, crect, poly


def king_crown(y_base=-26, w=46, h=24):
    """The square crown: a gold box with square battlements and square gems."""
    top = y_base - h
    merlon = w / 5
    pts = [(-w / 2, y_base), (-w / 2, top - merlon * 0.9)]
    for i in range(5):
        x = -w / 2 + i * merlon
        up = i % 2 == 0
        yy = top - merlon * 0.9 if up else top
        pts += [(x, yy), (x + merlon, yy)]
    pts += [(w / 2, top - merlon * 0.9), (w / 2, y_base)]
    clean = []
    for p in pts:
        if not clean or clean[-1] != p:
            clean.append(p)
    return [poly(clean, GOLD),
            rect(-w / 2, y_base - 7, w, 7, GOLD_D, sw=1.3),
            crect(0, top + h * 0.42, 9, 9, BLUE, sw=1.2),
            crect(-w * 0.3, top + h * 0.45, 6, 6, MAGENTA, sw=1.1),
            crect(w * 0.3, top + h * 0.45, 6, 6, TEAL, sw=1.1),
            crect(-w * 0.3 - 3, top + 3, 2.5, 2.5, GOLD_L, stroke=None)]
