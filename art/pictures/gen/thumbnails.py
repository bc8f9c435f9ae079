"""The page picker's thumbnails (img/menupages/pN.png, shown 150 x 100).

Each shows the 480 x 320 content area of its page: the page's background
and stills where the page places them, and its characters drawn in the
still style where their figures stand.
"""

import re

from gen import backgrounds, icons, stills
from lib import people
from lib.motifs import plate, bread_square
from lib.palette import *  # noqa: F401,F403 - the one palette
from lib.svg import (document, rect, crect, circle, ellipse, poly, path, seg,
                     at, line_width, drawn_with, tri_up)

CX, CY, W, H = 240, 160, 480, 320


def embed(doc, x, y, w, h):
    """A whole picture's SVG as an element placed in the box (x, y, w, h)."""
    body = doc.split("?>", 1)[-1].strip()
    return re.sub(r'^<svg [^>]*?width="[^"]*" height="[^"]*"',
                  f'<svg x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}"',
                  body, count=1)


def made(make):
    """Run another picture's drawing without changing our outline width."""
    width = line_width()
    doc = make()
    line_width(width)
    return doc


def still_at(make, w, h, cx, cy):
    return embed(made(make), cx - w / 2, cy - h / 2, w, h)


def page(n, children):
    bg = embed(made(getattr(backgrounds, f"page{n}")), -45, -30, 570, 380)
    return document(W, H, [bg, children, rect(0, 0, W, H, None, sw=4)])


def clock():
    face = 70
    x, y = CX + 100 + 0.35 * CX, 0.35 * CY
    return [embed(made(icons.clock_face), x - face / 2, y - face / 2, face, face),
            seg(x, y, x - 10, y - 12, sw=4), seg(x, y, x + 20, y - 14, sw=3),
            circle(x, y, 3, GOLD, sw=1.5)]


def legs(colour, w=30, top=150, bottom=200, shoe=OUT):
    return [rect(-w / 2 - 6, top, 14, bottom - top, colour),
            rect(w / 2 - 8, top, 14, bottom - top, colour),
            ellipse(-w / 2 - 2, bottom, 12, 6, shoe), ellipse(w / 2 + 2, bottom, 12, 6, shoe)]


def dumpo_standing(x, top, height):
    """Dumpo on his feet in the box his figure fills: centred at x, from
    the top of his hat at top, height points tall."""
    s = height / 254
    return at(x, top + 70 * s, [legs(CHARCOAL, 34, 120, 178), people.dumpo()], scale=s)


def square_fan(x, y, s):
    """A standing royal fan with a square blade (the fans of page one)."""
    return at(x, y, [rect(-4, 20, 8, 200, GOLD_D), ellipse(0, 222, 30, 8, GOLD),
                     rect(-40, -40, 80, 80, BLUE, rx=6),
                     rect(-30, -30, 60, 60, BLUE_L, rx=4),
                     seg(-30, 0, 30, 0, stroke=GOLD, sw=4), seg(0, -30, 0, 30, stroke=GOLD, sw=4),
                     crect(0, 0, 16, 16, GOLD)], scale=s)


@drawn_with(2.5)
def p1():
    return page(1, [
        still_at(stills.throne, 151.25, 193.25, CX, H - 130),
        square_fan(140, 70, 0.9), square_fan(340, 70, 0.9),
        at(CX, 112, people.king(), scale=0.82),
    ])


@drawn_with(2.5)
def p2():
    return page(2, [
        still_at(stills.colour_bottle_table, 147.5, 121.5, CX - 220, H - 45),
        still_at(lambda: stills.board(1), 189, 298.8, CX - 50, CY + 15),
        at(318, 80, [legs(MAGENTA_D, 28, 140, 200, shoe=GOLD_D),
                     path("M-50,140 L50,140 L56,196 L-56,196 Z", MAGENTA),
                     people.queen()], scale=0.95),
    ])


@drawn_with(2.5)
def p3():
    rx, ry = W - 180, H - 62
    stool = [circle(0, 0, 26, ORANGE), ellipse(0, -4, 20, 9, ORANGE_L, stroke=None)]
    return page(3, [
        clock(),
        at(rx - 60, ry - 42, stool), at(rx + 60, ry - 42, stool),
        dumpo_standing(130, 99, 192),
        still_at(stills.kitchen_table, 300, 157.75, rx, ry),
        plate(rx + 55, ry - 30, 26, 9, CHARCOAL, "#2B2833"),
        plate(rx - 65, ry - 40, 24, 8, PBLUE, PBLUE_D),
        plate(rx, ry + 10, 24, 8, PURPLE, PURPLE_D),
    ])


@drawn_with(2.5)
def p4():
    tx, ty = CX + 60, H - 50
    return page(4, [
        dumpo_standing(75, 101, 202),
        still_at(stills.dining_chair, 141, 244.5, tx - 30, ty - 40),
        still_at(stills.dining_chair, 141, 244.5, tx + 90, ty - 40),
        clock(),
        at(tx - 30, ty - 118, people.king(open_mouth=True), scale=0.62),
        at(tx + 90, ty - 112, people.queen(), scale=0.62),
        still_at(stills.dining_table_p4, 349.5, 123.75, tx, ty),
    ])


@drawn_with(2.5)
def p5():
    return page(5, [
        at(CX + 100, 86, people.shopkeeper(open_mouth=True), scale=0.62),
        still_at(stills.market_counter, 258, 213.5, CX + 150, H - 100),
        dumpo_standing(105, 101, 202),
    ])


@drawn_with(2.5)
def p6():
    tx, ty = CX + 80, H - 50
    return page(6, [
        clock(),
        dumpo_standing(75, 101, 202),
        still_at(stills.dining_chair, 141, 244.5, tx - 20, ty - 40),
        still_at(stills.dining_chair, 141, 244.5, tx + 90, ty - 30),
        at(tx - 20, ty - 118, people.king(), scale=0.62),
        at(tx + 90, ty - 104, people.queen(), scale=0.62),
        still_at(stills.royal_table_p6, 349.5, 123.75, CX + 70, H - 70),
        at(tx - 48, ty - 76, bread_in_hand(), scale=1.0),
        at(tx + 62, ty - 62, poly(tri_up(0, 0, 18, 16), BREAD, sw=1.8)),
    ])


def bread_in_hand():
    return bread_square(0, 0, 18)
