"""Where the figures stand: each screen of the app that shows figures, as the
app lays it out on a 480 x 320 screen (cx = 240, cy = 160, left and top
edge 0, right edge 480, bottom edge 320), with the pictures, strips, buttons
and touch areas around them. Used by the previewer and by the placement
notes; the numbers are the app's own placement rules worked out."""

CX, CY, W, H = 240, 160, 480, 320
LEFT, TOP, RIGHT, BOTTOM = 0, 0, 480, 320

# the story text strip rests on the bottom edge, 380 x 85, and the play and
# page buttons sit in the margins beside it at its height
STRIP = ("box", "text strip", CX, BOTTOM - 42.5, 380, 85, "#555555")
STRIP_Y_TOP = BOTTOM - 85
BUTTONS = [
    ("box", "home", 25, 30, 50, 50, "#0077aa"),
    ("box", "play", 25, BOTTOM - 42.5, 50, 50, "#0077aa"),
    ("box", "page", 455, BOTTOM - 42.5, 50, 50, "#0077aa"),
]


def fig(file, folder, scale, origin):
    return ("figure", file, folder, scale, origin)


def img(path, cx, cy, w, h):
    return ("image", path, cx, cy, w, h)


def box(label, cx, cy, w, h, colour="#cc0000"):
    return ("box", label, cx, cy, w, h, colour)


def bg(path):
    return img(path, CX, CY, 570, 380)


# page 1: the throne, the king and the two fans, and twelve touch blockers
P1_BLOCKERS = [(-90, 15, 90, 100), (-140, -115, 60, 40), (-135, -83, 30, 30), (-90, -140, 30, 30),
               (-60, -120, 45, 30), (-115, -40, 30, 30)]
P1_BLOCKERS = P1_BLOCKERS + [(-x, y, w, h) for x, y, w, h in P1_BLOCKERS]

TABLE_X, TABLE_Y = CX + 80, H - 50            # pages 4 and 6 (tableX, tableY)
FOOD_TABLE_Y = CY + 100                       # the food game's table (tableX as the pages')
P4_TABLE_X = CX + 60                          # page 4 after Dumpo is placed
P3_X, P3_Y = RIGHT - 180, BOTTOM - 62         # page 3 (p3RefX, p3RefY)
COUNTER_X, COUNTER_Y = CX + 150, H - 100      # page 5
P6_REF_X, P6_REF_Y = CX + 70, H - 70          # page 6 dinner spots
GUIDE_X, GUIDE_Y = 195, 190                   # the instruction guide: the info panel's point 10 right
                                              # of the last English paragraph and 100 below it

# The points the app places figures from, by name, on this screen; a figure's
# `refs` names the ones that differ where it stands (page four's table moves
# once Dumpo is placed, the food game's table is lower, the Bengali guide's
# paragraph ends lower).
REFS = {"zero": 0, "centreX": CX, "centreY": CY, "screenLeft": LEFT, "screenRight": RIGHT, "screenBottom": BOTTOM,
        "p3RefX": P3_X, "p3RefY": P3_Y, "tableX": TABLE_X, "tableY": TABLE_Y, "guideX": GUIDE_X, "guideY": GUIDE_Y}


def anchored(anchor, offset, refs=None):
    """The content point `offset` away from the point `anchor` names on this screen."""
    at = {**REFS, **(refs or {})}
    return (at[anchor[0]] + offset[0], at[anchor[1]] + offset[1])
P5_SPOTS = [(-80, -40, 48, 20), (-3, -30, 65, 30), (80, -20, 65, 25), (-80, -8, 40, 20), (-5, 5, 80, 20),
            (80, 20, 75, 20), (-40, -80, 80, 27), (-185, -190, 120, 25), (-70, -190, 100, 25),
            (-54, -155, 75, 25), (-110, -123, 56, 25), (-58, -123, 35, 25)]
P6_SPOTS = [(-135, -20, 72, 45), (55, 5, 70, 62), (120, 5, 75, 40), (-12, -27, 65, 20), (-85, -15, 45, 25),
            (-22, 27, 68, 25)]


def clock():
    # the wall clock: its face centred at (cx + face width / 2 + 0.35 cx, 0.35 cy), 0.35 of its size
    return ("clock",)


PAGES = {
    "p1": {
        "items": [bg("img/page1/bg-p1.png"), img("img/page1/chair.png", CX, BOTTOM - 130, 151.25, 193.25),
                  fig("king-p1.json", "king-p1-p4-images/", 0.27, (CX - 67, CY + 125)),
                  fig("left-fan.json", "left-fan-images/", 0.32, (CX - 210, CY + 135)),
                  fig("fan-right.json", "right-fan-images/", 0.32, (CX + 20, CY + 135))]
        + [box(f"blocker {i + 1}", CX + x, CY + y, w, h) for i, (x, y, w, h) in enumerate(P1_BLOCKERS)]
        + [STRIP] + BUTTONS,
        "plays": {"action": {"king-p1.json": "speaking-p1", "left-fan.json": "left-fan-blowing",
                             "fan-right.json": "fan-right-waving"},
                  "idle": {"king-p1.json": "idle-p1", "left-fan.json": "idle-left-fan",
                           "fan-right.json": "fan-right-idle"}},
    },
    "p2": {
        "items": [bg("img/page2/bg-p2.png"), img("img/page2/colour-bottle-table.png", CX - 220, H - 45, 147.5, 121.5),
                  img("img/page2/board1.png", CX - 50, CY + 15, 189, 298.8),
                  ("poly", "board cover", [(105, 225), (275, 225), (190, 75)], "#cc0000"),
                  STRIP] + BUTTONS + [fig("queen-p2.json", "queen-p2-images/", 0.28, (CX - 25, CY + 160))],
        "plays": {"action": {"queen-p2.json": "drawing-p2"}, "idle": {"queen-p2.json": "idle-p2"}},
    },
    "p3": {
        "items": [bg("img/page3/bg-p3.png"), clock(),
                  fig("chair-spine.json", "kitchen-chair-images/", 0.22, (P3_X - 60, P3_Y)),
                  fig("chair-spine.json", "kitchen-chair-images/", 0.22, (P3_X + 60, P3_Y)),
                  fig("dumpo-p3.json", "dumpo-p3-images/", 0.2, (LEFT + 30, P3_Y + 30)),
                  img("img/page3/table-p3.png", P3_X, P3_Y, 300, 157.75),
                  fig("black-plates-spine.json", "black-plate-images/", 0.35, (P3_X + 55, P3_Y - 30)),
                  fig("blue-plate-spine.json", "blue-plate-images/", 0.3, (P3_X - 65, P3_Y - 40)),
                  fig("purple-plate-spine.json", "purple-plate-images/", 0.3, (P3_X, P3_Y + 10)),
                  STRIP] + BUTTONS,
        "plays": {"action": {"chair-spine.json": "chair", "dumpo-p3.json": "speaking-p3",
                             "black-plates-spine.json": "black-plate", "blue-plate-spine.json": "blue-plate",
                             "purple-plate-spine.json": "purple-plate"},
                  "idle": {"chair-spine.json": "idle", "dumpo-p3.json": "idle-p3",
                           "black-plates-spine.json": "idle", "blue-plate-spine.json": "idle",
                           "purple-plate-spine.json": "idle"}},
    },
    "p4": {
        "items": [bg("img/page4/bg-p4.png"),
                  fig("dumpo-p4.json", "dumpo-p4-images/", 0.2, (TABLE_X - 320, TABLE_Y)),
                  img("img/title/Chair.png", P4_TABLE_X - 30, TABLE_Y - 40, 141, 244.5),
                  img("img/title/Chair.png", P4_TABLE_X + 90, TABLE_Y - 40, 141, 244.5),
                  clock(),
                  fig("king-p4.json", "king-p1-p4-images/", 0.28, (P4_TABLE_X - 100, TABLE_Y + 15)),
                  fig("queen-p4.json", "queen-p4-images/", 0.2, (P4_TABLE_X + 10, TABLE_Y + 28)),
                  img("img/page4/fullTableFood.png", P4_TABLE_X, TABLE_Y, 349.5, 123.75),
                  STRIP] + BUTTONS,
        "plays": {"action": {"dumpo-p4.json": "speaking-p4", "king-p4.json": "speaking-p4",
                             "queen-p4.json": "speaking-p4"},
                  "idle": {"dumpo-p4.json": "idle-p4", "king-p4.json": "idle-p4", "queen-p4.json": "idle-p4"}},
    },
    "p5": {
        "items": [bg("img/page5/bg-p5.png"),
                  fig("shopkeeper.json", "shopkeeper-images/", 0.25, (CX + 100, CY + 10)),
                  img("img/page5/counter.png", COUNTER_X, COUNTER_Y, 258, 213.5),
                  fig("dumpo-p5.json", "dumpo-p5-images/", 0.22, (CX - 150, CY + 130))]
        + [box(f"spot {i + 1}", COUNTER_X + x, COUNTER_Y + y, w, h, "#aa6600")
           for i, (x, y, w, h) in enumerate(P5_SPOTS)]
        + [STRIP] + BUTTONS + [fig("glitter.json", "glitter-images/", 0.2, (COUNTER_X - 5, COUNTER_Y + 5))],
        "plays": {"action": {"shopkeeper.json": "speaking-sk", "dumpo-p5.json": "speaking-p5",
                             "glitter.json": "glitter"},
                  "idle": {"shopkeeper.json": "idle-sk", "dumpo-p5.json": "idle-p5", "glitter.json": "glitter"}},
    },
    "p6": {
        "items": [bg("img/page6/bg-p6.png"), clock(),
                  fig("dumpo-p6.json", "dumpo-p6-images/", 0.2, (TABLE_X - 320, TABLE_Y)),
                  img("img/title/Chair.png", TABLE_X - 20, TABLE_Y - 40, 141, 244.5),
                  img("img/title/Chair.png", TABLE_X + 90, TABLE_Y - 30, 141, 244.5),
                  fig("king-body-p6.json", "king-p6-images/", 0.3, (CX - 15, CY + 125)),
                  fig("queen-body-p6.json", "queen-p6-images/", 0.3, (CX + 120, CY + 145)),
                  img("img/page6/fullTableFood.png", P6_REF_X, P6_REF_Y, 349.5, 123.75),
                  fig("king-arm-p6.json", "king-p6-images/", 0.3, (CX - 15, CY + 125)),
                  fig("queen-arm-p6.json", "queen-p6-images/", 0.3, (CX + 120, CY + 145))]
        + [box(f"spot {i + 1}", P6_REF_X + x, P6_REF_Y + y, w, h, "#aa6600")
           for i, (x, y, w, h) in enumerate(P6_SPOTS)]
        + [STRIP] + BUTTONS + [fig("glitter.json", "glitter-images/", 0.2, (P6_REF_X - 12, P6_REF_Y - 27))],
        "plays": {"eat": {"king-body-p6.json": "king-eating-body-p6", "king-arm-p6.json": "king-eating-arm-p6",
                          "queen-body-p6.json": "queen-eating-body-p6", "queen-arm-p6.json": "queen-eating-arm-p6",
                          "dumpo-p6.json": "speaking-p6", "glitter.json": "glitter"},
                  "speak": {"king-body-p6.json": "king-speaking-body-p6",
                            "king-arm-p6.json": "king-idle-no-bread-arm-p6",
                            "queen-body-p6.json": "queen-speaking-body-p6",
                            "queen-arm-p6.json": "queen-idle-arm-no-food-p6", "dumpo-p6.json": "idle-p6",
                            "glitter.json": "glitter"}},
    },
    "menu": {
        "items": [bg("img/bg.png"), ("image/", "img/title/title.png", CX + 140, TOP + 105, 3.5),
                  fig("dumpo-p3.json", "dumpo-p3-images/", 0.17, (LEFT + 110, BOTTOM - 100)),
                  img("img/title/Chair.png", LEFT + 120, BOTTOM - 100, 141, 244.5),
                  img("img/title/Chair.png", LEFT + 270, BOTTOM - 100, 141, 244.5),
                  img("img/title/Raja.png", LEFT + 120, BOTTOM - 150, 141, 244.5),
                  img("img/title/Rani.png", LEFT + 270, BOTTOM - 130, 141, 244.5),
                  img("img/title/fullTableFood.png", LEFT + 185, BOTTOM - 62, 349.5, 123.75),
                  box("play", CX + 130, H - 130, 60, 60, "#0077aa"), box("record", CX + 200, H - 130, 60, 60, "#0077aa"),
                  box("game", CX + 165, H - 70, 60, 60, "#0077aa")],
        "plays": {"idle": {"dumpo-p3.json": "idle-p3"}},
    },
    "gamemenu": {
        "items": [bg("img/games/bg-game-menu.png"), box("home", LEFT + 40, TOP + 30, 50, 50, "#0077aa"),
                  fig("game-menu.json", "game-menu-images/", 0.22, (CX - 250, CY + 150)),
                  box("shapeGame", CX - 150, CY - 15, 120, 88), box("foodGame", CX, CY, 120, 88),
                  box("paintGame", CX + 165, CY - 30, 120, 88)],
        "plays": {"idle": {"game-menu.json": "idle-menu"}, "entrance": {"game-menu.json": "entrance"}},
    },
    "paint": {
        "items": [bg("img/games/painting/paintBg1.png"),
                  img("img/games/painting/painting-board.png", CX, TOP + 107.75, 271.5, 275.5),
                  img("img/games/painting/paint-pots.png", LEFT + 68, TOP + 120, 57, 360),
                  fig("dumpo-body-painting.json", "dumpo-painting-images/", 0.18, (RIGHT - 180, BOTTOM - 20)),
                  fig("dumpo-arm-painting.json", "dumpo-painting-images/", 0.18, (RIGHT - 180, BOTTOM - 20)),
                  img("img/games/painting/white-square.png", CX, TOP + 147.75, 70, 70),
                  box("brush", CX - 70, CY + 90, 60, 20, "#0077aa"), box("hand icon", RIGHT - 30, TOP + 30, 40, 40, "#0077aa")],
        "plays": {"speak": {"dumpo-body-painting.json": "speaking-paint-blue", "dumpo-arm-painting.json": "arm-green-brush"},
                  "idle": {"dumpo-body-painting.json": "idle-paint-blue", "dumpo-arm-painting.json": "arm-red-brush"}},
    },
    "food": {
        "items": [bg("img/games/foodgame/foodGameBG.png"),
                  img("img/games/foodgame/table.png", CX + 80, CY + 100, 362, 190),
                  fig("dumpo-food.json", "dumpo-food-images/", 0.225, (CX - 240, CY + 110)),
                  box("plate zone", CX - 90, CY - 65, 40, 10, "#cc0000"),
                  box("wanted shape", CX - 110, CY - 65, 22, 22, "#aa6600"),
                  box("right pieces", CX - 90, CY - 65, 46, 22, "#aa6600")],
        "plays": {"speak": {"dumpo-food.json": "speaking-food"}, "idle": {"dumpo-food.json": "idle-food"}},
    },
    "guide": {
        "items": [box("instruction sheet (part)", 185, 160, 370, 300, "#777777"),
                  box("last paragraph", 100, 60, 185, 60, "#333333"),
                  fig("dumpo-instruction.json", "dumpo-instruction-images/", 0.15, (195, 190)),
                  fig("dumpo-instruction.json", "dumpo-instruction-images/", 0.15, (195 + 150, 220))],
        "plays": {"blue": {"dumpo-instruction.json": "idle-paint-blue"},
                  "green": {"dumpo-instruction.json": "idle-paint-green"}},
    },
}
