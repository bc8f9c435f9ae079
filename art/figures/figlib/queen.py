"""The queen: triangular gold tiara, black hair, triangle earrings, a
magenta sari with an orange border of triangles and an orange blouse.

Design units: standing she is 1000 high, tiara top to feet at y = 0. Seated
(at the dinner table) her upper body is SEATED_DROP lower and she is
1000 - SEATED_DROP high.
"""

import math

from . import body, motion
from .palette import (CHEEKS, GOLD, QUEEN_HAIR, QUEEN_MAGENTA, QUEEN_MAGENTA_DARK, QUEEN_ORANGE, QUEEN_SKIN,
                      RED, WOOD)
from .rig import Rig
from .svg import Pen

HEIGHT = 1000.0
SEATED_DROP = 180.0
SKIN = QUEEN_SKIN


def _tri_row(p, x0, x1, y_base, size, fill, step=None, up=True):
    step = step or size * 1.25
    x = x0 + step / 2
    while x < x1 - step / 2 + 1e-6:
        h = size * 0.9
        pts = [(x - size / 2, y_base), (x + size / 2, y_base), (x, y_base - h if up else y_base + h)]
        p.poly(pts, fill, width=p.sw * 0.6)
        x += step


class Geometry:
    """Where the queen's pieces are, standing (drop 0) or seated."""

    def __init__(self, drop):
        self.drop = drop
        d = drop
        self.head = (0, -795 + d)
        self.head_r = 108
        self.neck = (0, -688 + d)
        self.waist = -560 + d
        self.mouth_y = -742 + d
        self.eye_y = -800 + d
        self.shoulders = -662 + d

    def arm_hanging(self, side):
        sx = -1 if side == "left" else 1
        d = self.drop
        return body.Arm(side, (sx * 112, -660 + d), (sx * 152, -548 + d), (sx * 144, -436 + d))


def arm_brush(g):
    d = g.drop
    return body.Arm("left", (-112, -660 + d), (-206, -596 + d), (-250, -690 + d))


def arm_food(g):
    d = g.drop
    return body.Arm("left", (-112, -660 + d), (-182, -560 + d), (-118, -500 + d))


FOOD_UP = 70


def _skirt(rig, g):
    p = rig.part("queen-skirt")
    w = g.waist
    if g.drop:
        pen = (Pen().M(-110, w).C(-150, w + 60, -186, w + 120, -178, w + 200)
               .L(-166, -16).Q(-166, 0, -150, 0).L(150, 0).Q(166, 0, 166, -16).L(178, w + 200)
               .C(186, w + 120, 150, w + 60, 110, w).Z())
    else:
        pen = (Pen().M(-108, w).C(-130, w + 160, -168, w + 380, -172, -16).Q(-172, 0, -156, 0)
               .L(156, 0).Q(172, 0, 172, -16).C(168, w + 380, 130, w + 160, 108, w).Z())
    p.path(pen, QUEEN_MAGENTA)
    # pleats
    for x in (-36, 0, 36):
        p.curve(Pen().M(x * 0.7, w + 40).L(x * 1.4, -70), color=QUEEN_MAGENTA_DARK, width=rig.sw)
    # the border of triangles along the hem
    def border(q):
        q.rect(-200, -74, 400, 60, QUEEN_ORANGE, stroke=None)
        _tri_row(q, -200, 200, -20, 34, GOLD)
    p.clipped(pen, "queen-skirt-hem", border)
    p.curve(Pen().M(-180, -74).L(180, -74), width=rig.sw * 0.8)
    p.path(pen, None)
    for sx in (-1, 1):
        p.ellipse(sx * 50, -4, 34, 14, GOLD)
    return p


def _torso(rig, g):
    p = rig.part("queen-torso")
    s, w = g.shoulders, g.waist
    pen = (Pen().M(-60, s - 22).C(-100, s - 20, -122, s - 8, -122, s + 24)
           .L(-112, w + 10).Q(0, w + 30, 112, w + 10).L(122, s + 24).C(122, s - 8, 100, s - 20, 60, s - 22).Z())
    p.path(pen, QUEEN_ORANGE)

    def drape(q):
        # the sari over the chest, and its end (the pallu) across it: a band of
        # triangles from the left shoulder down to the right hip
        q.path(Pen().M(-130, s - 30).L(-40, s - 30).L(140, w - 30).L(140, w + 40).L(-130, w + 40).Z(),
               QUEEN_MAGENTA, stroke=None)
        band = Pen().M(-122, s - 10).L(-62, s - 30).L(150, w - 6).L(150, w + 58).Z()
        q.path(band, QUEEN_ORANGE, width=rig.sw * 0.8)
        n = 6
        for i in range(n):
            f = (i + 0.6) / n
            x = -92 + (150 - -92) * f * 0.9
            y = s - 18 + (w + 20 - (s - 18)) * f * 0.9
            q.poly([(x - 13, y + 8), (x + 13, y + 8), (x, y - 14)], GOLD, width=rig.sw * 0.5)
    p.clipped(pen, "queen-torso-drape", drape)
    p.path(pen, None)
    # necklace of little gold triangles
    for i in range(5):
        x, y = 48 * math.cos(math.radians(-150 + i * 30)), s - 16 + 22 * math.sin(math.radians(30 + i * 30))
        p.poly([(x - 9, y - 4), (x + 9, y - 4), (x, y + 12)], GOLD, width=rig.sw * 0.5)
    return p


def _hair_back(rig, g):
    p = rig.part("queen-hair-back")
    cx, cy = g.head
    r = g.head_r
    p.path(Pen().M(-r - 14, cy).C(-r - 24, cy - 150, r + 24, cy - 150, r + 14, cy)
           .C(r + 24, cy + 70, r + 30, cy + 120, r + 10, cy + 150).L(-r - 10, cy + 150)
           .C(-r - 30, cy + 120, -r - 24, cy + 70, -r - 14, cy).Z(), QUEEN_HAIR)
    return p


def _head(rig, g):
    p = rig.part("queen-head")
    cx, cy = g.head
    r = g.head_r
    p.rect(-24, cy + r - 30, 48, 60, SKIN)  # neck
    for sx in (-1, 1):
        p.circle(sx * (r - 2), cy + 8, 22, SKIN)
    p.circle(cx, cy, r, SKIN)
    # the hair's front: a centre parting and two sweeps over the temples
    for sx in (-1, 1):
        p.path(Pen().M(0, cy - r - 4).C(sx * 70, cy - r - 6, sx * (r + 12), cy - 60, sx * (r + 4), cy + 30)
               .C(sx * (r - 12), cy - 20, sx * 60, cy - 70, 0, cy - 74).Z(), QUEEN_HAIR)
    for sx in (-1, 1):
        p.circle(sx * 66, g.mouth_y - 10, 22, CHEEKS, stroke=None, opacity=0.75)
        p.curve(Pen().M(sx * 64, g.eye_y - 32).Q(sx * 44, g.eye_y - 44, sx * 22, g.eye_y - 34),
                color=QUEEN_HAIR, width=rig.sw * 1.1)
        # triangle earrings
        ex, ey = sx * (r + 2), cy + 24
        p.poly([(ex - 13, ey), (ex + 13, ey), (ex, ey + 34)], GOLD, width=rig.sw * 0.7)
    p.circle(0, g.eye_y - 52, 10, RED, stroke=None)  # bindi
    p.curve(Pen().M(-6, g.eye_y + 14).Q(0, g.eye_y + 36, 10, g.eye_y + 30), width=rig.sw * 0.8)  # nose
    return p


def _tiara(rig, g):
    p = rig.part("queen-tiara")
    cx, cy = g.head
    top = cy - g.head_r - 98
    base = cy - g.head_r + 18
    peaks = [(-82, 66, top + 46), (0, 84, top), (82, 66, top + 46)]
    for x, w, ty in peaks:
        p.poly([(x - w / 2, base - 12), (x + w / 2, base - 12), (x, ty)], GOLD)
    p.path(Pen().M(-112, base - 14).Q(0, base - 40, 112, base - 14).L(108, base + 6).Q(0, base - 20, -108, base + 6).Z(),
           GOLD)
    for x, w, ty in peaks:
        p.circle(x, (base - 12 + ty) / 2 + 14, 11 if x else 14, RED)
    return p


def _arm(rig, arm):
    up, lo = body.draw_arm(rig, arm, "queen", SKIN, 58, SKIN, 30)
    # short orange sleeve over the shoulder
    ex, ey = arm.e
    sx, sy = arm.s
    f = 0.45
    up.capsule([(sx, sy), (sx + (ex - sx) * f, sy + (ey - sy) * f)], 74, QUEEN_ORANGE)
    # gold bangles near the wrist
    wx, wy = arm.w
    for t in (0.78, 0.88):
        x, y = ex + (wx - ex) * t, ey + (wy - ey) * t
        lo.circle(x, y, 12, None, stroke=GOLD, width=rig.sw * 1.6)
    return up, lo


def _brush(rig, arm):
    p = rig.part("queen-brush")
    hx, hy = arm.hand_centre(30 * 0.55)
    ex, ey = arm.e
    d = math.hypot(hx - ex, hy - ey)
    ux, uy = (hx - ex) / d, (hy - ey) / d
    # the brush crosses the hand, pointing forward and up to the easel
    dx, dy = -0.82, -0.57
    a = (hx - dx * 40, hy - dy * 40)
    b = (hx + dx * 120, hy + dy * 120)
    tip = (hx + dx * 175, hy + dy * 175)
    p.capsule([a, b], 20, WOOD)
    p.capsule([b, (b[0] + dx * 16, b[1] + dy * 16)], 26, "#C0C4CC")
    px, py = -dy, dx
    p.path(Pen().M(b[0] + dx * 12 + px * 14, b[1] + dy * 12 + py * 14)
           .Q(tip[0] + px * 16, tip[1] + py * 16, tip[0] + dx * 12, tip[1] + dy * 12)
           .Q(tip[0] - px * 16, tip[1] - py * 16, b[0] + dx * 12 - px * 14, b[1] + dy * 12 - py * 14).Z(), QUEEN_ORANGE)
    return p


def _paratha(rig, arm, bitten=False):
    """A triangular paratha: a flat, folded flatbread, golden with browned
    spots and the folds' layers showing along its edges."""
    p = rig.part("queen-paratha-bitten" if bitten else "queen-paratha")
    hx, hy = arm.hand_centre(30 * 0.55)
    cx, cy = hx, hy - FOOD_UP
    s = 62
    a, b, c = (cx - s, cy + s * 0.7), (cx + s, cy + s * 0.7), (cx, cy - s * 0.95)
    pen = Pen().M(a[0] + 10, a[1]).L(b[0] - 10, b[1]).Q(b[0] + 4, b[1], b[0] - 4, b[1] - 12)
    if bitten:
        # a round bite out of the top corner
        pen.L(cx + 26, cy - s * 0.3).C(cx + 10, cy - s * 0.55, cx - 10, cy - s * 0.55, cx - 26, cy - s * 0.3)
    else:
        pen.L(c[0] + 8, c[1] + 10).Q(c[0], c[1] - 4, c[0] - 8, c[1] + 10)
    pen.L(a[0] + 4, a[1] - 12).Q(a[0] - 4, a[1], a[0] + 10, a[1]).Z()
    p.path(pen, "#EFC983")
    # the folds: a second, smaller triangle inside, and a third
    for k in (0.72, 0.44):
        top = cy - s * 0.95 * k + s * 0.7 * (1 - k) * 0.35
        if bitten and top < cy - s * 0.3:
            continue
        p.curve(Pen().M(cx - s * k, cy + s * 0.7 * k + 6).L(cx, top).L(cx + s * k, cy + s * 0.7 * k + 6),
                color="#C9923F", width=rig.sw * 0.7)
    for dx, dy, r in ((-30, 30, 7), (24, 34, 6), (-8, 12, 5), (10, -8, 6), (36, 16, 4), (-20, 2, 4)):
        if bitten and cy + dy < cy - s * 0.3 + 8:
            continue
        p.circle(cx + dx, cy + dy, r, "#C47F32", stroke=None)
    if bitten:
        p.path(Pen().M(cx + 24, cy - s * 0.3).C(cx + 10, cy - s * 0.5, cx - 10, cy - s * 0.5, cx - 24, cy - s * 0.3)
               .L(cx - 18, cy - s * 0.18).C(cx - 8, cy - s * 0.32, cx + 8, cy - s * 0.32, cx + 18, cy - s * 0.18).Z(),
               "#F8E2A8", stroke=None)
    return p


def build(sw, seated=False, pieces="all", hold=None):
    """hold: None, "brush" (the painting queen: brush in her left hand).
    pieces: "all", "body" (dinner table: all but the food arm), "food-arm"."""
    g = Geometry(SEATED_DROP if seated else 0.0)
    rig = Rig("queen", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("hip", "figure", 0, g.waist)
    rig.bone("torso", "hip", 0, g.waist, length=110)
    if pieces == "food-arm":
        arm = arm_food(g)
        body.add_arm_bones(rig, arm, "torso", hand_inherit="noRotationOrReflection")
        up, lo = _arm(rig, arm)
        rig.slot(f"upper-arm-{arm.side}", f"shoulder-{arm.side}", up)
        rig.slot("food", f"hand-{arm.side}", [_paratha(rig, arm), _paratha(rig, arm, True)])
        rig.slot(f"forearm-{arm.side}", f"elbow-{arm.side}", lo)
        return rig, g
    rig.bone("head", "torso", 0, g.neck[1] + 20, inherit="noScale", length=200)
    rig.bone("hat", "head", 0, g.head[1] - g.head_r, length=90)
    left = arm_brush(g) if hold == "brush" else g.arm_hanging("left")
    right = g.arm_hanging("right")
    arms = [right] if pieces == "body" else [left, right]
    for arm in arms:
        body.add_arm_bones(rig, arm, "torso")
    rig.slot("hair-back", "head", _hair_back(rig, g))
    rig.slot("skirt", "hip", _skirt(rig, g))
    rig.slot("body", "torso", _torso(rig, g))
    rig.slot("head", "head", _head(rig, g))
    closed, opened, chew = body.mouths(rig, "queen", 0, g.mouth_y, 60, 46, chew=True)
    rig.slot("mouth", "head", [closed, opened, chew])
    op, cl = body.eyes(rig, "queen", 0, g.eye_y, 40, 13, 17)
    rig.slot("eyes", "head", [op, cl])
    rig.slot("hat", "hat", _tiara(rig, g))
    for arm in arms:
        up, lo = _arm(rig, arm)
        if arm.side == "left" and hold == "brush":
            rig.slot("brush", "hand-left", _brush(rig, arm))
        body.arm_slots(rig, arm, up, lo)
    return rig, g


# ---------------------------------------------------------------- animations

def standing_anims(rig, g, idle_name, draw_name, draw_strokes):
    """The painting queen: idle holds the brush up; drawing leans to the
    easel and the brush traces a triangle, once a loop."""
    body.idle(rig, idle_name, arms=("right",), breath=0.022, head=2.0)
    a = rig.anim(idle_name)
    a.rotate("shoulder-left", motion.sine(3.2, 1.5, 1))
    a.rotate("elbow-left", motion.sine(3.2, 2.0, 1, phase=-0.5))
    dur = 2.4
    a = rig.anim(draw_name)
    a.scale("torso", motion.breath(dur, 0.02, cycles=1))
    lean = 7.0
    a.rotate("torso", motion.eased([(0, 0), (0.35, lean), (dur - 0.35, lean), (dur, 0)]))
    a.rotate("head", motion.eased([(0, 0), (0.35, -4), (1.2, -2), (dur - 0.35, -4), (dur, 0)]))
    # strokes over the board, as (time, shoulder, elbow) rotations: reach up
    # to the top of the drawing, down its left side, along its base, back up
    keys = draw_strokes
    a.rotate("shoulder-left", motion.eased([(t, sh) for t, sh, _ in keys]))
    a.rotate("elbow-left", motion.eased([(t, el) for t, _, el in keys]))
    a.rotate("hand-left", motion.eased([(0, 0), (0.45, -10), (0.95, 8), (1.4, -6), (1.9, -10), (dur, 0)]))
    a.rotate("shoulder-right", motion.sine(dur, 2.0, 1))
    a.attach("eyes", motion.blink(dur, (1.6,), "queen-eyes-open", "queen-eyes-closed"))
    # a "stroke" event each time the brush reaches a corner of the drawing
    rig.declare_event("stroke")
    for t, _, _ in keys[1:-1]:
        a.event(t, "stroke")
    a.attach("mouth", [(0.0, "queen-mouth-closed"), (dur, "queen-mouth-closed")])


def _unlean(p, g, lean):
    """A target point seen from the leaning chest: the arm's bones turn with
    the torso, so the reach is solved in the torso's setup frame."""
    pivot = (0, g.waist)
    a = math.radians(lean)  # the torso turns counter-clockwise on screen
    x, y = p[0] - pivot[0], p[1] - pivot[1]
    # undo a counter-clockwise turn on screen (y down): rotate clockwise
    c, s = math.cos(a), math.sin(a)
    return (pivot[0] + x * c - y * s, pivot[1] + x * s + y * c)


def seated_anims(rig, idle_name, speak_name):
    body.idle(rig, idle_name, breath=0.022, head=2.0, sway=1.5)
    body.speak(rig, speak_name, gesture="right", lift=14, bend=70, nod=3.5, other="left")


# one bite and chewing, longer than the eating sound (see king.py)
EAT = 3.5
AT_MOUTH = 0.45  # the hand has brought the paratha to the mouth


def table_body_anims(rig, g, idle_name, speak_name, eat_name):
    body.idle(rig, idle_name, breath=0.022, head=2.0, sway=1.5, arms=("right",))
    body.speak(rig, speak_name, gesture="right", lift=14, bend=60, nod=3.5)
    a = rig.anim(eat_name)
    a.scale("torso", motion.breath(EAT, 0.022, cycles=1))
    a.rotate("head", motion.eased([(0, 0), (0.45, 5), (0.7, 5), (1.0, -2), (1.3, 1.5), (1.6, -2), (2.1, 1.5), (2.6, -1.5), (EAT, 0)]))
    a.attach("mouth", [(0.0, "queen-mouth-closed"), (0.3, "queen-mouth-open"), (0.62, "queen-mouth-chew"),
                       (0.85, "queen-mouth-closed"), (1.05, "queen-mouth-chew"), (1.3, "queen-mouth-closed"),
                       (1.55, "queen-mouth-chew"), (1.8, "queen-mouth-closed"), (2.1, "queen-mouth-chew"),
                       (2.4, "queen-mouth-closed"), (2.7, "queen-mouth-chew"), (3.0, "queen-mouth-closed"),
                       (EAT, "queen-mouth-closed")])
    rig.declare_event("bite")
    a.event(0.62, "bite")
    a.attach("eyes", [(0.0, "queen-eyes-open"), (0.62, "queen-eyes-closed"), (1.6, "queen-eyes-open"),
                      (EAT, "queen-eyes-open")])
    a.rotate("shoulder-right", motion.sine(EAT, 1.5, 1))


def table_arm_anims(rig, g, idle_food, eat_name, idle_empty):
    arm = arm_food(g)
    for name, att in ((idle_food, "queen-paratha"), (idle_empty, None)):
        a = rig.anim(name)
        dur = 3.2
        a.scale("torso", motion.breath(dur, 0.022, cycles=2))
        a.rotate("shoulder-left", motion.sine(dur, 1.2, 1))
        a.rotate("elbow-left", motion.sine(dur, 1.0, 1, phase=-0.6))
        a.attach("food", [(0.0, att), (dur, att)])
    a = rig.anim(eat_name)
    a.scale("torso", motion.breath(EAT, 0.022, cycles=1))
    target = (-4, g.mouth_y + FOOD_UP - 6)
    sh, el = body.reach(arm, target, 30 * 0.55, bend=-1)
    up = [(0, 0), (AT_MOUTH, 1), (0.7, 1), (1.15, 0), (EAT, 0)]
    a.rotate("shoulder-left", motion.eased([(t, sh * f) for t, f in up]))
    a.rotate("elbow-left", motion.eased([(t, el * f) for t, f in up]))
    # the paratha is whole until the hand has brought it to the mouth
    a.attach("food", [(0.0, "queen-paratha"), (AT_MOUTH, "queen-paratha-bitten"), (EAT, "queen-paratha-bitten")])
