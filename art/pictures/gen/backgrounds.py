"""Full-screen backgrounds (570 x 380 points, shown centred on the 480 x 320
content area, so 45 points either side and 30 above and below are margin).

Each is drawn in content coordinates: x from -45 to 525, y from -30 to 350.
The bottom band (y from 235 down) holds the text strip and the buttons on the
story pages, so it stays calm there: low-contrast floors, nothing busy.
"""

from lib import people
from lib.motifs import (floor, planks, pattern_grid, window, sky_view, cloud,
                        curtain, bunting, picture_frame, plant, lamp_round,
                        palace_towers, hills, sun, bowl, pot, orange_fruit,
                        tomato, watermelon, cheese_square, laddoo, basket,
                        bread_square, paratha, rasgulla)
from lib import wide
from lib.wide import REACH, band, sheet, widen
from lib.palette import *  # noqa: F401,F403 - the one palette
from lib.svg import (document, rect, crect, circle, ellipse, poly, path, g,
                     seg, at, line_width, drawn_with, round_poly, tri_up)

LINE = 1.1


def fullscreen(children):
    return wide.fullscreen(children, line=LINE)


def wall(colour, y1=350):
    return sheet(-30, y1 + 30, colour)


def skirting(y, colour, h=6):
    return band(y - h, h, colour, sw=LINE)


# ------------------------------------------------------------ main menu

@drawn_with(LINE)
def main_menu():
    """The palace terrace of Tarimbo land: the title lies on the right, the
    royal table with the king, the queen and Dumpo on the left."""
    out = [wall(CREAM)]
    # a big arched opening onto the land, behind the table scene
    view = sky_view(-10, -10, 340, 240, horizon=0.62,
                    extras=[palace_towers(70, 140, 1.3), palace_towers(250, 138, 0.9),
                            sun(285, 30, 13), cloud(150, 40, 1.2)])
    out += window(-10, -10, 340, 230, kind="arch", frame=GOLD, panes=False,
                  view=view, sill=False)
    out += curtain(-45, -30, 60, 250, MAGENTA, "left", trim=GOLD)
    # (narrow, so that it ends before the title's "Shapes" begins)
    out += curtain(290, -30, 32, 250, BLUE, "right", trim=GOLD)
    out.append(band(-30, 14, BLUE, sw=LINE))
    out.append(pattern_grid(-40, -23, 525, -23, 14, "square", GOLD, 5, reach=True))
    # shape bunting across the top
    out += bunting(-45, -10, 200, -12, 10, [MAGENTA, ORANGE, GOLD], sag=8, size=12, reach=True)
    out += bunting(200, -12, 525, -10, 12, [BLUE, TEAL, GOLD], sag=8, size=11, shape="square", reach=True)
    # terrace floor
    out += floor(-45, 525, 236, 350, 240, 120, 14, 5, TERRA, TERRA_L, power=1.2, reach=True)
    out.append(band(232, 6, CREAM_DD, sw=LINE))
    out.append(plant(505, 236, 1.4))
    return fullscreen(out)


# ------------------------------------------------------------ page 1

@drawn_with(LINE)
def page1():
    """The palace hall: square windows, square tiles, a square banner behind
    the throne; the throne, the king and the fans stand in front."""
    out = [wall(CREAM)]
    out.append(band(150, 52, BLUE, sw=LINE))
    out.append(pattern_grid(-40, 163, 525, 190, 13, "square", BLUE_L, 6, opacity=0.7, reach=True))
    out.append(band(148, 5, GOLD, sw=LINE))
    # frieze of squares under the ceiling
    out.append(band(-30, 22, BLUE_D, sw=LINE))
    out.append(pattern_grid(-38, -19, 525, -19, 16, "square", GOLD, 8, offset=False, reach=True))
    # square windows with the palace gardens
    for x in (-28, 392):
        out += window(x, 12, 104, 104, kind="square", frame=GOLD_D)
    # square pillars
    for x in (92, 372):
        out += [rect(x - 8, -8, 16, 160, CREAM_D, sw=LINE),
                rect(x - 11, -10, 22, 8, GOLD, sw=LINE),
                rect(x - 11, 144, 22, 8, GOLD, sw=LINE),
                pattern_grid(x, 10, x, 140, 18, "square", CREAM_DD, 6)]
    # the royal banner behind the throne
    out += [rect(176, -10, 128, 150, GOLD, sw=LINE),
            rect(183, -3, 114, 136, GOLD_L, sw=0.8),
            pattern_grid(190, 4, 292, 126, 14, "square", GOLD, 6, opacity=0.8),
            crect(240, 40, 50, 50, BLUE, sw=LINE),
            crect(240, 40, 38, 38, BLUE_L, sw=0.9),
            at(240, 50, people.king_crown(y_base=0, w=28, h=15)),
            rect(170, -12, 140, 6, BLUE_D, rx=2, sw=LINE),
            poly([(176, 140), (240, 154), (304, 140)], GOLD, sw=LINE)]
    # floor: square tiles, a royal carpet to the throne
    out += floor(-45, 525, 202, 350, 240, 40, 16, 7, "#E7A07E", "#DD9270", power=1.3, reach=True)
    out.append(path("M188,202 L292,202 L350,350 L130,350 Z", BLUE, stroke=None, opacity=0.85))
    out.append(path("M196,202 L284,202 L338,350 L142,350 Z", None, stroke=GOLD, sw=2.2))
    out.append(band(200, 4, GOLD_D, stroke=None))
    # a square dais under the throne
    out += [path("M150,262 L330,262 L344,284 L136,284 Z", GOLD, sw=LINE),
            path("M136,284 L344,284 L344,292 L136,292 Z", GOLD_D, sw=LINE),
            pattern_grid(152, 273, 330, 273, 14, "square", GOLD_D, 5, opacity=0.6, offset=False)]
    return fullscreen(out)


# ------------------------------------------------------------ page 2

@drawn_with(LINE)
def page2():
    """The queen's room: triangle-topped windows, triangle bunting, a rug
    with a triangle border; the easel stands left of the middle."""
    out = [wall("#FCE6EE")]
    out.append(pattern_grid(-40, 0, 525, 170, 26, "triangle", "#F7D3E0", 9, reach=True))
    out.append(band(178, 50, "#F4C7D7", sw=LINE))
    out.append(band(176, 5, ORANGE, sw=LINE))
    out.append(band(-30, 18, MAGENTA, sw=LINE))
    tri_row = [poly([(x, -12), (x + 14, -12), (x + 7, 0)], ORANGE, sw=0.8) for x in range(*widen(-45, 525, 14), 14)]
    out += tri_row
    out += bunting(-45, 6, 240, 10, 10, [MAGENTA, ORANGE, GOLD], sag=10, size=13, reach=True)
    out += bunting(240, 10, 525, 6, 10, [ORANGE, GOLD, MAGENTA], sag=10, size=13, reach=True)
    # a tall window with a triangle top on the right
    out += curtain(318, 24, 34, 160, ORANGE, "left", trim=MAGENTA)
    out += curtain(446, 24, 34, 160, ORANGE, "right", trim=MAGENTA)
    out += window(350, 30, 96, 150, kind="triangle", frame=MAGENTA_D)
    # a triangular mirror on the left wall
    out += [path(round_poly([(-10, 40), (40, 130), (-60, 130)], 6), GOLD, sw=LINE),
            path(round_poly([(-10, 58), (28, 124), (-48, 124)], 4), SKY_L, sw=0.8),
            seg(-22, 104, -10, 84, stroke=WHITE, sw=2.5)]
    # floor and rug
    out += planks(-45, 525, 226, 350, 6, WOOD_L, WOOD, sw=0.7, reach=True)
    out.append(band(224, 4, WOOD_D, stroke=None))
    out += [path("M60,262 L470,262 L505,330 L25,330 Z", "#E2588A", sw=LINE),
            path("M80,270 L452,270 L480,322 L50,322 Z", None, stroke=ORANGE, sw=2.2),
            [poly(tri_up(74 + 14 * i, 266, 9, 7), GOLD, stroke=None) for i in range(28)]]
    # a plant in a triangle-patterned pot by the window
    out += [plant(500, 250, 1.6, pot=ORANGE),
            poly(tri_up(500, 241, 10, 8), MAGENTA, stroke=None)]
    return fullscreen(out)


# ------------------------------------------------------------ page 3

@drawn_with(LINE)
def page3():
    """Dumpo's kitchen: round things everywhere (a porthole window, hanging
    pans, jars); the clock hangs at the upper right, the table stands low
    right, Dumpo at the left."""
    out = [wall(CREAM)]
    # round tiles in the splash-back band
    out.append(band(110, 104, TEAL_LL, sw=LINE))
    out.append(pattern_grid(-40, 120, 525, 205, 16, "dot", TEAL_L, 10, reach=True))
    out.append(band(106, 6, TEAL, sw=LINE))
    # a round window
    out += window(196, 4, 92, 92, kind="round", frame=TEAL_D)
    # a shelf with round jars on the left
    out += [rect(-40, 60, 150, 7, WOOD, sw=LINE)]
    for i, (x, c) in enumerate([(-25, ORANGE), (5, RED), (35, LEAF), (65, GOLD), (92, MAGENTA)]):
        out += [ellipse(x, 44, 12, 16, c, sw=LINE, opacity=1),
                ellipse(x, 44, 12, 16, WHITE, stroke=None, opacity=0.25),
                rect(x - 8, 24, 16, 6, WOOD_D, rx=2, sw=LINE)]
    # hanging round pans
    out += [rect(300, 10, 140, 5, CHARCOAL, rx=2, sw=LINE)]
    for x, r in ((318, 14), (350, 17)):
        out += [seg(x, 14, x, 30, sw=LINE), circle(x, 30 + r, r, CHARCOAL_L, sw=LINE),
                circle(x, 30 + r, r * 0.72, CHARCOAL, sw=0.8)]
    # the stove with round pots, behind where Dumpo stands
    out += [rect(-46, 150, 130, 80, CHARCOAL, sw=LINE),
            rect(-46, 150, 130, 10, CHARCOAL_L, sw=LINE),
            circle(0, 196, 14, CHARCOAL_L, sw=LINE), circle(50, 196, 14, CHARCOAL_L, sw=LINE),
            rect(-46, 218, 130, 4, GOLD, stroke=None)]
    out += pot(2, 130, 22, 22, TERRA, sw=LINE)
    out += pot(52, 136, 18, 16, ORANGE, sw=LINE)
    # floor: round-dotted tiles, calm
    out += floor(-45, 525, 226, 350, 240, 100, 14, 6, "#E5A07F", "#DE9474", power=1.3, reach=True)
    out.append(band(222, 5, TEAL_D, stroke=None))
    return fullscreen(out)


# ------------------------------------------------------------ page 4

@drawn_with(LINE)
def dining_room(festive=False):
    out = [wall(CREAM)]
    out.append(band(130, 100, "#F3DFC0", sw=LINE))
    out.append(pattern_grid(-40, 142, 525, 222, 20, "diamond", CREAM_DD, 7, opacity=0.8, reach=True))
    out.append(band(126, 6, WOOD, sw=LINE))
    out.append(band(-30, 16, TEAL, sw=LINE))
    out.append(pattern_grid(-38, -22, 525, -22, 14, "dot", GOLD, 6, offset=False, reach=True))
    # a door to the kitchen behind Dumpo
    out += [path("M-30,230 L-30,40 Q15,0 60,40 L60,230 Z", WOOD, sw=LINE),
            path("M-20,230 L-20,46 Q15,14 50,46 L50,230 Z", WOOD_D, sw=0.8),
            circle(40, 140, 4, GOLD, sw=0.8)]
    # a square picture and a triangle picture on the wall
    out += picture_frame(96, 30, 56, 56, [rect(96, 30, 56, 56, SKY, stroke=None),
                                          crect(124, 58, 26, 26, BLUE, sw=0.8),
                                          crect(124, 58, 12, 12, GOLD, sw=0.6)],
                         frame=GOLD, sw=LINE)
    out += picture_frame(170, 30, 56, 56, [rect(170, 30, 56, 56, "#FCE6EE", stroke=None),
                                           poly(tri_up(198, 60, 32, 28), MAGENTA, sw=0.8),
                                           poly(tri_up(198, 64, 14, 12), ORANGE, sw=0.6)],
                         frame=GOLD, sw=LINE)
    if festive:
        # (the clock hangs at the upper right, so the flags stop before it)
        out += bunting(-45, 4, 200, 8, 10, [MAGENTA, ORANGE, GOLD], sag=9, size=12, reach=True)
        out += bunting(200, 8, 372, 4, 6, [BLUE, GOLD], sag=9, size=11, shape="square")
        out += bunting(80, 96, 360, 98, 10, [ORANGE, TEAL, RED, GOLD], sag=6, size=10, shape="circle")
    # the round chandelier
    out += [seg(300, -14, 300, 20, sw=LINE),
            ellipse(300, 30, 40, 10, GOLD, sw=LINE)]
    for dx in (-30, -10, 10, 30):
        out += lamp_round(300 + dx, 46, 6, YELLOW, sw=LINE, chain_top=34)
    # floor
    out += floor(-45, 525, 230, 350, 240, 80, 12, 6, "#DE9A78", "#D78E6C", power=1.3, reach=True)
    out.append(band(227, 5, WOOD_D, stroke=None))
    return out


@drawn_with(LINE)
def page4():
    return fullscreen(dining_room(False))


@drawn_with(LINE)
def page6():
    return fullscreen(dining_room(True))


# ------------------------------------------------------------ page 5

@drawn_with(LINE)
def market_shelves():
    """The stall's shelves with the food the child can touch on them: round
    fruit and triangles on top, round things below, square and round lowest."""
    out = []
    # back wall of the stall
    out += [rect(132, 8, 300, 110, WOOD_LL, sw=LINE),
            [seg(132, y, 432, y, stroke=WOOD_L, sw=0.7) for y in (30, 52, 74, 96)]]
    for y in (44, 80, 112):
        out += [rect(136, y, 292, 6, WOOD, sw=LINE)]
    # top shelf: oranges (round) and watermelon slices (triangles)
    for i in range(5):
        out += orange_fruit(152 + i * 23, 32, 10.5)
    for i in range(4):
        out += watermelon(284 + i * 24, 31, 20, 20)
    # middle shelf: tomatoes (round)
    for i in range(3):
        out += tomato(316 + i * 20, 68, 10)
    out += [bowl(180, 64, 22, 14, TEAL, food=LEAF), bowl(250, 66, 20, 12, MAGENTA, food=GOLD)]
    # lowest shelf: square cheese blocks and one round bun
    out += cheese_square(266, 98, 20)
    out += cheese_square(292, 100, 16)
    out += laddoo(332, 100, 10)
    return out


@drawn_with(LINE)
def page5():
    """The market: a stall with a striped awning and shelves of food; the
    street with Dumpo on the left, the counter and the shopkeeper right."""
    out = [sheet(-30, 380, SKY),
           sheet(60, 120, SKY_L, opacity=0.6),
           cloud(20, 20, 1.4), cloud(90, -5, 1.0)]
    out += hills(-45, 140, 150)
    if REACH.l < -45:
        out += hills(REACH.l, -45, 150)
    # a far stall and trees on the left
    out += [rect(-40, 100, 90, 70, CREAM_D, sw=LINE),
            path("M-46,100 L56,100 L46,80 L-36,80 Z", TEAL, sw=LINE),
            [circle(x, 150, 8, c, sw=LINE) for x, c in ((-20, ORANGE), (0, RED), (20, GOLD))],
            rect(80, 80, 12, 100, WOOD_D, sw=LINE), circle(86, 70, 30, LEAF, sw=LINE),
            circle(70, 84, 18, LEAF_D, sw=LINE)]
    # the stall: posts, awning, shelves
    out += [rect(128, -30, 10, 260, WOOD_D, sw=LINE), rect(430, -30, 10, 260, WOOD_D, sw=LINE)]
    out += market_shelves()
    stripes = []
    for i in range(14):
        x = 118 + i * 30
        stripes.append(path(f"M{x},-30 L{x + 30},-30 L{x + 30},2 Q{x + 15},14 {x},2 Z",
                            RED if i % 2 == 0 else WHITE, sw=LINE))
    out += stripes
    out.append(rect(114, -31, 420, 8, RED_D, sw=LINE))
    out.append(rect(138, 118, 292, 112, CREAM_D, sw=LINE))
    out.append(pattern_grid(150, 130, 420, 220, 22, "dot", CREAM_DD, 8))
    # far stalls on the right, a basket of fruit on the street
    out += [rect(444, 100, 90, 130, CREAM_D, sw=LINE),
            path("M440,100 L530,100 L530,80 L450,80 Z", ORANGE, sw=LINE),
            [poly(tri_up(x, 150, 14, 13), c, sw=LINE) for x, c in ((462, MAGENTA), (482, GOLD), (502, MAGENTA))],
            [crect(x, 190, 13, 13, c, sw=LINE) for x, c in ((462, BLUE), (482, TEAL), (502, BLUE))]]
    out += bunting(138, 6, 430, 6, 12, [GOLD, TEAL, MAGENTA], sag=3, size=9)
    # the ground: a calm cobbled street
    out += floor(-45, 525, 228, 350, 240, 60, 16, 6, "#D9B48A", "#D2AA7E", power=1.3, reach=True)
    out.append(band(225, 5, WOOD_D, stroke=None))
    # Dumpo's basket, already full of what he buys: bread, paratha, rasgullas
    out += basket(212, 233, 50, 26, foods=[bread_square(198, 203, 17), paratha(214, 201, 19, 17),
                                           rasgulla(229, 204, 6.5), rasgulla(222, 207, 6)])
    out += [path("M-40,216 L20,216 L14,246 L-34,246 Z", WOOD, sw=LINE)]
    out += [orange_fruit(x, y, 9) for x, y in ((-26, 212), (-8, 210), (10, 212), (-17, 200), (1, 199))]
    out += [path("M-42,218 L22,218 L20,226 L-40,226 Z", WOOD_D, sw=LINE)]
    return fullscreen(out)
