"""The table of every skeleton file of the app: how the app shows it (scale,
figure origin), where its feet or base must land and how tall it stands on
screen (worked out in PLACEMENT.md from what surrounds it), which rig it is
and the animations it plays.

Content points on a 480 x 320 screen; cx = 240, cy = 160.
"""

from . import dumpo, king, props, queen, shopkeeper
from .export import Also, Figure
from .scenes import BOTTOM, CX, CY, FOOD_TABLE_Y, LEFT, P3_X, P3_Y, P4_TABLE_X, RIGHT, TABLE_X, TABLE_Y


def _dumpo(variant="plain", pieces="all"):
    return lambda sw: dumpo.build(sw, variant, pieces)


def _king(pieces="all"):
    return lambda sw: king.build(sw, pieces)


def _queen(seated=False, pieces="all", hold=None):
    return lambda sw: queen.build(sw, seated, pieces, hold)[0]


QS = queen.Geometry(0.0)                  # standing
QT = queen.Geometry(queen.SEATED_DROP)    # at the table
QUEEN_SEATED_H = queen.HEIGHT - queen.SEATED_DROP


# The painting queen's strokes over the board: (time, shoulder, elbow)
# rotations of her brush arm, from idle (brush up beside the drawing) to the
# top of the drawing, down its left side, along its base and back.
P2_STROKES = [(0.0, 0, 0), (0.45, -38, 28), (0.95, -8, 52), (1.4, 8, 18), (1.9, -34, 30), (2.4, 0, 0)]


# What the app places a figure from (the x and y reference of scenes.REFS), plus
# the figure's offset: the app works out the same point on every screen.
CENTRE = ("centreX", "centreY")
TABLE = ("tableX", "tableY")
P3_REF = ("p3RefX", "p3RefY")
GUIDE = ("guideX", "guideY")

FIGURES = [
    # ---------------------------------------------------------------- the king
    Figure("king-p1.json", "king-p1-p4-images/", 0.27, (CX - 67, CY + 125),
           anchor=CENTRE, offset=(-67, 125), base=(240, 284), height=218,
           build=_king(), roles={"idle": "idle-p1", "action": "speaking-p1"},
           anims=lambda r, a: king.throne_anims(r, a["idle"], a["action"]), page="p1"),
    Figure("king-p4.json", "king-p1-p4-images/", 0.28, (P4_TABLE_X - 100, TABLE_Y + 15),
           anchor=TABLE, offset=(-100, 15), refs={"tableX": P4_TABLE_X}, base=(270, 305),
           like="king-p1.json", build=_king(),
           roles={"idle": "idle-p4", "action": "speaking-p4"},
           anims=lambda r, a: king.throne_anims(r, a["idle"], a["action"]), page="p4"),
    Figure("king-body-p6.json", "king-p6-images/", 0.3, (CX - 15, CY + 125),
           anchor=CENTRE, offset=(-15, 125), base=(300, 300), height=230,
           build=_king("body"),
           roles={"idle": "king-idle-body-p6", "speaking": "king-speaking-body-p6", "eating": "king-eating-body-p6"},
           anims=lambda r, a: king.table_body_anims(r, a["idle"], a["speaking"], a["eating"]), page="p6"),
    Figure("king-arm-p6.json", "king-p6-images/", 0.3, (CX - 15, CY + 125),
           anchor=CENTRE, offset=(-15, 125), base=(300, 300),
           like="king-body-p6.json", build=_king("bread-arm"),
           roles={"idle": "king-idle-bread-arm-p6", "eating": "king-eating-arm-p6", "empty": "king-idle-no-bread-arm-p6"},
           anims=lambda r, a: king.table_arm_anims(r, a["idle"], a["eating"], a["empty"]), page="p6"),
    # ---------------------------------------------------------------- the queen
    Figure("queen-p2.json", "queen-p2-images/", 0.28, (CX - 25, CY + 160),
           anchor=CENTRE, offset=(-25, 160), base=(325, 318), height=240,
           build=_queen(hold="brush"),
           roles={"idle": "idle-p2", "action": "drawing-p2"},
           anims=lambda r, a: queen.standing_anims(r, QS, a["idle"], a["action"], P2_STROKES), page="p2"),
    Figure("queen-p4.json", "queen-p4-images/", 0.2, (P4_TABLE_X + 10, TABLE_Y + 28),
           anchor=TABLE, offset=(10, 28), refs={"tableX": P4_TABLE_X}, base=(390, 308),
           height=215, design_height=QUEEN_SEATED_H, build=_queen(seated=True),
           roles={"idle": "idle-p4", "action": "speaking-p4"},
           anims=lambda r, a: queen.seated_anims(r, a["idle"], a["action"]), page="p4"),
    Figure("queen-body-p6.json", "queen-p6-images/", 0.3, (CX + 120, CY + 145),
           anchor=CENTRE, offset=(120, 145), base=(410, 298), height=215,
           design_height=QUEEN_SEATED_H, build=_queen(seated=True, pieces="body"),
           roles={"idle": "queen-idle-body-p6", "speaking": "queen-speaking-body-p6", "eating": "queen-eating-body-p6"},
           anims=lambda r, a: queen.table_body_anims(r, QT, a["idle"], a["speaking"], a["eating"]), page="p6"),
    Figure("queen-arm-p6.json", "queen-p6-images/", 0.3, (CX + 120, CY + 145),
           anchor=CENTRE, offset=(120, 145), base=(410, 298),
           like="queen-body-p6.json", build=_queen(seated=True, pieces="food-arm"),
           roles={"idle": "queen-idle-arm-food-p6", "eating": "queen-eating-arm-p6", "empty": "queen-idle-arm-no-food-p6"},
           anims=lambda r, a: queen.table_arm_anims(r, QT, a["idle"], a["eating"], a["empty"]), page="p6"),
    # ---------------------------------------------------------------- Dumpo
    Figure("dumpo-p3.json", "dumpo-p3-images/", 0.2, (LEFT + 30, P3_Y + 30),
           anchor=("screenLeft", "p3RefY"), offset=(30, 30), base=(130, 290), height=190,
           build=_dumpo(), roles={"idle": "idle-p3", "action": "speaking-p3"},
           anims=lambda r, a: dumpo.plain_anims(r, a["idle"], a["action"]), page="p3"),
    Figure("dumpo-p4.json", "dumpo-p4-images/", 0.2, (TABLE_X - 320, TABLE_Y),
           anchor=TABLE, offset=(-320, 0), base=(75, 302), height=200,
           build=_dumpo("scratching"), roles={"idle": "idle-p4", "action": "speaking-p4"},
           anims=lambda r, a: dumpo.scratching_anims(r, a["idle"], a["action"]), page="p4"),
    Figure("dumpo-p5.json", "dumpo-p5-images/", 0.22, (CX - 150, CY + 130),
           anchor=CENTRE, offset=(-150, 130), base=(105, 302), height=200,
           build=_dumpo(), roles={"idle": "idle-p5", "action": "speaking-p5"},
           anims=lambda r, a: dumpo.plain_anims(r, a["idle"], a["action"]), page="p5"),
    Figure("dumpo-p6.json", "dumpo-p6-images/", 0.2, (TABLE_X - 320, TABLE_Y),
           anchor=TABLE, offset=(-320, 0), base=(75, 302), height=200,
           build=_dumpo("rasgullas"), roles={"idle": "idle-p6", "action": "speaking-p6"},
           anims=lambda r, a: dumpo.rasgulla_anims(r, a["idle"], a["action"]), page="p6"),
    Figure("dumpo-food.json", "dumpo-food-images/", 0.225, (CX - 240, CY + 110),
           anchor=TABLE, offset=(-320, 10), refs={"tableY": FOOD_TABLE_Y}, base=(72, 288), height=240,
           build=_dumpo("food"), roles={"idle": "idle-food", "speaking": "speaking-food"},
           anims=lambda r, a: dumpo.food_anims(r, a["idle"], a["speaking"]), page="food"),
    Figure("dumpo-body-painting.json", "dumpo-painting-images/", 0.18, (RIGHT - 180, BOTTOM - 20),
           anchor=("screenRight", "screenBottom"), offset=(-180, -20),
           base=(400, 318), height=190, build=_dumpo("painter", "body"),
           roles={"idle": "idle-paint-blue", "speaking": "speaking-paint-blue"},
           anims=lambda r, a: dumpo.painter_body_anims(r, a["idle"], a["speaking"]), page="paint"),
    Figure("dumpo-arm-painting.json", "dumpo-painting-images/", 0.18, (RIGHT - 180, BOTTOM - 20),
           anchor=("screenRight", "screenBottom"), offset=(-180, -20),
           base=(400, 318), like="dumpo-body-painting.json", build=_dumpo("painter", "brush-arm"),
           roles={"red": "arm-red-brush", "green": "arm-green-brush", "blue": "arm-blue-brush"},
           anims=dumpo.painter_arm_anims, page="paint"),
    Figure("dumpo-instruction.json", "dumpo-instruction-images/", 0.15, (195, 190),
           anchor=GUIDE, offset=(0, 0), base=(195 + 75, 190),
           height=150, build=_dumpo("painter"),
           roles={"idle-blue": "idle-paint-blue", "idle-green": "idle-paint-green", "idle": "idle-painting", "speaking": "speaking-painting"},
           anims=lambda r, a: dumpo.guide_anims(r, a["idle-blue"], a["idle-green"], a["idle"], a["speaking"]), page="guide"),
    Figure("game-menu.json", "game-menu-images/", 0.22, (CX - 250, CY + 150),
           anchor=CENTRE, offset=(-250, 150), base=(70, 316), height=120,
           build=dumpo.build_host, roles={"idle": "idle-menu", "entrance": "entrance"},
           anims=lambda r, a: dumpo.host_anims(r, a["idle"], a["entrance"]), page="gamemenu"),
    # ---------------------------------------------------------------- the shopkeeper
    Figure("shopkeeper.json", "shopkeeper-images/", 0.25, (CX + 100, CY + 10),
           anchor=CENTRE, offset=(100, 10), base=(424, 275), height=245,
           build=shopkeeper.build, roles={"idle": "idle-sk", "speaking": "speaking-sk"},
           anims=lambda r, a: shopkeeper.anims(r, a["idle"], a["speaking"]), page="p5"),
    # ---------------------------------------------------------------- things
    Figure("left-fan.json", "left-fan-images/", 0.32, (CX - 210, CY + 135),
           anchor=CENTRE, offset=(-210, 135), base=(140, 295), height=240,
           design_height=props.FAN_HEIGHT, build=lambda sw: props.build_fan(sw, "right"),
           roles={"idle": "idle-left-fan", "action": "left-fan-blowing"},
           anims=lambda r, a: props.fan_anims(r, a["idle"], a["action"], "right"), page="p1"),
    Figure("fan-right.json", "right-fan-images/", 0.32, (CX + 20, CY + 135),
           anchor=CENTRE, offset=(20, 135), base=(340, 295), height=240,
           design_height=props.FAN_HEIGHT, build=lambda sw: props.build_fan(sw, "left"),
           roles={"idle": "fan-right-idle", "action": "fan-right-waving"},
           anims=lambda r, a: props.fan_anims(r, a["idle"], a["action"], "left"), page="p1"),
    Figure("chair-spine.json", "kitchen-chair-images/", 0.22, (P3_X - 60, P3_Y),
           anchor=P3_REF, offset=(-60, 0), base=(P3_X - 60, P3_Y + 26),
           height=164, design_height=props.CHAIR_HEIGHT, build=props.build_chair,
           roles={"idle": "idle", "action": "chair"},
           anims=lambda r, a: props.chair_anims(r, a["idle"], a["action"]), page="p3"),
    Figure("blue-plate-spine.json", "blue-plate-images/", 0.3, (P3_X - 65, P3_Y - 40),
           anchor=P3_REF, offset=(-65, -40), base=(P3_X - 65, 224.6),
           height=51.6, design_height=props.PLATE_HEIGHT, build=lambda sw: props.build_plate(sw, "blue"),
           roles={"idle": "idle", "action": "blue-plate"},
           anims=lambda r, a: props.plate_anims(r, a["idle"], a["action"]), page="p3"),
    Figure("black-plates-spine.json", "black-plate-images/", 0.35, (P3_X + 55, P3_Y - 30),
           anchor=P3_REF, offset=(55, -30),
           base=(P3_X + 55, 224.6), height=51.6, design_height=props.PLATE_HEIGHT,
           build=lambda sw: props.build_plate(sw, "black"),
           roles={"idle": "idle", "action": "black-plate"},
           anims=lambda r, a: props.plate_anims(r, a["idle"], a["action"]), page="p3"),
    Figure("purple-plate-spine.json", "purple-plate-images/", 0.3, (P3_X, P3_Y + 10),
           anchor=P3_REF, offset=(0, 10), base=(P3_X, 229),
           height=62.4, design_height=props.PLATE_HEIGHT, build=lambda sw: props.build_plate(sw, "purple"),
           roles={"idle": "idle", "action": "purple-plate"},
           anims=lambda r, a: props.plate_anims(r, a["idle"], a["action"]), page="p3"),
    Figure("glitter.json", "glitter-images/", 0.2, (0, 0),
           anchor=("zero", "zero"), offset=(0, 0), base=(0, 0), height=64,
           design_height=props.GLITTER_SIZE, build=props.build_glitter,
           roles={"loop": "glitter"},
           anims=lambda r, a: props.glitter_anims(r, a["loop"]), page="p5"),
]

# The same file shown elsewhere too. An entry with a key is one more figure of
# the app's (in the figure data under that key); the others show where the same
# placement lands when the references move.
ALSO = {
    "dumpo-p3.json": [Also("main menu cook", 0.17, (LEFT + 110, BOTTOM - 100), ("screenLeft", "screenBottom"),
                           (110, -100), key="main-menu-cook")],
    "chair-spine.json": [Also("second chair (chair2Kitchen)", 0.22, (P3_X + 60, P3_Y), P3_REF, (60, 0),
                              key="chair2")],
    "dumpo-instruction.json": [Also("Bengali tab (origin 130 below the paragraph)", 0.15, (195, 220), GUIDE, (0, 0),
                                    refs={"guideY": 220}, key="dumpo-instruction-bn")],
    "king-p4.json": [Also("record mode (tableX stays cx + 80)", 0.28, (TABLE_X - 100, TABLE_Y + 15), TABLE,
                          (-100, 15))],
    "queen-p4.json": [Also("record mode", 0.2, (TABLE_X + 10, TABLE_Y + 28), TABLE, (10, 28))],
}

# Why each figure stands where it does (content points, 480 x 320 screen).
NOTES = {
    "king-p1.json":
        "Sits on the throne picture (centre (240, 190), 151 × 193, its foot at y 287): feet on the throne's "
        "dais at (240, 284), body centred on the throne, 88 wide at the chest so it fills the gap x 195–285 "
        "that blockers 1 and 7 leave; his hands rest on the armrests (y ≈ 230). Crown 65–95 rises just over "
        "the throne's back (93) between blockers 5 and 11 (x ≤ 202, ≥ 277); face and robe (95–230) lie above "
        "the strip (235), legs and feet behind it.",
    "king-p4.json":
        "The same part images as king-p1 (shared folder, so the same skeleton unit; scale 0.28 makes him 4 % "
        "larger). Sits on the left chair (centre (270, 230), 141 × 244.5): feet at (270, 305) put his waist "
        "at the table picture's top edge (y 208); head, shoulders and chest (78–208) show above the table, "
        "which is drawn over him and takes the touches below. Record mode keeps tableX at cx + 80: chair and "
        "king both 20 further right.",
    "king-body-p6.json":
        "Sits on the left chair (centre (300, 230)); feet at (300, 300) put his waist (design y -470) at the "
        "table's top edge (188): the table, drawn over the body, hides him below it. The king's other arm "
        "lies behind the table.",
    "king-arm-p6.json":
        "Drawn after the table at the body's origin with the same skeleton unit and images: the forearm "
        "lies on the tablecloth, the bread hand at about (272, 200), just above dinner spots 4 and 5 "
        "(y ≥ 213), which are created after it. Eating lifts the bread to his mouth (y ≈ 140). The arm "
        "carries a copy of the body's torso bone with the same breathing, so the shoulder stays on the body; "
        "the hand bone keeps the bread upright (inherit noRotationOrReflection).",
    "queen-p2.json":
        "Stands right of the easel (board 95–285 × 26–324, the board cover's box 105–275 × 75–225): feet on "
        "the floor at (325, 318); her body starts at x 284 and her idle brush rests at the easel's right edge, "
        "so the drawing keeps its touches. She is drawn last (above the buttons): her box stops at y 321 and "
        "x 369, clear of the page button (430–480). Tiara 77, face and body above the strip (235). Drawing "
        "leans her in and sweeps the brush over the right half of the drawing, with a 'stroke' event at each "
        "corner.",
    "queen-p4.json":
        "Sits on the right chair (centre (390, 230)): feet at (390, 308) put her waist near the table's top "
        "edge (208). Tiara top 92, under the wall clock (at cx + face width / 2 + 84, y 56, 0.35 of its size, "
        "so its box ends near y 98 to the right of x 400).",
    "queen-body-p6.json":
        "Sits on the right chair (centre (410, 240)); feet at (410, 298): the table (top 188) covers her "
        "below the waist; tiara top 82, her head in front of the clock's lower edge at most.",
    "queen-arm-p6.json":
        "As the king's arm: drawn in front of the table, the samosa hand rests at about (384, 200), above "
        "dinner spots 2 and 3 (y ≥ 224); eating lifts it to her mouth.",
    "dumpo-p3.json":
        "Stands at the left end of the kitchen table (table picture 150–450 × 179–337, its top surface from "
        "y 194): centre x 130, feet on the floor at 290; the table is drawn over him and hides his right hand. "
        "Face and chest (99–235) above the strip. On the main menu (scale 0.17, origin (left + 110, "
        "bottom - 100)) the same offsets put him between and behind the king's and the queen's pictures "
        "(centres x 120 and 270), his face between their heads, his legs behind the table picture.",
    "dumpo-p4.json":
        "Stands left of the dining table (from x 125): centre x 75, feet on the floor at 302, 200 tall; clear "
        "of the home button (y ≤ 55); face, arms and chest lie above the strip (235), the bottom of his "
        "belly and his legs behind it and the play button (x ≤ 50, y ≥ 252). He scratches his head with his "
        "right hand, as the page says, in his idle and while he talks.",
    "dumpo-p5.json":
        "Stands left of the counter (from x 261) and under the shelf spots 8 and 11 (y ≤ 110): centre x 105, "
        "feet at 302, hat top 101.",
    "dumpo-p6.json":
        "As on page four: left of the table (from x 135), centre x 75, feet at 302; his right hand holds "
        "up his own dinner, a bowl of round rasgullas, beside his head (as the food game's plate); in his idle "
        "his left hand lifts one rasgulla after another to his mouth: he eats his rasgulla, as the page says.",
    "dumpo-food.json":
        "Stands left of the food table (from x 139), feet at 288, 240 tall. His right hand holds the plate up "
        "at face height so that its top lies under the plate zone (150, 95, 40 × 10), where the game lays "
        "the wanted shape (130, 95) and the right pieces (x 138–162): the plate is 80 × 22, centred "
        "(147, 101). The plate arm hangs from the hips, not the breathing chest, and keeps still in both "
        "animations, so food laid on it stays on it.",
    "dumpo-body-painting.json":
        "Bottom right of the painting game, origin (right - 180, bottom - 20): feet at (400, 318), 190 tall, "
        "palette in his left hand; right of the shape (240, 148) and its sensors (± 40), below the hand icon "
        "(450, 30). On a 16:9 screen the right edge and he move 44 further right.",
    "dumpo-arm-painting.json":
        "The brush arm, drawn over the body with the same origin, skeleton unit and images; it is raised "
        "towards the board (x 309–373), away from the shape's sensors, and its brush takes the colour the "
        "child picked.",
    "dumpo-instruction.json":
        "At the end of an instruction tab: the origin is 10 right of the last paragraph's end and 100 "
        "(English) or 130 (Bengali) below its bottom; that paragraph is half the sheet (370) wide. The guide "
        "stands to its right, feet at the origin's height and 75 right of it, 150 tall (x 198–320, inside "
        "the sheet), reaching up beside the paragraph with his brush.",
    "game-menu.json":
        "The game menu's background shows the three games' pictures under the three touch areas; the "
        "figure is Dumpo greeting the child at the bottom left, under the tracing game's area "
        "(30–150 × 101–189): feet at (70, 316), 120 tall (top 195), with three toy shapes (square, "
        "triangle, circle) bouncing on the floor to his right, out of all three areas.",
    "shopkeeper.json":
        "Stands behind the counter (261–519 × 113–327, its back edge near y 123): centre x 424, right of the "
        "shelf spots 9, 10 and 12 (x ≤ 374) and of spot 7 (x ≤ 390); his head (31–100) and shoulders show "
        "above the counter, which is drawn over him; feet (hidden) at 275.",
    "left-fan.json":
        "Tall standing fans beside the throne. Blockers 2–6 ring a free pocket at about x 116–164, "
        "y 58–106: the fan's square head (52 wide) sits there, centred (140, 82); its pole runs down behind "
        "blockers 6 and 1 to its base on the floor at y 295. The head is what takes touches. It blows to "
        "the right, at the king.",
    "fan-right.json":
        "The mirror of the left fan around cx: head centred (340, 82) in the pocket that blockers 8–12 leave, "
        "base at (340, 295); it blows to the left, at the king.",
    "chair-spine.json":
        "Tall round stools (টুল, no back) behind the kitchen table (its top surface from y 194): feet at "
        "(p3RefX ∓ 60, p3RefY + 26), 164 tall, so the round seat (67 across, seen a little from above) "
        "shows above the table at y 125–160, over the plates in front.",
    "blue-plate-spine.json":
        "The plates stand up in little holders along the table's back edge, so they show as circles: blue "
        "48 across centred (235, 197), its holder on the table at y 225 (the strip starts at 235).",
    "black-plates-spine.json":
        "48 across, centred (355, 197), at the right of the row.",
    "purple-plate-spine.json":
        "The big serving plate in the middle: 58 across, centred (300, 196). Its origin (p3RefY + 10 = 268) "
        "lies in the strip's band, so the plate stands 39 above it.",
    "glitter.json":
        "Centred on its origin, which the star moves to the touch point: about 62 across, a burst of stars "
        "around the touched food that leaves the food itself visible.",
}

