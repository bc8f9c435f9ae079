"""The king: square gold crown with square jewels, curled moustache and dark
beard, royal blue robe with a pattern of gold squares and a gold front band
with square jewels. He always sits (on his throne, at the dinner table).

Design units: seated, 1000 from the crown's top to his feet at y = 0.
"""

from . import body, motion
from .palette import (BROWN_DARK, GOLD, GOLD_DARK, KING_BLUE, KING_BLUE_DARK, KING_SKIN, RED, TEAL, WHITE,
                      BLUE, CHEEKS)
from .rig import Rig
from .svg import Pen, shade

HEIGHT = 1000.0
SKIN = KING_SKIN
HAIR = BROWN_DARK
HEAD_C = (0, -768)
HEAD_R = 122
MOUTH_Y = -700

ARMS_REST = {
    "left": body.Arm("left", (-150, -612), (-208, -472), (-182, -374)),
    "right": body.Arm("right", (150, -612), (208, -472), (182, -374)),
}
# at the dinner table: the forearm lies on the table, bread in hand
ARM_BREAD = body.Arm("left", (-150, -612), (-222, -500), (-156, -452))
BREAD_UP = 92  # the bread stands this far above the middle of the hand


def _robe_pen(hem_y=-300):
    return (Pen().M(-118, -648).C(-150, -640, -160, -628, -160, -600)
            .L(-168, -470).C(-176, -400, -186, -350, -192, hem_y + 10).Q(-192, hem_y, -180, hem_y)
            .L(180, hem_y).Q(192, hem_y, 192, hem_y + 10).C(186, -350, 176, -400, 168, -470)
            .L(160, -600).C(160, -628, 150, -640, 118, -648).Z())


def _legs(rig):
    p = rig.part("king-legs")
    for sx in (-1, 1):
        p.rect(sx * 62 - 32, -320, 64, 290, "#F4EBDD", r=20)
        p.curve(Pen().M(sx * 62 - 30, -120).L(sx * 62 + 30, -120), width=rig.sw * 0.6)
    for sx in (-1, 1):
        shoe = (Pen().M(sx * 30, -52).C(sx * 30, -10, sx * 70, 0, sx * 110, -6)
                .C(sx * 135, -10, sx * 150, -28, sx * 140, -40).C(sx * 128, -34, sx * 118, -40, sx * 110, -52).Z())
        p.path(shoe, GOLD)
        p.rect(sx * 70 - 10, -38, 20, 20, RED, r=3)
    return p


def _robe(rig):
    p = rig.part("king-torso")
    pen = _robe_pen()
    p.path(pen, KING_BLUE)
    p.square_grid(-200, -640, 200, -290, 56, 20, GOLD, clip_pen=pen, clip_id="king-robe-squares")
    p.path(_robe_pen(), None)
    # the shaded side and the fold of the lap
    p.curve(Pen().M(-150, -400).Q(0, -380, 150, -400), color=KING_BLUE_DARK, width=rig.sw * 1.2)
    # gold front band with square jewels
    p.rect(-26, -640, 52, 338, GOLD, r=8)
    for i, y in enumerate(range(-600, -320, 64)):
        p.rect(-12, y - 12, 24, 24, (RED, BLUE, TEAL)[i % 3], r=3)
    # hem band
    p.rect(-192, -322, 384, 26, GOLD, r=8)
    for x in range(-168, 170, 42):
        p.rect(x - 7, -316, 14, 14, KING_BLUE, r=2, stroke=None)
    # white collar
    p.path(Pen().M(-92, -660).Q(0, -610, 92, -660).L(70, -626).Q(0, -596, -70, -626).Z(), WHITE)
    # gold chain with a square medal
    p.curve(Pen().M(-80, -636).Q(0, -560, 80, -636), color=GOLD_DARK, width=rig.sw * 1.6)
    p.rect(-22, -602, 44, 44, GOLD, r=6)
    p.rect(-10, -590, 20, 20, RED, r=3)
    return p


def _head(rig):
    p = rig.part("king-head")
    cx, cy = HEAD_C
    r = HEAD_R
    # hair at the back and sides, under the crown
    p.path(Pen().M(-r - 6, cy + 10).C(-r - 14, cy - 110, r + 14, cy - 110, r + 6, cy + 10)
           .L(r - 10, cy + 30).L(-r + 10, cy + 30).Z(), HAIR)
    for sx in (-1, 1):
        p.circle(sx * (r + 4), cy + 8, 28, SKIN)
    p.circle(cx, cy, r, SKIN)
    # beard around the chin
    beard = (Pen().M(-r + 4, cy + 10).C(-r + 10, cy + 150, r - 10, cy + 150, r - 4, cy + 10)
             .C(r - 30, cy + 70, 60, cy + 96, 0, cy + 96).C(-60, cy + 96, -r + 30, cy + 70, -r + 4, cy + 10).Z())
    p.path(beard, BROWN_DARK)
    # the face over the beard's top: a lighter chin area under the mouth
    p.ellipse(0, MOUTH_Y + 6, 46, 24, SKIN, stroke=None)
    # sideburns
    for sx in (-1, 1):
        p.path(Pen().M(sx * (r - 4), cy - 50).Q(sx * (r + 6), cy, sx * (r - 6), cy + 30)
               .L(sx * (r - 28), cy + 20).Q(sx * (r - 22), cy - 20, sx * (r - 28), cy - 50).Z(), HAIR)
        p.circle(sx * 74, cy + 34, 24, CHEEKS, stroke=None, opacity=0.7)
        p.path(Pen().M(sx * 88, cy - 48).Q(sx * 56, cy - 74, sx * 22, cy - 52).Q(sx * 56, cy - 58, sx * 88, cy - 40).Z(),
               HAIR, width=rig.sw * 0.8)
    p.ellipse(0, cy + 12, 24, 30, shade(SKIN, 0.9))
    return p


def _moustache(rig):
    p = rig.part("king-moustache")
    y = MOUTH_Y - 24
    for sx in (-1, 1):
        pen = (Pen().M(0, y - 6).C(sx * 30, y - 22, sx * 70, y - 20, sx * 92, y - 2)
               .C(sx * 104, y + 8, sx * 112, y - 8, sx * 108, y - 22)
               .C(sx * 124, y - 4, sx * 112, y + 26, sx * 88, y + 20)
               .C(sx * 60, y + 14, sx * 30, y + 10, 0, y + 6).Z())
        p.path(pen, HAIR)
    return p


def _crown(rig):
    p = rig.part("king-crown")
    top, base = -1000, -872
    p.rect(-100, top + 52, 200, base - top - 52, GOLD, r=6)
    for x in (-100, -25, 50):
        p.rect(x, top, 50, 62, GOLD, r=5)
    p.rect(-100, top + 52, 200, base - top - 52, GOLD, r=6)
    p.rect(-100, base - 24, 200, 24, GOLD_DARK, r=4)
    for x, col in zip((-62, 0, 62), (RED, BLUE, TEAL)):
        p.rect(x - 17, top + 74, 34, 34, col, r=4)
        p.rect(x - 11, top + 80, 9, 9, WHITE, stroke=None, opacity=0.7)
    return p


def _bread(rig, bitten=False):
    p = rig.part("king-bread-bitten" if bitten else "king-bread")
    hx, hy = ARM_BREAD.hand_centre(40 * 0.55)
    cx, cy = hx + 4, hy - BREAD_UP
    s = 68
    crust = "#C98A3E"
    crumb = "#F7DDA4"
    if not bitten:
        p.rect(cx - s, cy - s, 2 * s, 2 * s, crust, r=12, rot=-6)
        p.rect(cx - s + 14, cy - s + 14, 2 * s - 28, 2 * s - 28, crumb, r=6, stroke=None, rot=-6)
    else:
        bite = Pen()
        x0, y0, x1, y1 = cx - s, cy - s, cx + s, cy + s
        # a square slice with a round bite out of its top right corner
        bite.M(x0 + 12, y0).L(x1 - 58, y0).C(x1 - 52, y0 + 34, x1 - 26, y0 + 52, x1, y0 + 56) \
            .L(x1, y1 - 12).Q(x1, y1, x1 - 12, y1).L(x0 + 12, y1).Q(x0, y1, x0, y1 - 12).L(x0, y0 + 12).Q(x0, y0, x0 + 12, y0).Z()
        p.path(bite, crust)
        inner = Pen()
        inner.M(x0 + 20, y0 + 14).L(x1 - 66, y0 + 14).C(x1 - 58, y0 + 44, x1 - 36, y0 + 62, x1 - 14, y0 + 66) \
            .L(x1 - 14, y1 - 14).L(x0 + 14, y1 - 14).L(x0 + 14, y0 + 20).Z()
        p.path(inner, crumb, stroke=None)
    p.circle(cx - 14, cy + 10, 5, crust, stroke=None)
    p.circle(cx + 16, cy - 8, 5, crust, stroke=None)
    return p


def _arm(rig, arm):
    up, lo = body.draw_arm(rig, arm, "king", KING_BLUE, 80, SKIN, 38, cuff=GOLD)
    # a few gold squares along the sleeves
    for part, (a, b) in ((up, (arm.s, arm.e)), (lo, (arm.e, arm.w))):
        for f in (0.35, 0.7) if part is up else (0.3,):
            x, y = a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
            part.rect(x - 10, y - 10, 20, 20, GOLD, r=3, stroke=None)
    return up, lo


def build(sw, pieces="all", arms=None):
    """pieces: "all" (throne and page four), "body" (the dinner table: all
    but the bread arm), "bread-arm" (the dinner table's arm with bread)."""
    rig = Rig("king", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("hip", "figure", 0, -330)
    rig.bone("torso", "hip", 0, -330, length=300)
    if pieces == "bread-arm":
        arm = ARM_BREAD
        body.add_arm_bones(rig, arm, "torso", hand_inherit="noRotationOrReflection")
        up, lo = _arm(rig, arm)
        # the bread in front of the upper arm, the gripping hand in front of it
        rig.slot(f"upper-arm-{arm.side}", f"shoulder-{arm.side}", up)
        rig.slot("bread", f"hand-{arm.side}", [_bread(rig), _bread(rig, True)])
        rig.slot(f"forearm-{arm.side}", f"elbow-{arm.side}", lo)
        return rig
    rig.bone("head", "torso", 0, -640, inherit="noScale", length=250)
    rig.bone("hat", "head", 0, -880, length=120)
    left = ARMS_REST["left"]
    right = ARMS_REST["right"]
    if pieces == "all":
        body.add_arm_bones(rig, left, "torso")
    body.add_arm_bones(rig, right, "torso")
    rig.slot("legs", "hip", _legs(rig))
    rig.slot("body", "torso", _robe(rig))
    rig.slot("head", "head", _head(rig))
    closed, opened, chew = body.mouths(rig, "king", 0, MOUTH_Y - 8, 70, 54, chew=True)
    rig.slot("mouth", "head", [closed, opened, chew])
    rig.slot("moustache", "head", _moustache(rig))
    op, cl = body.eyes(rig, "king", 0, -790, 46, 14, 19)
    rig.slot("eyes", "head", [op, cl])
    rig.slot("hat", "hat", _crown(rig))
    for arm in ((left, right) if pieces == "all" else (right,)):
        up, lo = _arm(rig, arm)
        body.arm_slots(rig, arm, up, lo)
    return rig


# ---------------------------------------------------------------- animations

def throne_anims(rig, idle_name, speak_name):
    body.idle(rig, idle_name, breath=0.02, head=1.8, sway=1.5)
    body.speak(rig, speak_name, gesture="right", lift=16, bend=95, nod=3.5, other="left")


# One bite: the bread goes up, he bites and chews. The app loops the eating
# animation for as long as the eating sound plays, so it lasts longer than
# that sound (art/sounds/script.py keeps it shorter) and the bread, bitten
# once, never turns whole again.
EAT = 3.5
AT_MOUTH = 0.45  # the hand has brought the bread to the mouth


def _eat_arm_keys(arm):
    mouth = (-6, MOUTH_Y + 10)
    target = (mouth[0] - 4, mouth[1] + BREAD_UP - 20)  # the hand, so the bread covers the mouth
    sh, el = body.reach(arm, target, 40 * 0.55, bend=-1)
    up = [(0, 0), (AT_MOUTH, 1), (0.7, 1), (1.15, 0), (EAT, 0)]
    return ([(t, sh * f) for t, f in up], [(t, el * f) for t, f in up])


def table_body_anims(rig, idle_name, speak_name, eat_name):
    body.idle(rig, idle_name, breath=0.02, head=1.8, sway=1.5, arms=("right",))
    body.speak(rig, speak_name, gesture="right", lift=14, bend=60, nod=3.5)
    a = rig.anim(eat_name)
    a.scale("torso", motion.breath(EAT, 0.02, cycles=1))
    # the head leans to the bread, then chews with little nods
    a.rotate("head", motion.eased([(0, 0), (0.45, 5), (0.7, 5), (1.0, -2), (1.3, 1.5), (1.6, -2), (2.1, 1.5), (2.6, -1.5), (EAT, 0)]))
    a.attach("mouth", [(0.0, "king-mouth-closed"), (0.3, "king-mouth-open"), (0.62, "king-mouth-chew"),
                       (0.85, "king-mouth-closed"), (1.05, "king-mouth-chew"), (1.3, "king-mouth-closed"),
                       (1.55, "king-mouth-chew"), (1.8, "king-mouth-closed"), (2.1, "king-mouth-chew"),
                       (2.4, "king-mouth-closed"), (2.7, "king-mouth-chew"), (3.0, "king-mouth-closed"),
                       (EAT, "king-mouth-closed")])
    rig.declare_event("bite")
    a.event(0.62, "bite")
    a.attach("eyes", [(0.0, "king-eyes-open"), (0.62, "king-eyes-closed"), (1.6, "king-eyes-open"),
                      (EAT, "king-eyes-open")])
    a.rotate("shoulder-right", motion.sine(EAT, 1.5, 1))


def table_arm_anims(rig, idle_bread, eat_name, idle_empty):
    arm = ARM_BREAD
    for name, att in ((idle_bread, "king-bread"), (idle_empty, None)):
        a = rig.anim(name)
        dur = 3.2
        a.scale("torso", motion.breath(dur, 0.02, cycles=2))
        a.rotate("shoulder-left", motion.sine(dur, 1.2, 1))
        a.rotate("elbow-left", motion.sine(dur, 1.0, 1, phase=-0.6))
        a.attach("bread", [(0.0, att), (dur, att)])
    a = rig.anim(eat_name)
    a.scale("torso", motion.breath(EAT, 0.02, cycles=1))
    sh, el = _eat_arm_keys(arm)
    a.rotate("shoulder-left", motion.eased(sh))
    a.rotate("elbow-left", motion.eased(el))
    # the bread is whole until the hand has brought it to the mouth
    a.attach("bread", [(0.0, "king-bread"), (AT_MOUTH, "king-bread-bitten"), (EAT, "king-bread-bitten")])
