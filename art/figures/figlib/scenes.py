"""Where the figures stand: each screen of the app that shows figures, as the
app lays it out on a 480 x 320 screen (cx = 240, cy = 160, left and top
edge 0, right edge 480, bottom edge 320), with the pictures, strips, buttons
and touch areas around them. Used by the previewer and by the placement
notes; the numbers are the app's own placement rules worked out. Figures are
named by their key in the figure data and play their animations by role."""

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


def fig(key, at=None):
    """A figure of the figure table by its key in the figure data, at its own
    origin or, for the previews, at `at`."""
    return ("figure", key, at)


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
                  fig("king-p1"),
                  fig("left-fan"),
                  fig("fan-right")]
        + [box(f"blocker {i + 1}", CX + x, CY + y, w, h) for i, (x, y, w, h) in enumerate(P1_BLOCKERS)]
        + [STRIP] + BUTTONS,
        "plays": {"action": {"king-p1": "action", "left-fan": "action",
                             "fan-right": "action"},
                  "idle": {"king-p1": "idle", "left-fan": "idle",
                           "fan-right": "idle"}},
    },
    "p2": {
        "items": [bg("img/page2/bg-p2.png"), img("img/page2/colour-bottle-table.png", CX - 220, H - 45, 147.5, 121.5),
                  img("img/page2/board1.png", CX - 50, CY + 15, 189, 298.8),
                  ("poly", "board cover", [(105, 225), (275, 225), (190, 75)], "#cc0000"),
                  STRIP] + BUTTONS + [fig("queen-p2")],
        "plays": {"action": {"queen-p2": "action"}, "idle": {"queen-p2": "idle"}},
    },
    "p3": {
        "items": [bg("img/page3/bg-p3.png"), clock(),
                  fig("chair-spine"),
                  fig("chair2"),
                  fig("dumpo-p3"),
                  img("img/page3/table-p3.png", P3_X, P3_Y, 300, 157.75),
                  fig("black-plates-spine"),
                  fig("blue-plate-spine"),
                  fig("purple-plate-spine"),
                  STRIP] + BUTTONS,
        "plays": {"action": {"chair-spine": "action", "chair2": "action", "dumpo-p3": "action",
                             "black-plates-spine": "action", "blue-plate-spine": "action",
                             "purple-plate-spine": "action"},
                  "idle": {"chair-spine": "idle", "chair2": "idle", "dumpo-p3": "idle",
                           "black-plates-spine": "idle", "blue-plate-spine": "idle",
                           "purple-plate-spine": "idle"}},
    },
    "p4": {
        "items": [bg("img/page4/bg-p4.png"),
                  fig("dumpo-p4"),
                  img("img/title/Chair.png", P4_TABLE_X - 30, TABLE_Y - 40, 141, 244.5),
                  img("img/title/Chair.png", P4_TABLE_X + 90, TABLE_Y - 40, 141, 244.5),
                  clock(),
                  fig("king-p4"),
                  fig("queen-p4"),
                  img("img/page4/fullTableFood.png", P4_TABLE_X, TABLE_Y, 349.5, 123.75),
                  STRIP] + BUTTONS,
        "plays": {"action": {"dumpo-p4": "action", "king-p4": "action",
                             "queen-p4": "action"},
                  "idle": {"dumpo-p4": "idle", "king-p4": "idle", "queen-p4": "idle"}},
    },
    "p5": {
        "items": [bg("img/page5/bg-p5.png"),
                  fig("shopkeeper"),
                  img("img/page5/counter.png", COUNTER_X, COUNTER_Y, 258, 213.5),
                  fig("dumpo-p5")]
        + [box(f"spot {i + 1}", COUNTER_X + x, COUNTER_Y + y, w, h, "#aa6600")
           for i, (x, y, w, h) in enumerate(P5_SPOTS)]
        + [STRIP] + BUTTONS + [fig("glitter", at=(COUNTER_X - 5, COUNTER_Y + 5))],
        "plays": {"action": {"shopkeeper": "speaking", "dumpo-p5": "action",
                             "glitter": "loop"},
                  "idle": {"shopkeeper": "idle", "dumpo-p5": "idle", "glitter": "loop"}},
    },
    "p6": {
        "items": [bg("img/page6/bg-p6.png"), clock(),
                  fig("dumpo-p6"),
                  img("img/title/Chair.png", TABLE_X - 20, TABLE_Y - 40, 141, 244.5),
                  img("img/title/Chair.png", TABLE_X + 90, TABLE_Y - 30, 141, 244.5),
                  fig("king-body-p6"),
                  fig("queen-body-p6"),
                  img("img/page6/fullTableFood.png", P6_REF_X, P6_REF_Y, 349.5, 123.75),
                  fig("king-arm-p6"),
                  fig("queen-arm-p6")]
        + [box(f"spot {i + 1}", P6_REF_X + x, P6_REF_Y + y, w, h, "#aa6600")
           for i, (x, y, w, h) in enumerate(P6_SPOTS)]
        + [STRIP] + BUTTONS + [fig("glitter", at=(P6_REF_X - 12, P6_REF_Y - 27))],
        "plays": {"eat": {"king-body-p6": "eating", "king-arm-p6": "eating",
                          "queen-body-p6": "eating", "queen-arm-p6": "eating",
                          "dumpo-p6": "action", "glitter": "loop"},
                  "speak": {"king-body-p6": "speaking",
                            "king-arm-p6": "empty",
                            "queen-body-p6": "speaking",
                            "queen-arm-p6": "empty", "dumpo-p6": "idle",
                            "glitter": "loop"}},
    },
    "menu": {
        "items": [bg("img/bg.png"), ("image/", "img/title/title.png", CX + 140, TOP + 105, 3.5),
                  fig("main-menu-cook"),
                  img("img/title/Chair.png", LEFT + 120, BOTTOM - 100, 141, 244.5),
                  img("img/title/Chair.png", LEFT + 270, BOTTOM - 100, 141, 244.5),
                  img("img/title/Raja.png", LEFT + 120, BOTTOM - 150, 141, 244.5),
                  img("img/title/Rani.png", LEFT + 270, BOTTOM - 130, 141, 244.5),
                  img("img/title/fullTableFood.png", LEFT + 185, BOTTOM - 62, 349.5, 123.75),
                  box("play", CX + 130, H - 130, 60, 60, "#0077aa"), box("record", CX + 200, H - 130, 60, 60, "#0077aa"),
                  box("game", CX + 165, H - 70, 60, 60, "#0077aa")],
        "plays": {"idle": {"main-menu-cook": "idle"}},
    },
    "gamemenu": {
        "items": [bg("img/games/bg-game-menu.png"), box("home", LEFT + 40, TOP + 30, 50, 50, "#0077aa"),
                  fig("game-menu"),
                  box("shapeGame", CX - 150, CY - 15, 120, 88), box("foodGame", CX, CY, 120, 88),
                  box("paintGame", CX + 165, CY - 30, 120, 88)],
        "plays": {"idle": {"game-menu": "idle"}, "entrance": {"game-menu": "entrance"}},
    },
    "paint": {
        "items": [bg("img/games/painting/paintBg1.png"),
                  img("img/games/painting/painting-board.png", CX, TOP + 107.75, 271.5, 275.5),
                  img("img/games/painting/paint-pots.png", LEFT + 68, TOP + 120, 57, 360),
                  fig("dumpo-body-painting"),
                  fig("dumpo-arm-painting"),
                  img("img/games/painting/white-square.png", CX, TOP + 147.75, 70, 70),
                  box("brush", CX - 70, CY + 90, 60, 20, "#0077aa"), box("hand icon", RIGHT - 30, TOP + 30, 40, 40, "#0077aa")],
        "plays": {"speak": {"dumpo-body-painting": "speaking", "dumpo-arm-painting": "green"},
                  "idle": {"dumpo-body-painting": "idle", "dumpo-arm-painting": "red"}},
    },
    "food": {
        "items": [bg("img/games/foodgame/foodGameBG.png"),
                  img("img/games/foodgame/table.png", CX + 80, CY + 100, 362, 190),
                  fig("dumpo-food"),
                  box("plate zone", CX - 90, CY - 65, 40, 10, "#cc0000"),
                  box("wanted shape", CX - 110, CY - 65, 22, 22, "#aa6600"),
                  box("right pieces", CX - 90, CY - 65, 46, 22, "#aa6600")],
        "plays": {"speak": {"dumpo-food": "speaking"}, "idle": {"dumpo-food": "idle"}},
    },
    "guide": {
        "items": [box("instruction sheet (part)", 185, 160, 370, 300, "#777777"),
                  box("last paragraph", 100, 60, 185, 60, "#333333"),
                  fig("dumpo-instruction"),
                  fig("dumpo-instruction-bn", at=(195 + 150, 220))],
        "plays": {"blue": {"dumpo-instruction": "idle-blue", "dumpo-instruction-bn": "idle-blue"},
                  "green": {"dumpo-instruction": "idle-green", "dumpo-instruction-bn": "idle-green"}},
    },
}
