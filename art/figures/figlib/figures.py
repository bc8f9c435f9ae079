"""The table of every skeleton file of the app: how the app shows it (scale,
figure origin), where its feet or base must land and how tall it stands on
screen (worked out in PLACEMENT.md from what surrounds it), which rig it is
and the animations it plays.

Content points on a 480 x 320 screen; cx = 240, cy = 160.
"""

from . import dumpo, king, props, queen, shopkeeper
from .export import Figure
from .scenes import BOTTOM, CX, CY, LEFT, P3_X, P3_Y, P4_TABLE_X, RIGHT, TABLE_X, TABLE_Y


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


FIGURES = [
    # ---------------------------------------------------------------- the king
    Figure("king-p1.json", "king-p1-p4-images/", 0.27, (CX - 67, CY + 125), base=(240, 284), height=218,
           build=_king(), anims=lambda r: king.throne_anims(r, "idle-p1", "speaking-p1"), page="p1"),
    Figure("king-p4.json", "king-p1-p4-images/", 0.28, (P4_TABLE_X - 100, TABLE_Y + 15), base=(270, 305),
           like="king-p1.json", build=_king(),
           anims=lambda r: king.throne_anims(r, "idle-p4", "speaking-p4"), page="p4"),
    Figure("king-body-p6.json", "king-p6-images/", 0.3, (CX - 15, CY + 125), base=(300, 300), height=230,
           build=_king("body"),
           anims=lambda r: king.table_body_anims(r, "king-idle-body-p6", "king-speaking-body-p6",
                                                 "king-eating-body-p6"), page="p6"),
    Figure("king-arm-p6.json", "king-p6-images/", 0.3, (CX - 15, CY + 125), base=(300, 300),
           like="king-body-p6.json", build=_king("bread-arm"),
           anims=lambda r: king.table_arm_anims(r, "king-idle-bread-arm-p6", "king-eating-arm-p6",
                                                "king-idle-no-bread-arm-p6"), page="p6"),
    # ---------------------------------------------------------------- the queen
    Figure("queen-p2.json", "queen-p2-images/", 0.28, (CX - 25, CY + 160), base=(325, 318), height=240,
           build=_queen(hold="brush"),
           anims=lambda r: queen.standing_anims(r, QS, "idle-p2", "drawing-p2", P2_STROKES), page="p2"),
    Figure("queen-p4.json", "queen-p4-images/", 0.2, (P4_TABLE_X + 10, TABLE_Y + 28), base=(390, 308),
           height=215, design_height=QUEEN_SEATED_H, build=_queen(seated=True),
           anims=lambda r: queen.seated_anims(r, "idle-p4", "speaking-p4"), page="p4"),
    Figure("queen-body-p6.json", "queen-p6-images/", 0.3, (CX + 120, CY + 145), base=(410, 298), height=215,
           design_height=QUEEN_SEATED_H, build=_queen(seated=True, pieces="body"),
           anims=lambda r: queen.table_body_anims(r, QT, "queen-idle-body-p6", "queen-speaking-body-p6",
                                                  "queen-eating-body-p6"), page="p6"),
    Figure("queen-arm-p6.json", "queen-p6-images/", 0.3, (CX + 120, CY + 145), base=(410, 298),
           like="queen-body-p6.json", build=_queen(seated=True, pieces="food-arm"),
           anims=lambda r: queen.table_arm_anims(r, QT, "queen-idle-arm-food-p6", "queen-eating-arm-p6",
                                                 "queen-idle-arm-no-food-p6"), page="p6"),
    # ---------------------------------------------------------------- Dumpo
    Figure("dumpo-p3.json", "dumpo-p3-images/", 0.2, (LEFT + 30, P3_Y + 30), base=(130, 290), height=190,
           build=_dumpo(), anims=lambda r: dumpo.plain_anims(r, "idle-p3", "speaking-p3"), page="p3",
           note="also the main menu's cook, at scale 0.17 from (left + 110, bottom - 100)"),
    Figure("dumpo-p4.json", "dumpo-p4-images/", 0.2, (TABLE_X - 320, TABLE_Y), base=(75, 302), height=200,
           build=_dumpo(), anims=lambda r: dumpo.plain_anims(r, "idle-p4", "speaking-p4"), page="p4"),
    Figure("dumpo-p5.json", "dumpo-p5-images/", 0.22, (CX - 150, CY + 130), base=(105, 302), height=200,
           build=_dumpo(), anims=lambda r: dumpo.plain_anims(r, "idle-p5", "speaking-p5"), page="p5"),
    Figure("dumpo-p6.json", "dumpo-p6-images/", 0.2, (TABLE_X - 320, TABLE_Y), base=(75, 302), height=200,
           build=_dumpo(), anims=lambda r: dumpo.plain_anims(r, "idle-p6", "speaking-p6"), page="p6"),
    Figure("dumpo-food.json", "dumpo-food-images/", 0.225, (CX - 240, CY + 110), base=(72, 288), height=240,
           build=_dumpo("food"), anims=lambda r: dumpo.food_anims(r, "idle-food", "speaking-food"), page="food"),
    Figure("dumpo-body-painting.json", "dumpo-painting-images/", 0.18, (RIGHT - 180, BOTTOM - 20),
           base=(400, 318), height=190, build=_dumpo("painter", "body"),
           anims=lambda r: dumpo.painter_body_anims(r, "idle-paint-blue", "speaking-paint-blue"), page="paint"),
    Figure("dumpo-arm-painting.json", "dumpo-painting-images/", 0.18, (RIGHT - 180, BOTTOM - 20),
           base=(400, 318), like="dumpo-body-painting.json", build=_dumpo("painter", "brush-arm"),
           anims=lambda r: dumpo.painter_arm_anims(
               r, {"red": "arm-red-brush", "green": "arm-green-brush", "blue": "arm-blue-brush"}), page="paint"),
    Figure("dumpo-instruction.json", "dumpo-instruction-images/", 0.15, (195, 190), base=(195 + 75, 190),
           height=150, build=_dumpo("painter"),
           anims=lambda r: dumpo.guide_anims(r, "idle-paint-blue", "idle-paint-green", "idle-painting",
                                             "speaking-painting"), page="guide"),
    Figure("game-menu.json", "game-menu-images/", 0.22, (CX - 250, CY + 150), base=(70, 316), height=120,
           build=dumpo.build_host, anims=lambda r: dumpo.host_anims(r, "idle-menu", "entrance"), page="gamemenu"),
    # ---------------------------------------------------------------- the shopkeeper
    Figure("shopkeeper.json", "shopkeeper-images/", 0.25, (CX + 100, CY + 10), base=(430, 275), height=245,
           build=shopkeeper.build, anims=lambda r: shopkeeper.anims(r, "idle-sk", "speaking-sk"), page="p5"),
    # ---------------------------------------------------------------- things
    Figure("left-fan.json", "left-fan-images/", 0.32, (CX - 210, CY + 135), base=(140, 295), height=240,
           design_height=props.FAN_HEIGHT, build=lambda sw: props.build_fan(sw, "right"),
           anims=lambda r: props.fan_anims(r, "idle-left-fan", "left-fan-blowing", "right"), page="p1"),
    Figure("fan-right.json", "right-fan-images/", 0.32, (CX + 20, CY + 135), base=(340, 295), height=240,
           design_height=props.FAN_HEIGHT, build=lambda sw: props.build_fan(sw, "left"),
           anims=lambda r: props.fan_anims(r, "fan-right-idle", "fan-right-waving", "left"), page="p1"),
    Figure("chair-spine.json", "kitchen-chair-images/", 0.22, (P3_X - 60, P3_Y), base=(P3_X - 60, P3_Y + 26),
           height=164, design_height=props.CHAIR_HEIGHT, build=props.build_chair,
           anims=lambda r: props.chair_anims(r, "idle", "chair"), page="p3"),
    Figure("blue-plate-spine.json", "blue-plate-images/", 0.3, (P3_X - 65, P3_Y - 40), base=(P3_X - 65, 224.6),
           height=51.6, design_height=props.PLATE_HEIGHT, build=lambda sw: props.build_plate(sw, "blue"),
           anims=lambda r: props.plate_anims(r, "idle", "blue-plate"), page="p3"),
    Figure("black-plates-spine.json", "black-plate-images/", 0.35, (P3_X + 55, P3_Y - 30),
           base=(P3_X + 55, 224.6), height=51.6, design_height=props.PLATE_HEIGHT,
           build=lambda sw: props.build_plate(sw, "black"),
           anims=lambda r: props.plate_anims(r, "idle", "black-plate"), page="p3"),
    Figure("purple-plate-spine.json", "purple-plate-images/", 0.3, (P3_X, P3_Y + 10), base=(P3_X, 229),
           height=62.4, design_height=props.PLATE_HEIGHT, build=lambda sw: props.build_plate(sw, "purple"),
           anims=lambda r: props.plate_anims(r, "idle", "purple-plate"), page="p3"),
    Figure("glitter.json", "glitter-images/", 0.2, (0, 0), base=(0, 0), height=64,
           design_height=props.GLITTER_SIZE, build=props.build_glitter,
           anims=lambda r: props.glitter_anims(r, "glitter"), page="p5"),
]
