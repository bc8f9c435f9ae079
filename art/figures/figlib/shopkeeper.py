"""The shopkeeper of the market: an old, gruff and kind man with round
spectacles, a bushy grey moustache, a teal kurta and a checked gamchha over
his shoulder. He stands behind his counter, so only his upper body shows.

Design units: 1000 from the top of his head to his feet at y = 0.
"""

from . import body
from .palette import (CHEEKS, KEEPER_SKIN, RED, TEAL, TEAL_DARK, WHITE, OUTLINE)
from .rig import Rig
from .svg import Pen, shade

HEIGHT = 1000.0
SKIN = KEEPER_SKIN
GREY = "#D9D4CC"
HEAD = (0, -872)
HEAD_R = 120
MOUTH_Y = -800


def _lower(rig):
    p = rig.part("keeper-lungi")
    p.path(Pen().M(-132, -400).L(132, -400).L(140, -40).L(-140, -40).Z(), "#EDE7DA")
    for x in range(-120, 130, 48):
        p.curve(Pen().M(x, -396).L(x * 1.05, -44), color="#9DB7D8", width=rig.sw * 1.2)
    for y in range(-360, -40, 60):
        p.curve(Pen().M(-134, y).L(134, y), color="#9DB7D8", width=rig.sw * 1.2)
    p.path(Pen().M(-132, -400).L(132, -400).L(140, -40).L(-140, -40).Z(), None)
    for sx in (-1, 1):
        p.ellipse(sx * 60, -20, 56, 22, "#7A5230")
    return p


def _kurta(rig):
    p = rig.part("keeper-torso")
    pen = (Pen().M(-70, -768).C(-130, -764, -160, -748, -162, -712).L(-172, -380).Q(-172, -360, -152, -360)
           .L(152, -360).Q(172, -360, 172, -380).L(162, -712).C(160, -748, 130, -764, 70, -768).Z())
    p.path(pen, TEAL)
    p.curve(Pen().M(-120, -470).Q(0, -440, 120, -470), color=TEAL_DARK, width=rig.sw)
    p.rect(-16, -760, 32, 200, shade(TEAL, 1.15), r=6)
    for y in (-730, -680, -630):
        p.circle(0, y, 9, WHITE)
    p.path(Pen().M(-58, -770).Q(0, -730, 58, -770).L(44, -748).Q(0, -716, -44, -748).Z(), shade(TEAL, 1.15))

    # the checked gamchha over his left shoulder
    def checks(q):
        q.rect(-200, -800, 400, 500, "#F4EEE6", stroke=None)
        for i in range(-200, 200, 32):
            q.rect(i, -800, 14, 500, RED, stroke=None, opacity=0.85)
        for j in range(-800, -300, 32):
            q.rect(-200, j, 400, 14, RED, stroke=None, opacity=0.55)
    scarf = Pen().M(50, -772).C(110, -770, 150, -750, 160, -706).L(150, -520).Q(130, -500, 110, -520).L(106, -700) \
        .C(100, -724, 80, -740, 40, -746).Z()
    p.clipped(scarf, "keeper-gamchha", checks)
    p.path(scarf, None)
    return p


def _head(rig):
    p = rig.part("keeper-head")
    cx, cy = HEAD
    r = HEAD_R
    p.rect(-30, cy + r - 40, 60, 64, SKIN)
    for sx in (-1, 1):
        p.circle(sx * (r + 2), cy + 6, 26, SKIN)
    p.circle(cx, cy, r, SKIN)
    # a bald top with a shine, grey hair at the sides
    p.ellipse(-40, cy - 86, 26, 12, shade(SKIN, 1.3), stroke=None, rot=-20)
    for sx in (-1, 1):
        p.path(Pen().M(sx * (r + 4), cy - 50).C(sx * (r + 20), cy - 20, sx * (r + 16), cy + 20, sx * (r - 4), cy + 34)
               .L(sx * (r - 22), cy + 8).Q(sx * (r - 14), cy - 24, sx * (r - 20), cy - 52).Z(), GREY)
        p.circle(sx * 70, MOUTH_Y - 22, 22, CHEEKS, stroke=None, opacity=0.5)
        # bushy brows
        p.path(Pen().M(sx * 80, cy - 50).Q(sx * 46, cy - 84, sx * 12, cy - 50).Q(sx * 46, cy - 62, sx * 80, cy - 40).Z(),
               GREY, width=rig.sw * 0.8)
    p.ellipse(0, cy + 8, 24, 32, shade(SKIN, 0.88))
    return p


def _moustache(rig):
    p = rig.part("keeper-moustache")
    y = MOUTH_Y - 22
    p.path(Pen().M(-96, y + 18).C(-90, y - 20, -40, y - 26, 0, y - 14).C(40, y - 26, 90, y - 20, 96, y + 18)
           .C(70, y + 6, 40, y + 16, 0, y + 10).C(-40, y + 16, -70, y + 6, -96, y + 18).Z(), GREY)
    return p


def _glasses(rig):
    p = rig.part("keeper-glasses")
    y = -880
    for sx in (-1, 1):
        p.circle(sx * 44, y, 32, "#FFFFFF", opacity=0.35, stroke=OUTLINE, width=rig.sw * 1.3)
    p.curve(Pen().M(-12, y - 4).Q(0, y - 12, 12, y - 4), width=rig.sw * 1.3)
    return p


def build(sw):
    rig = Rig("shopkeeper", sw)
    rig.bone("figure", None, 0, 0)
    rig.bone("hip", "figure", 0, -380)
    rig.bone("torso", "hip", 0, -380, length=380)
    rig.bone("head", "torso", 0, -760, inherit="noScale", length=240)
    arms = [body.Arm("left", (-150, -720), (-186, -590), (-178, -470)),
            body.Arm("right", (150, -720), (186, -590), (178, -470))]
    for arm in arms:
        body.add_arm_bones(rig, arm, "torso")
    rig.slot("lungi", "hip", _lower(rig))
    rig.slot("body", "torso", _kurta(rig))
    rig.slot("head", "head", _head(rig))
    closed, opened = body.mouths(rig, "keeper", 0, MOUTH_Y, 62, 46, smile=0.35)
    rig.slot("mouth", "head", [closed, opened])
    rig.slot("moustache", "head", _moustache(rig))
    op, cl = body.eyes(rig, "keeper", 0, -880, 44, 11, 14)
    rig.slot("eyes", "head", [op, cl])
    rig.slot("glasses", "head", _glasses(rig))
    for arm in arms:
        up, lo = body.draw_arm(rig, arm, "keeper", TEAL, 78, SKIN, 38)
        body.arm_slots(rig, arm, up, lo)
    return rig


def anims(rig, idle_name, speak_name):
    body.idle(rig, idle_name, breath=0.02, head=2.2, sway=1.5)
    body.speak(rig, speak_name, gesture="left", lift=16, bend=75, nod=5, other="right")
