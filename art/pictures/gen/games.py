"""Pictures of the game menu and the three games.

Backgrounds are drawn in content coordinates like the story pages; the game
pieces in their display size (stored 2x, or at the size the game divides
them by).
"""

from gen import icons
from lib.motifs import (floor, planks, pattern_grid, window, curtain, bunting,
                        plant, plate, bread_square, watermelon, orange_fruit,
                        pot)
from lib import wide
from lib.wide import band, sheet
from lib.palette import *  # noqa: F401,F403 - the one palette
from lib.svg import (document, rect, crect, circle, ellipse, poly, path, g,
                     seg, at, line_width, drawn_with, round_poly, tri_up)

BG_LINE = 1.1


def fullscreen(children, h=380, top=30):
    return wide.fullscreen(children, h, top, line=BG_LINE)


# ------------------------------------------------------------ game menu

def menu_card(cx, cy, art, colour):
    """A picture card hanging on the wall, under one of the menu's touch areas
    (each 120 x 88)."""
    return [seg(cx - 30, cy - 44, cx, cy - 62), seg(cx + 30, cy - 44, cx, cy - 62),
            circle(cx, cy - 62, 3, GOLD_D),
            rect(cx - 58, cy - 42, 116, 86, colour, rx=12),
            rect(cx - 50, cy - 34, 100, 70, WHITE, rx=7),
            at(cx, cy + 1, art, scale=0.95)]


@drawn_with(BG_LINE)
def game_menu():
    """img/games/bg-game-menu.png: the playroom; three cards show the games
    under their touch areas: tracing (cx - 150, cy - 15), food (cx, cy),
    painting (cx + 165, cy - 30)."""
    out = [sheet(-30, 380, "#FFFDF6"),
           pattern_grid(-40, -20, 525, 220, 30, "dot", "#FFEFC9", 12, reach=True),
           band(168, 66, "#D8F2EE", stroke=None),
           pattern_grid(-40, 180, 525, 222, 22, "triangle", "#BCE7E0", 9, reach=True),
           band(166, 5, TEAL, sw=BG_LINE)]
    out += bunting(-45, -22, 240, -20, 11, [BLUE, MAGENTA, ORANGE, TEAL], sag=8, size=13, reach=True)
    out += bunting(240, -20, 525, -22, 11, [GOLD, TEAL, MAGENTA, BLUE], sag=8, size=13, reach=True)
    out += floor(-45, 525, 236, 350, 240, 100, 12, 6, "#F3C29E", "#EDB48F", power=1.3, reach=True)
    out.append(band(232, 6, WOOD, sw=BG_LINE))
    out += menu_card(90, 145, icons.tracing_picture(), BLUE)
    out += menu_card(240, 160, icons.food_picture(), ORANGE)
    out += menu_card(405, 130, icons.paint_picture(), MAGENTA)
    # toys on the floor at the right
    out += [crect(470, 262, 30, 30, BLUE, rx=4), poly(tri_up(440, 266, 30, 26), MAGENTA),
            circle(500, 282, 15, ORANGE)]
    return fullscreen(out)


# ------------------------------------------------------------ tracing games

@drawn_with(BG_LINE)
def art_board_bg():
    """img/games/shapes/artBoardBG.png: the art-room wall, shown at natural
    size centred at (cx, cy) in two games and at (cx, cy - 40) in one, so it
    is 460 points high to cover the screen in both places."""
    out = [sheet(-70, 460, "#D9F0EC"),
           pattern_grid(-40, -60, 525, 380, 34, "square", "#C8E8E2", 9, reach=True),
           pattern_grid(-23, -43, 525, 380, 34, "dot", "#C8E8E2", 9, reach=True)]
    # the skirting starts below a 4:3 screen's bottom edge (340) in the games that
    # centre the wall, so no line of its outline shows there
    out += [band(348, 42, WOOD_L, sw=BG_LINE), band(344, 6, WOOD, sw=BG_LINE)]
    return fullscreen(out, 460, top=70)


def art_board():
    """img/games/shapes/artBoard2.png (1000 x 1100 pixels), shown at 1/4 in
    the square game and 1/3 in the others, always centred at (cx, cy - 40).
    The shapes are drawn below that centre, so the paper sits low in the
    picture and a clip and its string take the top."""
    line_width(12)
    grid = [seg(x, 300, x, 1050, stroke="#CFDCEA", sw=3) for x in range(125, 900, 50)]
    grid += [seg(110, y, 890, y, stroke="#CFDCEA", sw=3) for y in range(325, 1060, 50)]
    return document(1000, 1100, [
        seg(500, 30, 300, 250, sw=10), seg(500, 30, 700, 250, sw=10),
        circle(500, 30, 18, GOLD_D),
        rect(52, 244, 896, 852, OUT, rx=44, stroke=None, opacity=0.18),
        rect(60, 236, 880, 852, WOOD, rx=40),
        rect(100, 276, 800, 772, "#E8F0F6", rx=10, sw=8),
        grid,
        rect(100, 276, 800, 772, None, rx=10, sw=8),
        rect(420, 214, 160, 90, GREY, rx=20),
        rect(440, 228, 120, 36, GREY_L, rx=14, stroke=None),
    ])


# ------------------------------------------------------------ painting game

@drawn_with(BG_LINE)
def paint_studio(step):
    """img/games/painting/paintBgN.png: the painting studio.  Each right
    answer lays the next picture over the last, and each adds colour to the
    room where the board, the pots and the painter leave the wall free."""
    out = [sheet(-30, 380, CREAM),
           pattern_grid(-40, -20, 525, 240, 24, "dot", CREAM_D, 7, reach=True)]
    out += planks(-45, 525, 252, 350, 5, WOOD_L, WOOD, sw=0.8, reach=True)
    out.append(band(248, 6, WOOD_D, sw=BG_LINE))
    out += curtain(376, 52, 30, 140, TEAL, "left", trim=GOLD)
    out += curtain(494, 52, 30, 140, TEAL, "right", trim=GOLD)
    out += window(404, 62, 92, 118, kind="square", frame=WOOD_D)
    if step >= 2:   # bunting in the three paint colours
        out += bunting(-45, 6, 110, 0, 6, [RED, GREEN, PBLUE], sag=5, size=12, reach=True)
        out += bunting(370, 0, 525, 6, 6, [RED, GREEN, PBLUE], sag=5, size=12, reach=True)
    if step >= 3:   # a round rug
        out += [ellipse(120, 300, 110, 24, PBLUE, sw=BG_LINE),
                ellipse(120, 300, 84, 17, None, stroke=YELLOW, sw=2.5)]
    if step >= 4:   # a paint bucket and splashes on the floor (the painter
        # stands at the lower right, about x 358-463, so the floor left of him)
        out += [ellipse(262, 318, 20, 6, RED, sw=BG_LINE), ellipse(300, 326, 16, 5, PBLUE, sw=BG_LINE),
                ellipse(232, 332, 12, 4, GREEN, sw=BG_LINE),
                path("M312,276 L342,276 L338,308 L316,308 Z", WHITE, sw=BG_LINE),
                ellipse(327, 276, 15, 4, GREEN, sw=BG_LINE),
                path("M316,279 L318,296 Q321,299 323,294 L324,279 Z", GREEN, stroke=None)]
    if step >= 5:   # plants and flowers
        out += [plant(352, 300, 1.2), plant(12, 300, 1.3, pot=PBLUE)]
        out += [circle(x, 246, 5, c, sw=0.8) for x, c in ((-30, RED), (-16, YELLOW), (-2, MAGENTA))]
    if step >= 6:   # a rainbow and confetti of shapes
        for i, c in enumerate([RED, ORANGE, YELLOW, GREEN, PBLUE, PURPLE]):
            r = 70 - 6 * i
            out.append(path(f"M{450 - r},60 A{r},{r} 0 0,1 {450 + r},60", None, stroke=c, sw=6))
        conf = [(-30, 40, RED, "s"), (20, 120, GREEN, "t"), (-10, 200, PBLUE, "c"),
                (388, 96, YELLOW, "c"), (515, 150, MAGENTA, "s"), (220, 270, ORANGE, "t"),
                (200, 332, GREEN, "s"), (-20, 330, RED, "c"), (60, 330, PBLUE, "t"),
                (475, 240, ORANGE, "t"), (505, 300, GREEN, "c")]
        for x, y, c, k in conf:
            if k == "s":
                out.append(at(x, y, crect(0, 0, 10, 10, c, sw=0.9), rotate=20))
            elif k == "t":
                out.append(poly(tri_up(x, y, 12, 11), c, sw=0.9))
            else:
                out.append(circle(x, y, 5.5, c, sw=0.9))
    return fullscreen(out)


def painting_board():
    """img/games/painting/painting-board.png, shown 271.5 x 275.5: a canvas
    hanging from above the screen; its top 30 points stay out of sight and
    the shape is painted 40 points below its centre."""
    line_width(2)
    w, h = 271.5, 275.5
    return document(w, h, [
        seg(60, 0, 90, 40, sw=3), seg(211.5, 0, 181.5, 40, sw=3),
        rect(8, 34, 255.5, 236, WOOD),
        rect(20, 46, 231.5, 212, "#D8EEEA", rx=4, sw=1.6),
        rect(20, 46, 231.5, 212, None, rx=4, sw=1.6),
        circle(35.75, 40, 5, GOLD_D), circle(235.75, 40, 5, GOLD_D),
        [circle(x, 262, 4.5, c, sw=1.2) for x, c in ((60, RED), (80, GREEN), (100, PBLUE))],
    ])


def paint_jar(cx, cy, colour, dark):
    """A jar of paint, about 50 x 46 points, centred on its colour zone."""
    return [
        path(f"M{cx - 22},{cy - 14} L{cx + 22},{cy - 14} L{cx + 19},{cy + 20} "
             f"Q{cx},{cy + 25} {cx - 19},{cy + 20} Z", WHITE, sw=1.6),
        ellipse(cx, cy - 14, 22, 6, colour, sw=1.6),
        path(f"M{cx - 21},{cy - 12} L{cx - 20},{cy + 2} Q{cx - 16},{cy + 6} {cx - 14},{cy} "
             f"L{cx - 12},{cy - 10} Z", colour, stroke=None),
        path(f"M{cx + 6},{cy - 10} L{cx + 7},{cy + 6} Q{cx + 10},{cy + 10} {cx + 12},{cy + 5} "
             f"L{cx + 13},{cy - 10} Z", colour, stroke=None),
        rect(cx - 14, cy + 2, 28, 12, colour, rx=3, sw=1.2),
        ellipse(cx - 8, cy - 16, 6, 2, WHITE, stroke=None, opacity=0.5),
    ]


def paint_pots():
    """img/games/painting/paint-pots.png, shown 57 x 360: a wall rack with the
    red, green and blue pots where the colour zones lie (10 above, 50 and
    120 below its centre); the top is left empty for the home button."""
    line_width(1.6)
    w, h = 57, 360
    zones = [(170, RED, RED_D), (230, GREEN, GREEN_D), (300, PBLUE, PBLUE_D)]
    out = [rect(10, 132, 37, 210, WOOD_L), circle(28.5, 140, 3, WOOD_D)]
    for y, c, d in zones:
        out += [rect(2, y + 21, 53, 6, WOOD, rx=2)]
        out += paint_jar(28.5, y, c, d)
    return document(w, h, out)


PAINT = {"white": (WHITE, GREY_L), "red": (RED, RED_D), "green": (GREEN, GREEN_D),
         "blue": (PBLUE, PBLUE_D)}


def paint_shape(colour, shape):
    """img/games/painting/COLOUR-SHAPE.png, shown at 0.55 of its 150 x 150
    size: the shape on the board, white until the child paints it.  The
    drawn shapes fill the game's touch shapes: a 70-point square, a circle of
    radius 35, a triangle 80 x 70 whose box is centred 10 points low."""
    k = 1 / 0.55
    fill, dark = PAINT[colour]
    line_width(3.2)
    c = 75
    if shape == "square":
        el = [rect(c - 35 * k + 2, c - 35 * k + 2, 70 * k - 4, 70 * k - 4, fill, rx=6)]
    elif shape == "circle":
        el = [circle(c, c, 35 * k - 2.5, fill)]
    else:
        # 76 x 66 points, its box 5 points below the picture's centre
        top, bot, hw = c - 28 * k, c + 38 * k - 2, 38 * k - 3
        el = [path(round_poly([(c, top), (c + hw, bot), (c - hw, bot)], 6), fill)]
    sy = c + 6 if shape == "triangle" else c - 24
    shine = [] if colour == "white" else [
        ellipse(c - 16 if shape == "triangle" else c - 22, sy, 10, 5, WHITE, stroke=None, opacity=0.35)]
    return document(150, 150, el + shine)


def paint_brush(colour):
    """img/games/painting/COLOUR-brush.png, shown at 1/4 (70 x 70 points):
    the tip of the bristles lies at the picture's top-left corner (the game
    tests 9 right and 10 down from it), the handle runs to the lower right."""
    line_width(2.2)
    c = {"red": RED, "green": GREEN, "blue": PBLUE}[colour]
    return document(70, 70, [icons.brush_shape(c, 8, 9, 0.72, -45)])


def pointing_hand(direction="up-left"):
    """A cartoon pointing hand, the index finger to the left, turned to
    point up-left for the painting game."""
    hand = [
        rect(-40, -15, 40, 13, SKIN, rx=6.5),
        rect(-14, -17, 38, 38, SKIN, rx=12),
        rect(-40, -15, 40, 13, SKIN, rx=6.5, stroke=None),
        path("M-14,-3 L-1,-3", None, sw=1.6),
        ellipse(-4, 3, 11, 5.5, SKIN),
        path("M-12,12 Q-4,14 4,12 M-10,18 Q-2,19 6,17", None, sw=1.6),
        rect(22, -19, 12, 42, PBLUE, rx=4),
    ]
    rot = 40 if direction == "up-left" else 0
    return at(0, 0, hand, rotate=rot)


def hand_picture(size, direction):
    """The hand at a display size of size points: its finger reaches to
    about 0.45 size from the centre."""
    line_width(2.4 * size / 70)
    s = size / 80
    return document(size, size, [at(size / 2, size / 2, pointing_hand(direction), scale=s)])


# ------------------------------------------------------------ food game

@drawn_with(BG_LINE)
def food_kitchen():
    """img/games/foodgame/foodGameBG.png: Dumpo's kitchen for the food game;
    the table stands low right, Dumpo at the left holding out his plate at
    (cx - 90, cy - 65), the score hangs at the upper right."""
    out = [sheet(-30, 380, CREAM)]
    out.append(band(96, 130, TEAL_LL, sw=BG_LINE))
    out.append(pattern_grid(-40, 106, 525, 220, 18, "square", TEAL_L, 11, reach=True))
    out.append(band(92, 6, TEAL, sw=BG_LINE))
    out += window(196, -4, 120, 86, kind="square", frame=TEAL_D)
    out += [rect(330, 66, 190, 6, WOOD, sw=BG_LINE)]
    for x, c in ((346, ORANGE), (372, RED), (398, GOLD)):
        out += [ellipse(x, 54, 10, 12, c, sw=BG_LINE), rect(x - 6, 39, 12, 5, WOOD_D, rx=2, sw=BG_LINE)]
    out += pot(470, 50, 20, 16, TERRA, sw=BG_LINE)
    out += [circle(430, 34, 2.5, GOLD_D, sw=0.8)]
    out += floor(-45, 525, 226, 350, 240, 100, 12, 6, "#E5A07F", "#DE9474", power=1.3, reach=True)
    out.append(band(222, 5, TEAL_D, stroke=None))
    return fullscreen(out)


def food_table():
    """img/games/foodgame/table.png, shown 362 x 190 at (cx + 80, cy + 100):
    its top holds the three plates, 60 to 120 points wide, from its back
    edge down to about 125 points."""
    line_width(1.8)
    w, h = 362, 190
    top = "M10,2 L352,2 L362,128 L0,128 Z"
    return document(w, h, [
        rect(14, 136, 16, 52, WOOD_D), rect(332, 136, 16, 52, WOOD_D),
        rect(173, 136, 16, 50, WOOD_D),
        rect(0, 126, 362, 14, WOOD),
        path(top, WOOD_L),
        [seg(5 + 0.0 * i, 2 + 25.2 * i, 357, 2 + 25.2 * i, stroke=WOOD, sw=1) for i in range(1, 5)],
        path("M90,2 L272,2 L280,128 L82,128 Z", "#F2E3C6", stroke=None, opacity=0.8),
        path(top, None),
    ])


PLATES = {"black": (CHARCOAL, "#2B2833"), "purple": (PURPLE, PURPLE_D), "blue": (PBLUE, PBLUE_D)}


def food_plate(name):
    """img/games/foodgame/plate-NAME.png, shown 140 x 55: a wide platter for
    three pieces (they lie 50 left to 45 right of its centre)."""
    line_width(2)
    face, rim = PLATES[name]
    return document(140, 55, [plate(70, 26, 67, 25, face, rim)])


def food_piece(shape):
    """img/games/foodgame/rect1.png, triangle1.png, circle3.png, shown 35 x 35:
    square bread, a triangle of melon, a round orange."""
    line_width(1.6)
    if shape == "square":
        el = bread_square(17.5, 17.5, 29)
    elif shape == "triangle":
        el = watermelon(17.5, 15.5, 31, 25)
    else:
        el = orange_fruit(17.5, 19, 14)
    return document(35, 35, el)


SCORE_COLOURS = {"square": BLUE, "triangle": MAGENTA, "circle": ORANGE}


def score_board(shape, filled):
    """img/games/foodgame/ss-N.png, ts-N.png, cs-N.png, shown 96 x 40: three
    places for the stage's shape, N - 1 of them filled."""
    line_width(1.6)
    c = SCORE_COLOURS[shape]
    out = [rect(3, 4, 90, 34, WOOD, rx=8), rect(7, 8, 82, 26, WOOD_LL, rx=6, sw=1.1)]
    for i in range(3):
        x = 24 + 24 * i
        full = i < filled
        kw = dict(sw=1.6) if full else dict(stroke=WOOD, sw=1.4, extra='stroke-dasharray="3 2.5"')
        f = c if full else None
        if shape == "square":
            out.append(crect(x, 21, 17, 17, f, rx=2, **kw))
        elif shape == "triangle":
            out.append(poly(tri_up(x, 21, 20, 18), f, **kw))
        else:
            out.append(circle(x, 21, 9, f, **kw))
    return document(96, 40, out)
