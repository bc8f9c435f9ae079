"""Dumpo, the round cook: round face, round belly, round white cook's hat.

Design units: Dumpo stands 1000 high, feet at y = 0, centred on x = 0.
One builder makes every Dumpo of the app; a variant says what his hands do
(hang, gesture, hold the food game's plate up high, hold a painter's palette
and brush) and which pieces a file carries (the painting game draws his body
and his brush arm as two figures over each other).
"""

import math

from . import body, motion
from .palette import (BROWN_DARK, CHEEKS, DUMPO_SKIN, GOLD, KING_BLUE, QUEEN_MAGENTA, QUEEN_ORANGE, RED,
                      SHADOW_WHITE, SHOE, TEAL, TROUSERS, WHITE, WOOD, WOOD_LIGHT, BLUE, GREEN)
from .rig import Rig
from .svg import Pen, shade

HEIGHT = 1000.0
SKIN = DUMPO_SKIN

ARMS_HANGING = {
    "left": body.Arm("left", (-190, -468), (-240, -345), (-234, -232)),
    "right": body.Arm("right", (190, -468), (240, -345), (234, -232)),
}
# the food game: the plate held up beside his head, on the right
ARM_PLATE = body.Arm("right", (190, -470), (276, -578), (296, -702))
PLATE_CENTRE = (312, -776)
# page four: he scratches his head, wondering what to cook (his right
# hand at the side of his head, under the hat's band)
ARM_SCRATCH = body.Arm("right", (190, -470), (318, -572), (204, -716))
# the painter: the brush arm raised towards the easel on the left, the
# palette held in front of the belly on the right
ARM_BRUSH = body.Arm("left", (-190, -470), (-296, -520), (-352, -636))
ARM_PALETTE = body.Arm("right", (190, -468), (262, -370), (200, -292))
BRUSH_COLOURS = {"red": RED, "green": GREEN, "blue": BLUE}


def _legs(rig):
    p = rig.part("dumpo-legs")
    for sx in (-1, 1):
        p.rect(sx * 75 - 34, -178, 68, 150, TROUSERS, r=22)
    for sx in (-1, 1):
        p.ellipse(sx * 80, -32, 66, 32, SHOE)
        p.ellipse(sx * 80 - 18, -44, 22, 9, shade(SHOE, 1.35), stroke=None)
    return p


def _belly(rig):
    p = rig.part("dumpo-torso")
    cx, cy, r = 0, -340, 215
    circle = Pen().M(cx - r, cy).C(cx - r, cy - r * 0.552 * 1.0, cx - r * 0.552, cy - r, cx, cy - r) \
        .C(cx + r * 0.552, cy - r, cx + r, cy - r * 0.552, cx + r, cy) \
        .C(cx + r, cy + r * 0.552, cx + r * 0.552, cy + r, cx, cy + r) \
        .C(cx - r * 0.552, cy + r, cx - r, cy + r * 0.552, cx - r, cy).Z()
    p.circle(cx, cy, r, WHITE)

    def shading(q):
        q.circle(cx, cy, r, SHADOW_WHITE, stroke=None)
        q.circle(cx - 38, cy - 34, r, WHITE, stroke=None)
    p.clipped(circle, "dumpo-belly", shading)
    p.circle(cx, cy, r, None)
    # the jacket's double-breasted seam and its round buttons
    p.curve(Pen().M(28, -548).C(52, -430, 52, -250, 26, -128), width=rig.sw * 0.8)
    for y in (-448, -352, -256):
        for x in (-22, 84):
            p.circle(x, y, 15, GOLD)
            p.circle(x - 4, y - 4, 4.5, WHITE, stroke=None)
    # the red neckerchief
    for sx in (-1, 1):
        p.ellipse(sx * 40, -498, 36, 20, RED, rot=-sx * 28)
    p.circle(0, -512, 25, RED)
    return p


def _head(rig):
    p = rig.part("dumpo-head")
    cx, cy, r = 0, -665, 145
    for sx in (-1, 1):
        p.circle(sx * 142, cy + 6, 32, SKIN)
        p.curve(Pen().M(sx * 138, cy - 8).Q(sx * 152, cy + 6, sx * 138, cy + 20), width=rig.sw * 0.7)
    p.circle(cx, cy, r, SKIN)
    for sx in (-1, 1):
        p.ellipse(sx * 126, cy - 62, 24, 36, BROWN_DARK, rot=sx * 18)
        p.circle(sx * 88, cy + 50, 31, CHEEKS, stroke=None, opacity=0.85)
        p.curve(Pen().M(sx * 76, cy - 58).Q(sx * 52, cy - 76, sx * 28, cy - 60), color=BROWN_DARK,
                width=rig.sw * 1.3)
    p.ellipse(cx, cy + 26, 27, 21, shade(SKIN, 0.9))
    p.circle(cx - 8, cy + 19, 6, WHITE, stroke=None, opacity=0.7)
    return p


def _hat(rig):
    p = rig.part("dumpo-hat")
    puffs = [(-80, -872, 82), (80, -872, 82), (0, -910, 92)]
    for x, y, r in puffs:
        p.circle(x, y, r, WHITE)
    for x, y, r in puffs:
        p.circle(x, y, r - rig.sw / 2, WHITE, stroke=None)
    for x0, x1, top in ((-46, -60, -888), (0, 0, -930), (46, 60, -888)):
        p.curve(Pen().M(x0, -820).Q(x0 * 1.1, -860, x1, top), color=SHADOW_WHITE, width=rig.sw * 1.4)
    p.rect(-122, -822, 244, 66, WHITE, r=18)
    p.curve(Pen().M(-104, -772).L(104, -772), color=SHADOW_WHITE, width=rig.sw)
    return p


def _plate(rig):
    p = rig.part("dumpo-plate")
    cx, cy = PLATE_CENTRE
    p.ellipse(cx, cy + 10, 170, 50, SHADOW_WHITE)
    p.ellipse(cx, cy, 170, 46, WHITE)
    p.ellipse(cx, cy, 150, 36, None, stroke=GOLD, width=rig.sw * 1.4)
    p.ellipse(cx, cy + 2, 108, 24, SHADOW_WHITE, stroke=None)
    return p


def _rasgulla_in_hand(rig, arm):
    p = rig.part("dumpo-rasgulla")
    cx, cy = arm.hand_centre(40)
    p.circle(cx + 6, cy - 34, 34, "#FFF6E4")
    p.circle(cx - 4, cy - 46, 9, WHITE, stroke=None)
    return p


def _rasgullas(rig):
    """Dumpo's own dinner on page six: a bowl of round rasgullas in syrup,
    held up where the food game's plate is."""
    p = rig.part("dumpo-rasgullas")
    cx, cy = PLATE_CENTRE
    for dx, dy in ((-58, -34), (0, -46), (58, -34), (-28, -72), (30, -70)):
        p.circle(cx + dx, cy + dy, 36, "#FFF6E4")
        p.circle(cx + dx - 10, cy + dy - 12, 10, WHITE, stroke=None)
    p.path(Pen().M(cx - 130, cy - 30).C(cx - 120, cy + 70, cx + 120, cy + 70, cx + 130, cy - 30).Z(), TEAL)
    p.ellipse(cx, cy - 30, 130, 22, "#F7E3A6")
    for dx in (-60, 0, 60):
        p.circle(cx + dx, cy - 38, 30, "#FFF6E4")
    p.curve(Pen().M(cx - 96, cy + 12).C(cx - 40, cy + 34, cx + 40, cy + 34, cx + 96, cy + 12),
            color=GOLD, width=rig.sw * 1.2)
    return p


def _palette(rig):
    p = rig.part("dumpo-palette")
    hx, hy = ARM_PALETTE.hand_centre(40 * 0.55)
    cx, cy = hx + 10, hy - 40
    pen = (Pen().M(cx - 120, cy).C(cx - 120, cy - 70, cx - 40, cy - 95, cx + 30, cy - 88)
           .C(cx + 110, cy - 80, cx + 130, cy - 20, cx + 110, cy + 20)
           .C(cx + 95, cy + 50, cx + 60, cy + 30, cx + 40, cy + 45)
           .C(cx + 20, cy + 62, cx + 20, cy + 80, cx - 20, cy + 80)
           .C(cx - 80, cy + 80, cx - 120, cy + 50, cx - 120, cy).Z())
    p.path(pen, WOOD_LIGHT)
    p.circle(cx - 40, cy + 32, 16, shade(WOOD_LIGHT, 0.8))
    for (dx, dy), col in zip(((-80, -10), (-45, -55), (10, -62), (65, -40)), (RED, GREEN, BLUE, GOLD)):
        p.circle(cx + dx, cy + dy, 19, col)
    return p


def _brush(rig, colour):
    p = rig.part(f"dumpo-brush-{colour}")
    hx, hy = ARM_BRUSH.hand_centre(40 * 0.55)
    # the brush points up and to the left, along the raised forearm
    ex, ey = ARM_BRUSH.e
    d = math.hypot(hx - ex, hy - ey)
    ux, uy = (hx - ex) / d, (hy - ey) / d
    a = (hx - ux * 50, hy - uy * 50)
    b = (hx + ux * 150, hy + uy * 150)
    tip = (hx + ux * 215, hy + uy * 215)
    p.capsule([a, b], 26, WOOD)
    p.capsule([(b[0] - ux * 12, b[1] - uy * 12), (b[0] + ux * 18, b[1] + uy * 18)], 32, "#C0C4CC")
    px, py = -uy, ux
    bristle = (Pen().M(b[0] + ux * 14 + px * 18, b[1] + uy * 14 + py * 18)
               .Q(tip[0] + px * 22, tip[1] + py * 22, tip[0] + ux * 16, tip[1] + uy * 16)
               .Q(tip[0] - px * 22, tip[1] - py * 22, b[0] + ux * 14 - px * 18, b[1] + uy * 14 - py * 18).Z())
    p.path(bristle, BRUSH_COLOURS[colour])
    return p


def build(sw, variant="plain", pieces="all"):
    """variant: "plain" (arms hang), "food" (plate held up on the right),
    "rasgullas" (a bowl of rasgullas held up on the right, page six),
    "scratching" (the right hand scratches his head, page four),
    "painter" (brush arm on the left, palette on the right).
    pieces: "all", "body" (everything but the brush arm) or "brush-arm"."""
    rig = Rig("dumpo", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("hip", "figure", 0, -150)
    rig.bone("torso", "hip", 0, -150, length=390)
    rig.bone("head", "torso", 0, -540, inherit="noScale", length=270)
    rig.bone("hat", "head", 0, -790, length=200)

    left = ARM_BRUSH if variant == "painter" else ARMS_HANGING["left"]
    right = {"food": ARM_PLATE, "rasgullas": ARM_PLATE, "painter": ARM_PALETTE,
             "scratching": ARM_SCRATCH}.get(variant, ARMS_HANGING["right"])
    want_body = pieces in ("all", "body")
    want_brush_arm = pieces in ("all", "brush-arm") and variant == "painter"
    want_left = want_brush_arm or (want_body and variant != "painter")

    if want_left:
        body.add_arm_bones(rig, left, "torso")
    if want_body:
        # the plate arm hangs from the hips, not the chest, so the plate the
        # food game puts food on never moves
        body.add_arm_bones(rig, right, "hip" if variant == "food" else "torso")
        rig.slot("legs", "hip", _legs(rig))
        rig.slot("body", "torso", _belly(rig))
        rig.slot("head", "head", _head(rig))
        op, cl = body.eyes(rig, "dumpo", 0, -682, 52, 17, 23)
        closed, opened = body.mouths(rig, "dumpo", 0, -594, 104, 70)
        rig.slot("mouth", "head", [closed, opened])
        rig.slot("eyes", "head", [op, cl])
        rig.slot("hat", "hat", _hat(rig))
    arms = []
    if want_left:
        arms.append(left)
    if want_body:
        arms.append(right)
    for arm in arms:
        if arm is ARM_BRUSH:
            up, lo = body.draw_arm(rig, arm, "dumpo", WHITE, 84, SKIN, 40, cuff=SHADOW_WHITE)
            rig.slot("brush", f"hand-{arm.side}", [_brush(rig, c) for c in ("red", "green", "blue")],
                     setup="dumpo-brush-red" if pieces == "brush-arm" else "dumpo-brush-blue")
            body.arm_slots(rig, arm, up, lo)
        elif arm is ARM_PALETTE:
            up, lo = body.draw_arm(rig, arm, "dumpo", WHITE, 84, SKIN, 40, cuff=SHADOW_WHITE)
            rig.slot("palette", f"hand-{arm.side}", _palette(rig))
            body.arm_slots(rig, arm, up, lo)
        else:
            up, lo = body.draw_arm(rig, arm, "dumpo", WHITE, 84, SKIN, 40, cuff=SHADOW_WHITE)
            body.arm_slots(rig, arm, up, lo)
            if arm is ARM_PLATE:
                held = _rasgullas(rig) if variant == "rasgullas" else _plate(rig)
                rig.slot("held-plate", f"hand-{arm.side}", held)
            if variant == "rasgullas" and arm is ARMS_HANGING["left"]:
                # the one he eats, in his free hand
                rig.slot("rasgulla", f"hand-{arm.side}", _rasgulla_in_hand(rig, arm))
    return rig


# ---------------------------------------------------------------- animations

def plain_anims(rig, idle_name, speak_name):
    body.idle(rig, idle_name)
    body.speak(rig, speak_name, gesture="right", lift=24, bend=95, other="left")


def scratching_anims(rig, idle_name, speak_name):
    """Page four: the right hand scratches his head all the while (quick
    little rubs of the fingers, the elbow following), so he wonders what to
    cook whenever the page shows him; he talks with his left hand."""
    def scratch(a, dur):
        a.rotate("hand-right", motion.sine(dur, 9, 8))
        a.rotate("elbow-right", motion.sine(dur, 3, 8, phase=-0.8))
        a.rotate("shoulder-right", motion.sine(dur, 1.5, 2))
    body.idle(rig, idle_name, arms=("left",), extra=scratch)
    body.speak(rig, speak_name, gesture="left", lift=24, bend=60, extra=scratch)


RASGULLA_MOUTH = (-14, -606)   # where his left hand brings the rasgulla


def rasgulla_anims(rig, idle_name, speak_name):
    """Page six: Dumpo eats his rasgulla, as the page says. In his idle his
    left hand lifts a rasgulla to his mouth, he bites it whole and chews,
    the hand goes down and picks up the next from beside the bowl (the loop
    starts and ends with one in his hand); the bowl arm keeps still."""
    arm = ARMS_HANGING["left"]
    sh, el = body.reach(arm, (RASGULLA_MOUTH[0], RASGULLA_MOUTH[1] + 34), 40, bend=1)

    def eat(a, dur):
        up = [(0, 0), (0.8, 1), (1.15, 1), (1.7, 0), (dur, 0)]
        a.rotate("shoulder-left", motion.eased([(t, sh * f) for t, f in up]))
        a.rotate("elbow-left", motion.eased([(t, el * f) for t, f in up]))
        a.attach("rasgulla", [(0.0, "dumpo-rasgulla"), (1.0, None), (2.4, "dumpo-rasgulla"), (dur, "dumpo-rasgulla")])
        a.attach("mouth", [(0.0, "dumpo-mouth-closed"), (0.75, "dumpo-mouth-open"), (1.0, "dumpo-mouth-closed"),
                           (1.3, "dumpo-mouth-open"), (1.55, "dumpo-mouth-closed"), (1.8, "dumpo-mouth-open"),
                           (2.05, "dumpo-mouth-closed"), (dur, "dumpo-mouth-closed")])
    body.idle(rig, idle_name, arms=(), extra=eat)
    body.speak(rig, speak_name, gesture="left", lift=28, bend=32)


def food_anims(rig, idle_name, speak_name):
    # the plate arm stays put: only the free (left) arm moves
    body.idle(rig, idle_name, arms=("left",))
    body.speak(rig, speak_name, gesture="left", lift=28, bend=32)


def _brush_strokes(a, dur, amount=1.0):
    """Little painting strokes in the air: the forearm dabs, the brush flicks."""
    n = 2
    pts_e, pts_h, pts_s = [], [], []
    for i in range(n):
        t0 = dur * i / n
        q = dur / n
        pts_e += [(t0, 0), (t0 + q * 0.3, -10 * amount), (t0 + q * 0.6, 6 * amount)]
        pts_h += [(t0, 0), (t0 + q * 0.35, 14 * amount), (t0 + q * 0.7, -8 * amount)]
        pts_s += [(t0, 0), (t0 + q * 0.5, 4 * amount)]
    a.rotate("elbow-left", motion.eased(pts_e + [(dur, 0)]))
    a.rotate("hand-left", motion.eased(pts_h + [(dur, 0)]))
    a.rotate("shoulder-left", motion.eased(pts_s + [(dur, 0)]))


def painter_body_anims(rig, idle_name, speak_name):
    """The painting game's body: no brush arm (a figure of its own)."""
    body.idle(rig, idle_name, arms=("right",))
    body.speak(rig, speak_name, gesture="right", lift=12, bend=14)


def painter_arm_anims(rig, names):
    """The brush arm: one loop per brush colour, strokes in the air."""
    dur = 3.2
    for colour, name in names.items():
        a = rig.anim(name)
        a.scale("torso", motion.breath(dur, 0.025, cycles=2))
        _brush_strokes(a, dur)
        a.attach("brush", [(0.0, f"dumpo-brush-{colour}"), (dur, f"dumpo-brush-{colour}")])


def guide_anims(rig, blue_name, green_name, idle_name, speak_name):
    """The instructions' guide: body and brush in one figure."""
    def strokes(colour):
        def extra(a, dur):
            _brush_strokes(a, dur)
            if colour:
                a.attach("brush", [(0.0, f"dumpo-brush-{colour}"), (dur, f"dumpo-brush-{colour}")])
        return extra
    body.idle(rig, blue_name, arms=("right",), extra=strokes("blue"))
    body.idle(rig, green_name, arms=("right",), extra=strokes("green"))
    body.idle(rig, idle_name, arms=("right",), extra=strokes(None))

    def speak_extra(a, dur):
        a.rotate("elbow-left", motion.sine(dur, 5, 1))
    body.speak(rig, speak_name, gesture="right", lift=12, bend=14, extra=speak_extra)


# ---------------------------------------------------------------- the game menu's host
# Dumpo greets the child on the game menu: he waves, and three toy shapes (a
# square, a triangle and a circle) bounce on the floor beside him.

ARM_WAVE = body.Arm("right", (190, -470), (300, -566), (322, -716))
TOYS = [("square", 470, KING_BLUE), ("triangle", 760, QUEEN_MAGENTA), ("circle", 1050, QUEEN_ORANGE)]
TOY = 190


def _toy(rig, kind, x, colour):
    p = rig.part(f"menu-toy-{kind}")
    h = TOY
    if kind == "square":
        p.rect(x - h / 2, -h, h, h, colour, r=h * 0.12)
    elif kind == "triangle":
        p.poly([(x - h * 0.58, 0), (x + h * 0.58, 0), (x, -h * 1.02)], colour)
    else:
        p.circle(x, -h / 2, h / 2, colour)
    p.circle(x - h * 0.18, -h * 0.62, h * 0.08, WHITE, stroke=None, opacity=0.8)
    return p


def build_host(sw):
    rig = Rig("dumpo-host", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("dumpo", "figure", 0, 0)
    rig.bone("hip", "dumpo", 0, -150)
    rig.bone("torso", "hip", 0, -150, length=390)
    rig.bone("head", "torso", 0, -540, inherit="noScale", length=270)
    rig.bone("hat", "head", 0, -790, length=200)
    left, right = ARMS_HANGING["left"], ARM_WAVE
    for arm in (left, right):
        body.add_arm_bones(rig, arm, "torso")
    for kind, x, _ in TOYS:
        rig.bone(f"toy-{kind}", "figure", x, 0, length=TOY)
    for kind, x, colour in TOYS:
        rig.slot(f"toy-{kind}", f"toy-{kind}", _toy(rig, kind, x, colour))
    rig.slot("legs", "hip", _legs(rig))
    rig.slot("body", "torso", _belly(rig))
    rig.slot("head", "head", _head(rig))
    op, cl = body.eyes(rig, "dumpo", 0, -682, 52, 17, 23)
    closed, opened = body.mouths(rig, "dumpo", 0, -594, 104, 70)
    rig.slot("mouth", "head", [opened, closed])
    rig.slot("eyes", "head", [op, cl])
    rig.slot("hat", "hat", _hat(rig))
    for arm in (left, right):
        up, lo = body.draw_arm(rig, arm, "dumpo", WHITE, 84, SKIN, 40, cuff=SHADOW_WHITE)
        body.arm_slots(rig, arm, up, lo)
    return rig


def host_anims(rig, idle_name, entrance_name):
    dur = 2.4

    def extra(a, d):
        # waving: the forearm swings four times, the shoulder a little
        a.rotate("elbow-right", motion.sine(d, 16, 4))
        a.rotate("shoulder-right", motion.sine(d, 4, 2))
        for i, (kind, _, _) in enumerate(TOYS):
            # two hops a loop, one after the other, none across the loop's end
            t0 = 0.1 + 0.2 * i
            pts = [(0.0, 0)]
            for k in range(2):
                s0 = t0 + 1.2 * k
                pts += [(s0, 0), (s0 + 0.3, -150), (s0 + 0.6, 0)]
            pts.append((d, 0))
            a.translate(f"toy-{kind}", [(t, (0, y), "ease") for t, y in pts])
            a.rotate(f"toy-{kind}", motion.sine(d, 8, 1, phase=i * 2.0))
    body.idle(rig, idle_name, dur=dur, arms=("left",), extra=extra)
    a = rig.anim(idle_name)
    a.attach("mouth", [(0.0, "dumpo-mouth-open"), (dur, "dumpo-mouth-open")])
    # entrance (played once): Dumpo hops in from the left, the toys pop up
    a = rig.anim(entrance_name)
    a.translate("dumpo", motion.eased([(0, (-700, 0)), (0.35, (-420, -90)), (0.6, (-200, 0)),
                                       (0.85, (-60, -60)), (1.1, (0, 0))]))
    for i, (kind, _, _) in enumerate(TOYS):
        t0 = 0.6 + 0.15 * i
        a.scale(f"toy-{kind}", motion.eased([(0, (0, 0)), (t0, (0, 0)), (t0 + 0.2, (1.2, 1.2)), (t0 + 0.35, (1, 1))]))
