"""Still pictures of the story pages and the title scene.

Each is drawn in its display size in points (stored at 4x), so positions
read straight against the page layout: e.g. the page-six table is shown at
(cx + 70, H - 70), and its dinner spots are placed relative to that centre,
so the round dishes are drawn where those spots lie.
"""

from lib.motifs import (clipped, rect_d, bowl, pot, orange_fruit, tomato,
                        watermelon, bread_square, laddoo, roti,
                        round_cake, cake_square, plate, pattern_grid, paratha,
                        rasgulla_bowl)
from lib.palette import *  # noqa: F401,F403 - the one palette
from lib.svg import (document, rect, crect, circle, ellipse, poly, path, seg,
                     at, line_width, drawn_with, round_poly, tri_up)

LINE = 1.4


def still(w, h, children):
    return document(w, h, children)


# ------------------------------------------------------------ page 1

@drawn_with(LINE)
def throne():
    """img/page1/chair.png, shown 151.25 x 193.25: the king's square throne."""
    w, h = 151.25, 193.25
    out = [
        ellipse(w / 2, 188, 70, 5, OUT, stroke=None, opacity=0.2),
        # legs and apron
        rect(24, 136, 16, 52, GOLD_D), rect(111, 136, 16, 52, GOLD_D),
        crect(32, 186, 22, 7, GOLD, rx=2), crect(119, 186, 22, 7, GOLD, rx=2),
        rect(20, 132, 111, 22, GOLD),
        [crect(34 + 16.6 * i, 143, 7, 7, BLUE, sw=1) for i in range(6)],
        # the square back
        rect(16, 14, 119, 112, GOLD),
        rect(26, 24, 99, 92, BLUE),
        pattern_grid(36, 34, 118, 110, 13, "square", BLUE_L, 5, opacity=0.55),
        crect(75.6, 40, 24, 24, GOLD), crect(75.6, 40, 12, 12, MAGENTA, sw=1),
        # square finials
        crect(16, 10, 20, 20, GOLD), crect(16, 10, 9, 9, TEAL, sw=1),
        crect(135.25, 10, 20, 20, GOLD), crect(135.25, 10, 9, 9, TEAL, sw=1),
        # seat cushion
        rect(24, 104, 103, 30, BLUE_D, rx=4),
        rect(30, 106, 91, 8, BLUE_L, rx=3, stroke=None, opacity=0.6),
        # square armrests
        rect(2, 86, 30, 52, BLUE), rect(2, 82, 30, 10, GOLD),
        rect(119.25, 86, 30, 52, BLUE), rect(119.25, 82, 30, 10, GOLD),
        crect(17, 112, 10, 10, GOLD, sw=1), crect(134.25, 112, 10, 10, GOLD, sw=1),
    ]
    return still(w, h, out)


# ------------------------------------------------------------ page 2

def bottle(cx, base, w, h, colour, label=GOLD):
    neck = w * 0.34
    body = f"M{cx - w / 2},{base} L{cx - w / 2},{base - h * 0.62} Q{cx - w / 2},{base - h * 0.75} " \
           f"{cx - neck / 2},{base - h * 0.8} L{cx - neck / 2},{base - h * 0.92} " \
           f"L{cx + neck / 2},{base - h * 0.92} L{cx + neck / 2},{base - h * 0.8} " \
           f"Q{cx + w / 2},{base - h * 0.75} {cx + w / 2},{base - h * 0.62} L{cx + w / 2},{base} Z"
    return [path(body, colour),
            rect(cx - neck / 2 - 1, base - h, neck + 2, h * 0.1, WOOD, rx=1.5, sw=1.1),
            poly(tri_up(cx, base - h * 0.34, w * 0.62, h * 0.3), label, sw=1),
            rect(cx - w / 2 + 2.5, base - h * 0.6, 3, h * 0.4, WHITE, rx=1.5, stroke=None, opacity=0.45)]


@drawn_with(LINE)
def colour_bottle_table():
    """img/page2/colour-bottle-table.png, shown 147.5 x 121.5: the queen's
    table of colour bottles (its left half hangs past the screen edge)."""
    w, h = 147.5, 121.5
    tri = [poly([(x, 70), (x + 13, 70), (x + 6.5, 80)], ORANGE, sw=1) for x in range(10, 136, 13)]
    out = [
        rect(22, 70, 9, 50, WOOD_D), rect(116, 70, 9, 50, WOOD_D),
        rect(6, 58, 135.5, 14, WOOD, rx=3),
        path("M8,70 L139.5,70 L139.5,86 L8,86 Z", MAGENTA),
        tri,
        bottle(26, 62, 20, 44, RED, GOLD),
        bottle(50, 62, 22, 52, PBLUE, ORANGE),
        bottle(75, 62, 20, 40, YELLOW, MAGENTA),
        bottle(98, 62, 22, 50, GREEN, GOLD),
        bottle(121, 62, 18, 38, MAGENTA, GOLD),
    ]
    return still(w, h, out)


BOARD_W, BOARD_H = 189, 298.8
# the touchable triangle of the board, in board coordinates: the painting's
# big triangle is drawn on it
TRI = [(94.5, 49.4), (179.5, 199.4), (9.5, 199.4)]


def easel(canvas_art):
    return [
        # legs behind the canvas
        path("M94.5,14 L26,296", None, sw=9), path("M94.5,14 L26,296", None, stroke=WOOD, sw=6),
        path("M94.5,14 L163,296", None, sw=9), path("M94.5,14 L163,296", None, stroke=WOOD, sw=6),
        rect(89.5, 4, 10, 240, WOOD_D),
        rect(84.5, 2, 20, 12, WOOD, rx=3),
        # canvas
        rect(3, 24, 183, 192, WHITE),
        clipped(rect_d(3, 24, 183, 192), canvas_art),
        rect(3, 24, 183, 192, None),
        # the ledge that holds it
        rect(0, 212, 189, 11, WOOD, rx=2),
        rect(6, 222, 177, 4, WOOD_D, rx=1, stroke=None),
    ]


@drawn_with(LINE)
def board(n):
    """img/page2/boardN.png, shown 189 x 298.8: the queen's easel with one of
    her three triangle pictures; the big triangle lies under the touch area."""
    sky = [rect(0, 20, 189, 200, SKY, stroke=None)]
    tri = round_poly(TRI, 4)
    if n == 1:      # pyramids in the desert, triangle after triangle
        art = sky + [rect(0, 170, 189, 50, "#F4D58D", stroke=None),
                     path(tri, ORANGE),
                     path("M94.5,49.4 L179.5,199.4 L120,199.4 Z", GOLD_D, stroke=None, opacity=0.55),
                     path(tri, None),
                     [seg(40 + 8 * i, 199 - 14 * i, 149 - 8 * i, 199 - 14 * i, stroke=GOLD_D, sw=1.1)
                      for i in range(1, 8)],
                     # two small pyramids in front, one each side
                     [[poly([(x, 216), (x + 26, 170), (x + 52, 216)], GOLD, sw=1.1),
                       poly([(x + 26, 170), (x + 52, 216), (x + 34, 216)], GOLD_D, stroke=None, opacity=0.5)]
                      for x in (4, 133)],
                     # triangle birds in the sky
                     [poly([(x, y), (x + 9, y + 3), (x, y + 6)], MAGENTA, sw=0.9)
                      for x, y in ((24, 44), (40, 62), (150, 52))]]
    elif n == 2:    # a mountain with snow, triangle trees and hills in front
        art = sky + [poly([(0, 150), (34, 96), (70, 150)], LEAF, sw=1.1),
                     poly([(120, 150), (158, 100), (196, 150)], LEAF, sw=1.1),
                     path("M-5,170 Q50,150 100,168 Q150,150 195,168 L195,220 L-5,220 Z", LEAF_L, stroke=None),
                     path(tri, PURPLE),
                     path("M94.5,49.4 L120,94 Q108,88 100,98 Q92,88 84,98 Q78,90 70,94 Z", WHITE, sw=1.2),
                     path(tri, None),
                     poly(tri_up(30, 186, 22, 30), LEAF_D, sw=1.2),
                     poly(tri_up(160, 184, 24, 34), LEAF_D, sw=1.2),
                     poly(tri_up(46, 192, 16, 22), LEAF_D, sw=1.1),
                     poly(tri_up(144, 192, 16, 22), LEAF_D, sw=1.1),
                     # a triangle pennant flying on the peak's left
                     poly([(30, 40), (52, 47), (30, 54)], ORANGE, sw=1)]
    else:           # a striped circus tent with a flag
        stripes = [poly([(94.5, 49.4), (9.5 + 34 * i, 199.4), (9.5 + 34 * (i + 1), 199.4)],
                        MAGENTA if i % 2 == 0 else ORANGE, stroke=None) for i in range(5)]
        art = [rect(0, 20, 189, 200, "#FCE6EE", stroke=None),
               rect(0, 190, 189, 30, LEAF_L, stroke=None),
               clipped(tri, stripes),
               path(tri, None),
               seg(94.5, 49.4, 94.5, 30, sw=1.4),
               poly([(94.5, 30), (112, 35), (94.5, 40)], GOLD, sw=1.1),
               path("M80,199.4 L94.5,160 L109,199.4 Z", OUT, stroke=None, opacity=0.85),
               # triangle flags on strings from the tent's top to the corners
               seg(94.5, 40, 4, 96, stroke=OUT, sw=0.8), seg(94.5, 40, 185, 96, stroke=OUT, sw=0.8),
               [poly([(x, 96 - (x - 4) * 56 / 90.5), (x + 10, 96 - (x + 6) * 56 / 90.5 + 3),
                      (x + 4, 96 - (x + 2) * 56 / 90.5 + 12)], c, sw=0.8)
                for x, c in ((14, GOLD), (34, PBLUE), (54, GOLD))],
               [poly([(x, 40 + (x - 94.5) * 56 / 90.5), (x + 10, 40 + (x + 10 - 94.5) * 56 / 90.5),
                      (x + 6, 40 + (x + 4 - 94.5) * 56 / 90.5 + 12)], c, sw=0.8)
                for x, c in ((120, PBLUE), (140, GOLD), (160, PBLUE))]]
    return still(BOARD_W, BOARD_H, easel(art))


# ------------------------------------------------------------ page 3

@drawn_with(LINE)
def kitchen_table():
    """img/page3/table-p3.png, shown 300 x 157.75: Dumpo's round table; the
    three plates (figures) are set on its top, the round stools stand behind."""
    w, h = 300, 157.75
    out = [
        ellipse(150, 150, 58, 6, OUT, stroke=None, opacity=0.2),
        ellipse(150, 146, 48, 8, WOOD_D),
        path("M134,100 L166,100 L160,146 L140,146 Z", WOOD),
        path("M4,62 L4,72 A146,46 0 0,0 296,72 L296,62 Z", WOOD_D),
        ellipse(150, 62, 146, 46, WOOD),
        ellipse(150, 60, 128, 37, WOOD_L, stroke=None),
        ellipse(150, 60, 104, 28, None, stroke=WOOD, sw=1),
        ellipse(150, 60, 70, 18, None, stroke=WOOD, sw=1),
        ellipse(150, 62, 146, 46, None),
    ]
    return still(w, h, out)


# ------------------------------------------------------------ title, pages 4 and 6

@drawn_with(LINE)
def dining_chair():
    """img/title/Chair.png, shown 141 x 244.5: a royal dining chair, seen from
    the front; the king or the queen sits in front of it."""
    w, h = 141, 244.5
    back = "M14,150 L14,36 Q14,4 70.5,4 Q127,4 127,36 L127,150 Z"
    out = [
        rect(20, 156, 12, 86, WOOD_D), rect(109, 156, 12, 86, WOOD_D),
        path(back, WOOD),
        path("M26,146 L26,40 Q26,16 70.5,16 Q115,16 115,40 L115,146 Z", TEAL),
        pattern_grid(38, 30, 104, 140, 14, "dot", TEAL_L, 5, opacity=0.8),
        circle(70.5, 4, 7, GOLD),
        rect(6, 140, 129, 20, TEAL_D, rx=5),
        rect(10, 142, 121, 6, TEAL_L, rx=3, stroke=None, opacity=0.6),
        rect(8, 158, 125, 8, WOOD, rx=2),
    ]
    return still(w, h, out)


def table_cloth(w, top, front, bottom, edge_colours):
    """A long table under a white cloth: top surface from y top to front,
    the cloth hanging to bottom, with a border of the three shapes."""
    surface = f"M10,{top} L{w - 10},{top} L{w},{front} L0,{front} Z"
    hem = f"M0,{front} L{w},{front} L{w},{bottom} L0,{bottom} Z"
    border = []
    x, i = 8, 0
    while x < w - 4:
        c = edge_colours[i % len(edge_colours)]
        y = front + (bottom - front) * 0.55
        kind = i % 3
        if kind == 0:
            border.append(crect(x, y, 8, 8, c, sw=0.9))
        elif kind == 1:
            border.append(poly(tri_up(x, y, 10, 9), c, sw=0.9))
        else:
            border.append(circle(x, y, 4.5, c, sw=0.9))
        x += 15
        i += 1
    return [path(hem, WHITE),
            rect(0, front, w, 5, GOLD, stroke=None),
            rect(0, bottom - 7, w, 7, GOLD, stroke=None),
            border,
            path(hem, None),
            path(surface, CREAM),
            path(surface, None)]


@drawn_with(LINE)
def title_table():
    """img/title/fullTableFood.png, shown 349.5 x 123.75: the royal feast of
    the title; the book's food for the three of them: the king's square bread,
    Dumpo's round rasgullas, the queen's triangular parathas."""
    w, h = 349.5, 123.75
    # (the cloth hangs to the picture's bottom edge and past it: the menu shows the
    # picture ending at the screen's bottom edge, where no gap may show)
    out = [table_cloth(w, 14, 62, h + 1, [BLUE, MAGENTA, TEAL])]
    # in front of the king (left): square bread and a square cake
    out += [plate(70, 44, 30, 9, GOLD, GOLD_D), bread_square(62, 34, 22), bread_square(82, 38, 18)]
    out += cake_square(120, 30, 24)
    # the middle: round things (Dumpo's): a cake and a bowl of rasgullas
    out += round_cake(176, 18, 22, 24)
    out += [rasgulla_bowl(222, 32, 40)]
    # in front of the queen (right): triangles, her parathas and a slice of watermelon
    out += [plate(270, 46, 30, 9, MAGENTA_L, MAGENTA), paratha(262, 45, 24, 0, sw=1),
            paratha(278, 43, 23, 0, sw=1)]
    out += watermelon(318, 34, 24, 22)
    return still(w, h, out)


@drawn_with(LINE)
def royal_table_p6():
    """img/page6/fullTableFood.png, shown 349.5 x 123.75 at (cx + 70, H - 70).
    Its six round dishes lie under the page's six dinner spots."""
    w, h = 349.5, 123.75
    ox, oy = w / 2, h / 2            # the spot offsets are from the centre
    out = [table_cloth(w, 12, 104, 123, [BLUE, MAGENTA, TEAL, GOLD])]
    # spot 4 (-12, -27) 65 x 20: a flat platter of round rotis at the back
    out += [plate(ox - 12, oy - 25, 32, 9, GOLD, GOLD_D), roti(ox - 20, oy - 29, 13, 5),
            roti(ox - 4, oy - 27, 13, 5)]
    # spot 1 (-135, -20) 72 x 45: a big round pot of rice
    out += pot(ox - 135, oy - 24, 30, 26, TERRA, lid=False)
    out.append(ellipse(ox - 135, oy - 24, 26, 6, WHITE, stroke=None))
    # spot 5 (-85, -15) 45 x 25: a bowl of round rasgullas (Dumpo holds his own)
    out += [rasgulla_bowl(ox - 85, oy - 14, 40)]
    # spot 6 (-22, +27) 68 x 25: a round plate of laddoos at the front
    out += [plate(ox - 22, oy + 28, 32, 10, WHITE, GREY_L), laddoo(ox - 34, oy + 24, 7),
            laddoo(ox - 20, oy + 27, 7), laddoo(ox - 6, oy + 23, 7), laddoo(ox - 26, oy + 16, 6)]
    # spot 2 (+55, +5) 70 x 62: the big round cake
    out += [plate(ox + 55, oy + 30, 34, 9, GOLD, GOLD_D)] + round_cake(ox + 55, oy - 8, 30, 34)
    # spot 3 (+120, +5) 75 x 40: a round fruit bowl
    out += bowl(ox + 120, oy + 2, 32, 20, MAGENTA, food=None)
    out += [orange_fruit(ox + 106, oy - 4, 9), orange_fruit(ox + 126, oy - 6, 9),
            tomato(ox + 118, oy - 14, 8), orange_fruit(ox + 138, oy - 2, 8)]
    # between the round dishes: the king's square bread, the queen's triangles
    out += [plate(ox - 58, oy + 34, 22, 7, BLUE_L, BLUE), bread_square(ox - 58, oy + 30, 15)]
    out += [plate(ox + 95, oy + 36, 22, 7, MAGENTA_L, MAGENTA), paratha(ox + 90, oy + 35, 20, 0, sw=0.9),
            paratha(ox + 100, oy + 33, 19, 0, sw=0.9)]
    return still(w, h, out)


def glass(cx, base, w, h):
    """An empty drinking glass, standing at `base`."""
    return [path(f"M{cx - w / 2},{base - h} L{cx + w / 2},{base - h} L{cx + w * 0.4},{base} "
                 f"L{cx - w * 0.4},{base} Z", "#E4F3F8"),
            rect(cx - w * 0.3, base - h * 0.85, w * 0.14, h * 0.6, WHITE, rx=1, stroke=None, opacity=0.7)]


def flower_vase(cx, base, s):
    """A round vase with three flowers: the table's only ornament."""
    out = [seg(cx, base - s * 0.9, cx + dx * s, base - s * (1.55 + dy), stroke=LEAF_D, sw=1)
           for dx, dy in ((-0.35, 0), (0, 0.25), (0.35, 0))]
    out += [circle(cx + dx * s, base - s * (1.55 + dy), s * 0.22, c, sw=1)
            for (dx, dy), c in zip(((-0.35, 0), (0, 0.25), (0.35, 0)), (MAGENTA, GOLD, ORANGE))]
    out += [circle(cx, base - s * 0.45, s * 0.5, TEAL), ellipse(cx, base - s * 0.9, s * 0.2, s * 0.08, TEAL_D)]
    return out


@drawn_with(LINE)
def dining_table_p4():
    """img/page4/fullTableFood.png, shown 349.5 x 123.75: the table laid
    for dinner before it is cooked: empty plates, glasses and a vase of
    flowers, and the king and queen waiting for what Dumpo will make. Only
    its back edge shows above the text."""
    w, h = 349.5, 123.75
    out = [table_cloth(w, 12, 104, 123, [TEAL, GOLD, ORANGE])]
    # the king's place (left, his blue plate) and the queen's (right, her magenta one)
    out += [plate(96, 34, 30, 9, BLUE_L, BLUE), plate(262, 34, 30, 9, MAGENTA_L, MAGENTA)]
    out += glass(132, 32, 10, 16) + glass(226, 32, 10, 16)
    out += flower_vase(180, 34, 16)
    # an empty serving dish in the middle, waiting for the food
    out += [plate(180, 72, 40, 11, WHITE, GREY_L)]
    return still(w, h, out)


# ------------------------------------------------------------ page 5

@drawn_with(LINE)
def market_counter():
    """img/page5/counter.png, shown 258 x 213.5 at (cx + 150, H - 100): the
    shop counter; each food lies under its touch spot (offsets from the
    counter's centre), so triangles, circles and squares are where the
    child touches them."""
    w, h = 258, 213.5
    ox, oy = w / 2, h / 2
    out = [
        # the sloping display top and the front of the counter
        path(f"M16,18 L{w - 16},18 L{w},140 L0,140 Z", WOOD_L),
        [seg(8 + i * 0.0, 18 + 24.4 * i, w - 8, 18 + 24.4 * i, stroke=WOOD, sw=0.8) for i in range(1, 5)],
        rect(0, 140, w, 73.5, WOOD),
        rect(0, 140, w, 12, WOOD_D),
        [rect(10 + 62 * i, 158, 52, 50, WOOD_D, rx=3, sw=1.1) for i in range(4)],
        pattern_grid(36, 183, 230, 183, 62, "dot", GOLD, 8, offset=False),
    ]
    # spot 7 (-40, -80): a basket of round oranges at the back
    out += [path(f"M{ox - 82},{oy - 82} L{ox + 2},{oy - 82} L{ox - 4},{oy - 64} L{ox - 76},{oy - 64} Z", WOOD)]
    out += [orange_fruit(ox - 40 + dx, oy - 86 + dy, 8.5) for dx, dy in ((-28, 2), (-12, -1), (4, 1), (20, 2), (-20, -9), (-4, -10), (12, -8))]
    out += [path(f"M{ox - 84},{oy - 80} L{ox + 4},{oy - 80} L{ox - 2},{oy - 62} L{ox - 78},{oy - 62} Z", WOOD_D)]
    # spot 1 (-80, -40): triangular parathas (the queen's)
    out += [plate(ox - 80, oy - 36, 30, 8, WHITE, GREY_L), paratha(ox - 88, oy - 38, 28, 0, sw=1),
            paratha(ox - 71, oy - 41, 27, 0, sw=1)]
    # spot 2 (-3, -30): a bowl of round rasgullas (Dumpo's)
    out += [rasgulla_bowl(ox - 3, oy - 30, 44)]
    # spot 3 (+80, -20): watermelon slices, point up
    out += [plate(ox + 80, oy - 13, 34, 8, WHITE, GREY_L)]
    out += watermelon(ox + 66, oy - 22, 18, 17) + watermelon(ox + 84, oy - 23, 18, 18) + watermelon(ox + 99, oy - 21, 15, 15)
    # spot 4 (-80, -8): round laddoos
    out += [plate(ox - 80, oy - 3, 24, 7, TEAL_L, TEAL), laddoo(ox - 88, oy - 8, 6.5), laddoo(ox - 74, oy - 8, 6.5),
            laddoo(ox - 81, oy - 14, 6)]
    # spot 5 (-5, +5): square slices of bread in a row (the king's)
    out += [rect(ox - 46, oy + 1, 82, 14, WHITE, rx=3, sw=1.1)]
    out += [bread_square(ox - 36 + i * 20, oy + 2, 16) for i in range(4)]
    # spot 6 (+80, +20): round tomatoes
    out += [plate(ox + 80, oy + 26, 36, 8, WHITE, GREY_L)]
    out += [tomato(ox + 62 + i * 12, oy + 19 + (i % 2) * 2, 7.5) for i in range(4)]
    return still(w, h, out)
