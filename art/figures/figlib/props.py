"""The animated things: the palace's two square fans, the kitchen's round
chair, the three round plates, and the glitter that sparkles where food is
touched."""

import math

from . import motion
from .palette import (CREAM, GOLD, GOLD_DARK, KING_BLUE, OUTLINE, PLATE_BLACK, PLATE_BLUE, PLATE_PURPLE, RED,
                      TEAL, WHITE, WOOD, WOOD_LIGHT, CHEEKS)
from .rig import Rig
from .svg import Pen, shade, star_points

# ---------------------------------------------------------------- fans
# A tall standing fan: a square gold frame on a pole, with four square
# blades that turn. Design units: 1440 from the frame's top to the floor.

FAN_HEIGHT = 1440.0
FAN_HUB = (0, -1280)
FAN_FRAME = 300


def _fan_stand(rig):
    p = rig.part("fan-stand")
    hx, hy = FAN_HUB
    p.capsule([(0, -60), (0, hy + FAN_FRAME / 2 - 10)], 40, GOLD)
    for y in (-420, -820):
        p.rect(-30, y - 16, 60, 32, GOLD_DARK, r=8)
    p.rect(-110, -70, 220, 70, GOLD, r=14)
    p.rect(-80, -104, 160, 44, GOLD, r=10)
    for x in (-70, 0, 70):
        p.rect(x - 12, -48, 24, 24, KING_BLUE, r=4)
    return p


def _fan_frame(rig):
    p = rig.part("fan-frame")
    hx, hy = FAN_HUB
    s = FAN_FRAME
    p.rect(hx - s / 2, hy - s / 2, s, s, GOLD, r=30)
    p.rect(hx - s / 2 + 26, hy - s / 2 + 26, s - 52, s - 52, shade(KING_BLUE, 1.6), r=14)
    for i in range(1, 4):
        x = hx - s / 2 + 26 + (s - 52) * i / 4
        p.curve(Pen().M(x, hy - s / 2 + 26).L(x, hy + s / 2 - 26), color=shade(KING_BLUE, 1.25), width=rig.sw)
        y = hy - s / 2 + 26 + (s - 52) * i / 4
        p.curve(Pen().M(hx - s / 2 + 26, y).L(hx + s / 2 - 26, y), color=shade(KING_BLUE, 1.25), width=rig.sw)
    for sx in (-1, 1):
        for sy in (-1, 1):
            p.rect(hx + sx * (s / 2 - 13) - 14, hy + sy * (s / 2 - 13) - 14, 28, 28, RED if sy < 0 else TEAL, r=4)
    return p


def _fan_blades(rig):
    p = rig.part("fan-blade")
    hx, hy = FAN_HUB
    for i in range(4):
        a = math.radians(45 + 90 * i)
        c, s = math.cos(a), math.sin(a)
        bx, by = hx + c * 72, hy + s * 72
        p.rect(bx - 44, by - 44, 88, 88, CREAM if i % 2 else shade(GOLD, 1.3), r=12, rot=45 + 90 * i)
        p.capsule([(hx, hy), (hx + c * 34, hy + s * 34)], 22, GOLD_DARK)
    return p


def _fan_hub(rig):
    p = rig.part("fan-hub")
    hx, hy = FAN_HUB
    p.rect(hx - 24, hy - 24, 48, 48, GOLD, r=8)
    p.rect(hx - 10, hy - 10, 20, 20, RED, r=3)
    return p


def _fan_wind(rig, direction):
    p = rig.part("fan-wind")
    hx, hy = FAN_HUB
    x0 = hx + direction * (FAN_FRAME / 2 + 30)
    for dy, ln in ((-70, 150), (0, 200), (70, 150)):
        x1 = x0 + direction * ln
        p.curve(Pen().M(x0, hy + dy).C(x0 + direction * ln * 0.4, hy + dy - 26, x1 - direction * ln * 0.3,
                                       hy + dy + 26, x1, hy + dy), color=WHITE, width=rig.sw * 3.2)
        p.curve(Pen().M(x0, hy + dy).C(x0 + direction * ln * 0.4, hy + dy - 26, x1 - direction * ln * 0.3,
                                       hy + dy + 26, x1, hy + dy), color=shade(KING_BLUE, 1.4), width=rig.sw * 1.4)
    return p


def build_fan(sw, blows="right"):
    """blows: the side the fan blows to (both fans blow towards the king)."""
    rig = Rig("fan", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("stand", "figure", 0, 0)
    rig.bone("head", "stand", 0, FAN_HUB[1] + FAN_FRAME / 2 + 60, length=200)
    rig.bone("blades", "head", *FAN_HUB, length=120)
    rig.slot("stand", "stand", _fan_stand(rig))
    rig.slot("frame", "head", _fan_frame(rig))
    rig.slot("blades", "blades", _fan_blades(rig))
    rig.slot("hub", "blades", _fan_hub(rig))
    rig.bone("wind", "head", FAN_HUB[0], FAN_HUB[1], length=100)
    rig.slot("wind", "wind", _fan_wind(rig, 1 if blows == "right" else -1), setup=None)
    return rig


def _spin(dur, turns):
    """A steady turn, clockwise: a key every quarter turn, linear."""
    n = int(round(turns * 4))
    return [(dur * i / n, -90.0 * i, "linear") for i in range(n + 1)]


def fan_anims(rig, idle_name, blow_name, blows="right"):
    d = 1 if blows == "right" else -1
    dur = 4.0
    a = rig.anim(idle_name)
    a.rotate("blades", _spin(dur, 1))
    a.rotate("head", motion.sine(dur, 1.5, 1))
    a.attach("wind", [(0.0, None), (dur, None)])
    dur = 1.6
    a = rig.anim(blow_name)
    a.rotate("blades", _spin(dur, 4))
    # the head turns towards the king and back while it blows
    a.rotate("head", motion.sine(dur, 7, 1, phase=0.0, base=-d * 4))
    a.attach("wind", [(0.0, "fan-wind"), (dur, "fan-wind")])
    a.rgba("wind", [(0.0, "ffffff33", "ease"), (0.4, "ffffffff", "ease"), (0.8, "ffffff66", "ease"),
                    (1.2, "ffffffff", "ease"), (dur, "ffffff33", "linear")])
    a.translate("wind", motion.sine2(dur, (d * 14, 0), 2, (-math.pi / 2, 0), (d * 14, 0)))


# ---------------------------------------------------------------- kitchen stool
# A tall round stool, no back: it stands behind the kitchen table, so its
# round seat (seen a little from above) shows over the table top. Design
# units: 930 high.

CHAIR_HEIGHT = 930.0
SEAT_Y = -800      # the seat's top
SEAT_R = 190       # its radius; seen from above it is SEAT_RY deep
SEAT_RY = 84


def build_chair(sw):
    rig = Rig("chair", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("chair", "figure", 0, 0, length=300)
    rig.bone("seat", "chair", 0, SEAT_Y + 40, length=300)
    legs = rig.part("chair-legs")
    for x0, x1 in ((-120, -175), (120, 175), (-45, -70), (45, 70)):
        legs.capsule([(x0, SEAT_Y + 60), (x1, -20)], 34 if abs(x0) > 100 else 28, WOOD)
    legs.ellipse(0, -300, 160, 34, None, stroke=WOOD, width=26)
    legs.ellipse(0, -300, 160, 34, None, stroke=OUTLINE, width=sw * 0.5)
    seat = rig.part("chair-seat")
    cy = SEAT_Y
    # the seat's side, then its round top: a cushion with round buttons
    seat.path(Pen().M(-SEAT_R, cy).L(-SEAT_R, cy + 56).C(-SEAT_R, cy + 56 + SEAT_RY * 1.3, SEAT_R,
              cy + 56 + SEAT_RY * 1.3, SEAT_R, cy + 56).L(SEAT_R, cy).Z(), shade(WOOD, 0.85))
    seat.ellipse(0, cy, SEAT_R, SEAT_RY, WOOD_LIGHT)
    seat.ellipse(0, cy - 6, SEAT_R - 30, SEAT_RY - 16, TEAL)
    for i in range(8):
        a = math.radians(i * 45)
        seat.ellipse((SEAT_R - 75) * math.cos(a), cy - 6 + (SEAT_RY - 40) * math.sin(a), 13, 7,
                     shade(TEAL, 1.45), stroke=None)
    seat.ellipse(0, cy - 6, 18, 9, shade(TEAL, 1.45), stroke=None)
    seat.path(Pen().M(-120, cy - 40).Q(-80, cy - 66, -20, cy - 70), None, stroke=WHITE, width=sw * 2.2, opacity=0.6)
    rig.slot("legs", "chair", legs)
    rig.slot("seat", "seat", seat)
    return rig


def chair_anims(rig, idle_name, act_name):
    dur = 2.4
    a = rig.anim(idle_name)
    a.rotate("seat", motion.sine(dur, 1.0, 1))
    a.scale("chair", motion.hold(dur, (1.0, 1.0)))
    dur = 1.0
    a = rig.anim(act_name)
    # a hop: crouch, jump up with a wiggle, land with a squash
    a.translate("chair", motion.eased([(0, (0, 0)), (0.15, (0, 10)), (0.45, (0, -120)), (0.75, (0, 0)),
                                       (0.85, (0, 8)), (dur, (0, 0))]))
    a.scale("chair", motion.eased([(0, (1, 1)), (0.15, (1.06, 0.92)), (0.45, (0.96, 1.05)), (0.75, (1, 1)),
                                   (0.85, (1.07, 0.93)), (dur, (1, 1))]))
    a.rotate("chair", motion.eased([(0, 0), (0.3, 6), (0.55, -6), (0.75, 0), (dur, 0)]))
    a.rotate("seat", motion.eased([(0, 0), (0.35, -5), (0.6, 5), (0.85, -2), (dur, 0)]))


# ---------------------------------------------------------------- plates
# A round plate standing up in a little wooden holder on the table, so its
# roundness shows. Design units: 430 high, the plate 400 across.

PLATE_HEIGHT = 430.0
PLATE_C = (0, -230)
PLATE_R = 200
PLATES = {
    "black": (PLATE_BLACK, GOLD, shade(PLATE_BLACK, 1.6)),
    "blue": (PLATE_BLUE, WHITE, shade(PLATE_BLUE, 1.5)),
    "purple": (PLATE_PURPLE, GOLD, shade(PLATE_PURPLE, 1.5)),
}


def build_plate(sw, colour):
    rim, pattern, inner = PLATES[colour]
    rig = Rig("plate", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("plate", "figure", 0, -34, length=400)
    stand = rig.part(f"{colour}-plate-stand")
    stand.path(Pen().M(-120, 0).L(-96, -48).L(96, -48).L(120, 0).Z(), WOOD)
    stand.rect(-80, -66, 160, 24, WOOD_LIGHT, r=8)
    plate = rig.part(f"{colour}-plate")
    cx, cy = PLATE_C
    plate.circle(cx, cy, PLATE_R, rim)
    plate.circle(cx, cy, PLATE_R - 52, inner)
    plate.circle(cx, cy, PLATE_R - 52, None, stroke=shade(rim, 0.7), width=sw * 1.2)
    for i in range(12):
        a = math.radians(i * 30)
        r = PLATE_R - 26
        plate.circle(cx + r * math.cos(a), cy + r * math.sin(a), 10, pattern, stroke=None)
    plate.circle(cx, cy, 46, None, stroke=pattern, width=sw * 1.6, opacity=0.8)
    shine = rig.part(f"{colour}-plate-shine")
    shine.path(Pen().M(cx - 120, cy - 40).Q(cx - 110, cy - 120, cx - 40, cy - 130), None, stroke=WHITE,
               width=sw * 3, opacity=0.9)
    shine.circle(cx - 140, cy - 10, 10, WHITE, stroke=None)
    rig.slot("stand", "figure", stand)
    rig.slot("plate", "plate", plate)
    rig.slot("shine", "plate", shine, color="ffffff99")
    return rig


def plate_anims(rig, idle_name, act_name):
    dur = 3.0
    a = rig.anim(idle_name)
    a.rotate("plate", motion.sine(dur, 0.8, 1))
    a.rgba("shine", [(0.0, "ffffff66", "ease"), (1.5, "ffffffff", "ease"), (dur, "ffffff66", "linear")])
    dur = 1.2
    a = rig.anim(act_name)
    # a wobble on its rim, like a coin settling, with a little hop
    a.rotate("plate", motion.eased([(0, 0), (0.15, 12), (0.35, -11), (0.55, 8), (0.75, -6), (0.95, 3), (dur, 0)]))
    a.translate("plate", motion.eased([(0, (0, 0)), (0.15, (0, -30)), (0.35, (0, 0)), (0.55, (0, -14)),
                                       (0.75, (0, 0)), (dur, (0, 0))]))
    a.scale("plate", motion.eased([(0, (1, 1)), (0.35, (0.92, 1.0)), (0.75, (1.0, 1.0)), (0.95, (0.96, 1.0)),
                                   (dur, (1, 1))]))
    a.rgba("shine", [(0.0, "ffffff66", "ease"), (0.35, "ffffffff", "ease"), (0.75, "ffffff80", "ease"),
                     (dur, "ffffff66", "linear")])


# ---------------------------------------------------------------- glitter
# A burst of stars centred on the figure's origin (the touch point).
# Design units: 360 across.

GLITTER_SIZE = 360.0
SPARKS = [  # angle, distance, radius, colour
    (20, 140, 40, WHITE), (110, 150, 34, CHEEKS), (200, 135, 42, GOLD), (290, 150, 30, "#8FE3D6"),
    (65, 95, 20, WHITE), (160, 100, 18, GOLD), (250, 92, 22, WHITE), (335, 100, 18, CHEEKS),
]


def build_glitter(sw):
    rig = Rig("glitter", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("spin", "figure", 0, 0, length=100)
    rig.bone("core", "spin", 0, 0, length=60)
    core = rig.part("glitter-star")
    core.poly(star_points(0, 0, 92, 26, 4), "#FFE27A", width=sw * 0.8)
    core.poly(star_points(0, 0, 52, 16, 4, rot=-45), WHITE, stroke=None)
    rig.slot("star", "core", core)
    for i, (ang, dist, r, col) in enumerate(SPARKS):
        x, y = dist * math.cos(math.radians(ang)), dist * math.sin(math.radians(ang))
        rig.bone(f"spark-{i}", "spin", x, y, length=r)
        p = rig.part(f"glitter-spark-{i}")
        p.poly(star_points(x, y, r, r * 0.32, 4), col, width=sw * 0.7)
        rig.slot(f"spark-{i}", f"spark-{i}", p)
    return rig


def glitter_anims(rig, name):
    dur = 1.6
    a = rig.anim(name)
    a.rotate("spin", [(0.0, 0.0, "linear"), (dur / 2, -180.0, "linear"), (dur, -360.0, "linear")])
    a.scale("core", motion.sine2(dur, (0.15, 0.15), 2, (0, 0), (1.0, 1.0)))
    a.rotate("core", motion.sine(dur, 15, 1))
    for i in range(len(SPARKS)):
        ph = i * 2 * math.pi / len(SPARKS) * 3
        a.scale(f"spark-{i}", motion.sine2(dur, (0.45, 0.45), 2, (ph, ph), (0.8, 0.8)))
        # each spark fades and comes back at its own moment
        t0 = (i * 0.37) % dur
        keys = sorted({0.0, dur, round(t0, 3), round((t0 + 0.3) % dur, 3)})
        vals = {}
        for t in keys:
            dt = (t - t0) % dur
            vals[t] = "ffffff40" if dt < 1e-6 else "ffffffff"
        vals[dur] = vals[0.0]
        a.rgba(f"spark-{i}", [(t, vals[t], "ease") for t in keys])
