"""What the people of the book share: the bone layout of a puppet (hips,
chest, head, two two-piece arms), faces drawn from a few parameters, and the
loops every person plays (idle breathing and blinking, talking with nods and
a hand gesture).

Sides are as the viewer sees them: "left" is the left of the picture.
"""

import math

from . import motion
from .palette import BLACK_EYE, MOUTH, OUTLINE, TONGUE, WHITE
from .svg import Pen


class Arm:
    """A two-piece arm in its setup pose: shoulder, elbow and wrist points."""

    def __init__(self, side, shoulder, elbow, wrist):
        self.side, self.s, self.e, self.w = side, shoulder, elbow, wrist

    def hand_centre(self, reach):
        ex, ey = self.e
        wx, wy = self.w
        d = math.hypot(wx - ex, wy - ey)
        return (wx + (wx - ex) / d * reach, wy + (wy - ey) / d * reach)


def add_arm_bones(rig, arm, parent, inherit="noScale", hand_inherit="normal"):
    """Shoulder (not stretched by the chest's breathing), elbow, hand. A
    hand that holds food keeps it upright ("noRotationOrReflection")."""
    n = arm.side
    rig.bone(f"shoulder-{n}", parent, *arm.s, inherit=inherit,
             length=math.dist(arm.s, arm.e))
    rig.bone(f"elbow-{n}", f"shoulder-{n}", *arm.e, length=math.dist(arm.e, arm.w))
    rig.bone(f"hand-{n}", f"elbow-{n}", *arm.w, inherit=hand_inherit, length=40)


def draw_arm(rig, arm, prefix, sleeve, sleeve_w, skin, hand_r, cuff=None, forearm=None,
             forearm_w=None, thumb=True, fist=False):
    """Upper arm and forearm-with-hand parts. `forearm` colours the lower
    sleeve (bare arms: skin)."""
    up = rig.part(f"{prefix}-upper-arm-{arm.side}")
    up.capsule([arm.s, arm.e], sleeve_w, sleeve)
    lo = rig.part(f"{prefix}-forearm-{arm.side}")
    fw = forearm_w or sleeve_w * 0.92
    lo.capsule([arm.e, arm.w], fw, forearm or sleeve)
    if cuff:
        ex, ey = arm.e
        wx, wy = arm.w
        d = math.hypot(wx - ex, wy - ey)
        ux, uy = (wx - ex) / d, (wy - ey) / d
        a = (wx - ux * fw * 0.35, wy - uy * fw * 0.35)
        lo.capsule([a, (wx, wy)], fw * 1.08, cuff)
    hx, hy = arm.hand_centre(hand_r * 0.55)
    if thumb:
        ex, ey = arm.e
        d = math.hypot(hx - ex, hy - ey)
        ux, uy = (hx - ex) / d, (hy - ey) / d
        px, py = -uy, ux
        if px * (0 - hx) < 0:  # the thumb points towards the body
            px, py = -px, -py
        lo.circle(hx + px * hand_r * 0.8 - ux * hand_r * 0.15, hy + py * hand_r * 0.8 - uy * hand_r * 0.15,
                  hand_r * 0.42, skin)
    lo.circle(hx, hy, hand_r, skin)
    if fist:
        lo.curve(Pen().M(hx - hand_r * 0.5, hy - hand_r * 0.1).Q(hx, hy + hand_r * 0.25, hx + hand_r * 0.5, hy - hand_r * 0.1),
                 width=rig.sw * 0.7)
    return up, lo


def arm_slots(rig, arm, up, lo):
    rig.slot(f"upper-arm-{arm.side}", f"shoulder-{arm.side}", up)
    rig.slot(f"forearm-{arm.side}", f"elbow-{arm.side}", lo)


# ---------------------------------------------------------------- faces

def eyes(rig, prefix, cx, cy, gap, rx, ry, lid_colour=OUTLINE):
    """Open eyes (dark ovals with a shine) and closed eyes (lid arcs)."""
    op = rig.part(f"{prefix}-eyes-open")
    cl = rig.part(f"{prefix}-eyes-closed")
    for sx in (-1, 1):
        x = cx + sx * gap
        op.ellipse(x, cy, rx, ry, BLACK_EYE, stroke=None)
        op.circle(x - rx * 0.35, cy - ry * 0.38, rx * 0.38, WHITE, stroke=None)
        cl.curve(Pen().M(x - rx * 1.25, cy).Q(x, cy + ry * 0.95, x + rx * 1.25, cy),
                 color=lid_colour, width=rig.sw * 1.25)
    return op, cl


def mouths(rig, prefix, cx, cy, w, open_h, smile=0.55, chew=False):
    """Closed smile, open mouth with tongue; optionally a chewing mouth."""
    closed = rig.part(f"{prefix}-mouth-closed")
    closed.curve(Pen().M(cx - w / 2, cy).Q(cx, cy + w * smile * 0.8, cx + w / 2, cy), width=rig.sw * 1.2)
    op = rig.part(f"{prefix}-mouth-open")
    p = (Pen().M(cx - w / 2, cy - open_h * 0.1).Q(cx, cy + open_h * 0.05, cx + w / 2, cy - open_h * 0.1)
         .C(cx + w * 0.46, cy + open_h * 0.7, cx + w * 0.2, cy + open_h, cx, cy + open_h)
         .C(cx - w * 0.2, cy + open_h, cx - w * 0.46, cy + open_h * 0.7, cx - w / 2, cy - open_h * 0.1).Z())
    op.path(p, MOUTH)
    op.ellipse(cx, cy + open_h * 0.72, w * 0.22, open_h * 0.18, TONGUE, stroke=None)
    out = [closed, op]
    if chew:
        ch = rig.part(f"{prefix}-mouth-chew")
        ch.path(Pen().M(cx - w * 0.32, cy + open_h * 0.1).Q(cx, cy - open_h * 0.12, cx + w * 0.32, cy + open_h * 0.1)
                .Q(cx, cy + open_h * 0.5, cx - w * 0.32, cy + open_h * 0.1).Z(), MOUTH)
        out.append(ch)
    return out


# ---------------------------------------------------------------- loops

# The hat (crown, tiara, cook's hat) turns back by this share of the head's
# nod, so it rides on the head a touch behind it, never tilting further.
HAT_LAG = 0.2

def idle(rig, name, dur=3.2, breath=0.025, head=2.0, blinks=(1.15, 2.55), arms=("left", "right"),
         sway=2.5, torso="torso", hat="hat", extra=None):
    a = rig.anim(name)
    a.scale(torso, motion.breath(dur, breath, cycles=2))
    a.rotate("head", motion.sine(dur, head, 1))
    if hat and rig.find_bone(hat):
        # the hat sits on the head: it lags a little behind the head's tilt
        # and never tilts more than the head does
        a.rotate(hat, motion.sine(dur, -head * HAT_LAG, 1))
    for i, side in enumerate(arms):
        if rig.find_bone(f"shoulder-{side}"):
            a.rotate(f"shoulder-{side}", motion.sine(dur, sway, 1, phase=math.pi * i))
            a.rotate(f"elbow-{side}", motion.sine(dur, sway * 0.8, 1, phase=math.pi * i - 0.6))
    if any(s.name == "eyes" for s in rig.slots):
        eye_names = list(next(s for s in rig.slots if s.name == "eyes").parts)
        a.attach("eyes", motion.blink(dur, blinks, eye_names[0], eye_names[1]))
    if any(s.name == "mouth" for s in rig.slots):
        mouth = next(s for s in rig.slots if s.name == "mouth")
        a.attach("mouth", [(0.0, mouth.setup), (dur, mouth.setup)])
    if extra:
        extra(a, dur)
    return a


def speak(rig, name, dur=1.8, gesture="right", lift=30, bend=35, nod=4.0, breath=0.02,
          other=None, torso="torso", hat="hat", extra=None):
    """Talking: the mouth opens and closes, the head nods twice, one hand
    gestures (shoulder lifts, forearm bends), the eyes blink once."""
    a = rig.anim(name)
    a.scale(torso, motion.breath(dur, breath, cycles=1))
    a.rotate("head", motion.sine(dur, nod, 2))
    a.translate("head", motion.sine2(dur, (0, 5), 2, (0, math.pi / 2), (0, 0)))
    if hat and rig.find_bone(hat):
        a.rotate(hat, motion.sine(dur, -nod * HAT_LAG, 2))
    mouth = next(s for s in rig.slots if s.name == "mouth")
    names = list(mouth.parts)
    a.attach("mouth", motion.talk(dur, names[1], names[0]))
    eye_names = list(next(s for s in rig.slots if s.name == "eyes").parts)
    a.attach("eyes", motion.blink(dur, (dur * 0.62,), eye_names[0], eye_names[1]))
    if gesture and rig.find_bone(f"shoulder-{gesture}"):
        sgn = 1 if gesture == "right" else -1
        a.rotate(f"shoulder-{gesture}", motion.eased([
            (0, 0), (dur * 0.25, sgn * lift), (dur * 0.5, sgn * lift * 0.7), (dur * 0.75, sgn * lift), (dur, 0)]))
        a.rotate(f"elbow-{gesture}", motion.eased([
            (0, 0), (dur * 0.25, sgn * bend), (dur * 0.5, sgn * bend * 1.25), (dur * 0.75, sgn * bend), (dur, 0)]))
    if other and rig.find_bone(f"shoulder-{other}"):
        a.rotate(f"shoulder-{other}", motion.sine(dur, 2.5, 1))
    if extra:
        extra(a, dur)
    return a


def reach(arm, target, reach_len, bend=1):
    """Rotations (shoulder, elbow) in the format's sense that put the point
    `reach_len` past the wrist (the middle of the hand) on `target`; bend
    picks the side the elbow goes to. Two-bone inverse kinematics in design
    space (y down), solved once here so the animation keys are plain
    rotations."""
    S, E, W = arm.s, arm.e, arm.w
    H = arm.hand_centre(reach_len)
    l1 = math.dist(S, E)
    l2 = math.dist(E, H)
    d = min(math.dist(S, target), l1 + l2 - 1e-3)
    base = math.atan2(target[1] - S[1], target[0] - S[0])
    cos_a = max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))
    a1 = base + bend * math.acos(cos_a)
    E2 = (S[0] + l1 * math.cos(a1), S[1] + l1 * math.sin(a1))
    a2 = math.atan2(target[1] - E2[1], target[0] - E2[0])
    a1_0 = math.atan2(E[1] - S[1], E[0] - S[0])
    a2_0 = math.atan2(H[1] - E[1], H[0] - E[0])
    d1 = _wrap(a1 - a1_0)
    d2 = _wrap(a2 - a2_0)
    # y down to y up: angles turn the other way
    return -math.degrees(d1), -math.degrees(_wrap(d2 - d1))


def _wrap(a):
    while a > math.pi:
        a -= 2 * math.pi
    while a < -math.pi:
        a += 2 * math.pi
    return a
