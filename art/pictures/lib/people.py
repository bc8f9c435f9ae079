"""The characters as still pictures (title scene, thumbnails, icons).

Each function draws around the centre of the head, (0, 0), in points of a
figure about 250 points tall when seated; callers place and scale them.
The king: square crown, robe with a square pattern, royal blue and gold.
The queen: triangular tiara, sari with a triangle border, magenta and orange.
Dumpo: round face, round belly, round white cook's hat.
"""

from .palette import (OUT, BLUE, BLUE_D, GOLD, GOLD_D, GOLD_L, MAGENTA,
                      MAGENTA_D, ORANGE, ORANGE_L, SKIN, SKIN_KING, SKIN_QUEEN,
                      SKIN_SHOP, CHEEK, WHITE, HAIR, MOUTH, TEAL, RED, CREAM_D,
                      GREY_L, LEAF)
from .svg import (rect, crect, circle, ellipse, poly, path, g, at, round_poly,
                  new_id as _uid)


def eyes(dx, y, r=3.6, look=0.0, lid=None):
    """Two friendly eyes dx either side of the face's middle."""
    out = []
    for sx in (-dx, dx):
        out.append(ellipse(sx + look, y, r * 0.85, r * 1.1, OUT, stroke=None))
        out.append(circle(sx + look + r * 0.3, y - r * 0.4, r * 0.35, WHITE, stroke=None))
        if lid:
            out.append(path(f"M{sx - r * 1.3},{y - r * 1.7} Q{sx},{y - r * 2.6} "
                            f"{sx + r * 1.3},{y - r * 1.7}", None, sw=1.6))
    return out


def cheeks(dx, y, r=5.5):
    return [circle(-dx, y, r, CHEEK, stroke=None, opacity=0.7),
            circle(dx, y, r, CHEEK, stroke=None, opacity=0.7)]


def smile(y, w=12, open_mouth=False):
    if open_mouth:
        return path(f"M{-w},{y} Q0,{y + w * 1.3} {w},{y} Q0,{y + w * 0.35} {-w},{y} Z",
                    MOUTH, sw=1.5)
    return path(f"M{-w},{y} Q0,{y + w * 0.9} {w},{y}", None, sw=2)


# ---------------------------------------------------------------- the king

def king_crown(y_base=-26, w=46, h=24):
    """The square crown: a gold box with square battlements and square gems."""
    top = y_base - h
    merlon = w / 5
    pts = [(-w / 2, y_base), (-w / 2, top - merlon * 0.9)]
    for i in range(5):
        x = -w / 2 + i * merlon
        up = i % 2 == 0
        yy = top - merlon * 0.9 if up else top
        pts += [(x, yy), (x + merlon, yy)]
    pts += [(w / 2, top - merlon * 0.9), (w / 2, y_base)]
    clean = []
    for p in pts:
        if not clean or clean[-1] != p:
            clean.append(p)
    return [poly(clean, GOLD),
            rect(-w / 2, y_base - 7, w, 7, GOLD_D, sw=1.3),
            crect(0, top + h * 0.42, 9, 9, BLUE, sw=1.2),
            crect(-w * 0.3, top + h * 0.45, 6, 6, MAGENTA, sw=1.1),
            crect(w * 0.3, top + h * 0.45, 6, 6, TEAL, sw=1.1),
            crect(-w * 0.3 - 3, top + 3, 2.5, 2.5, GOLD_L, stroke=None)]


def king_head(open_mouth=False, look=0.0):
    face = round_poly([(-27, -28), (27, -28), (28, 22), (-28, 22)], 14)
    return [
        circle(-28, 0, 6, SKIN_KING), circle(28, 0, 6, SKIN_KING),
        path(face, SKIN_KING),
        # side hair and a square-cut beard
        path("M-27,-18 Q-31,4 -24,14 L-21,-12 Z", HAIR, sw=1.2),
        path("M27,-18 Q31,4 24,14 L21,-12 Z", HAIR, sw=1.2),
        path("M-20,18 Q-20,36 0,37 Q20,36 20,18 Q12,26 0,26 Q-12,26 -20,18 Z", HAIR),
        eyes(10, -6, look=look),
        path("M-17,-15 L-5,-16", None, sw=2.6), path("M5,-16 L17,-15", None, sw=2.6),
        ellipse(0, 4, 4.5, 3.8, "#D98F5E", sw=1.3),
        cheeks(17, 7, 4.5),
        smile(16, 6, open_mouth),
        # the moustache
        path("M0,9 Q-9,5 -19,10 Q-12,15 0,12 Q12,15 19,10 Q9,5 0,9 Z", HAIR, sw=1.3),
        king_crown(),
    ]


def king_body(hands_y=88):
    """Robe, collar, chain and arms resting forward at hands_y."""
    cid = _uid("robe")
    robe_d = ("M-44,50 Q-40,30 -20,28 L20,28 Q40,30 44,50 L52,150 "
              "L-52,150 Z")
    robe = path(robe_d, BLUE)
    tiles = []
    y = 36
    row = 0
    while y < 150:
        x = -60 + (6 if row % 2 else 0)
        while x < 60:
            tiles.append(crect(x, y, 5, 5, GOLD, stroke=None))
            x += 12
        y += 12
        row += 1
    sleeve_l = path(f"M-42,48 Q-58,70 -50,{hands_y - 4} L-30,{hands_y - 2} Q-32,70 -26,56 Z", BLUE_D)
    sleeve_r = path(f"M42,48 Q58,70 50,{hands_y - 4} L30,{hands_y - 2} Q32,70 26,56 Z", BLUE_D)
    return [
        f'<defs><clipPath id="{cid}"><path d="{robe_d}"/></clipPath></defs>',
        robe, g(tiles, extra=f'clip-path="url(#{cid})"'),
        path(robe_d, None),
        # a gold stripe down the front with square studs
        rect(-6, 40, 12, 110, GOLD, sw=1.3),
        [crect(0, 52 + 14 * i, 5, 5, BLUE, sw=1) for i in range(7)],
        # collar
        path("M-26,28 L26,28 L18,46 L0,40 L-18,46 Z", WHITE),
        [circle(x, 34, 1.4, OUT, stroke=None) for x in (-14, -4, 6, 16)],
        # chain with a square medallion
        path("M-18,44 Q0,64 18,44", None, stroke=GOLD_D, sw=2.5),
        crect(0, 60, 13, 13, GOLD, sw=1.4), crect(0, 60, 6, 6, MAGENTA, sw=1),
        sleeve_l, sleeve_r,
        rect(-52, hands_y - 9, 23, 8, GOLD, rx=2, sw=1.3),
        rect(29, hands_y - 9, 23, 8, GOLD, rx=2, sw=1.3),
        ellipse(-40, hands_y + 1, 11, 8, SKIN_KING),
        ellipse(40, hands_y + 1, 11, 8, SKIN_KING),
    ]


def king(open_mouth=False, look=0.0, hands_y=88):
    return [king_body(hands_y), king_head(open_mouth, look)]


# --------------------------------------------------------------- the queen

def queen_tiara(y_base=-29):
    """The triangular tiara: three gold triangles with magenta gems."""
    return [
        poly([(-24, y_base), (-15, y_base - 15), (-6, y_base)], GOLD, sw=1.3),
        poly([(6, y_base), (15, y_base - 15), (24, y_base)], GOLD, sw=1.3),
        poly([(-10, y_base), (0, y_base - 24), (10, y_base)], GOLD, sw=1.4),
        rect(-26, y_base - 1, 52, 5, GOLD_D, rx=2, sw=1.2),
        poly([(-3.5, y_base - 5), (0, y_base - 11), (3.5, y_base - 5)], MAGENTA, sw=1),
        circle(-15, y_base - 4, 2, MAGENTA, sw=0.9),
        circle(15, y_base - 4, 2, MAGENTA, sw=0.9),
    ]


def queen_head(open_mouth=False, look=0.0):
    face = "M-23,-14 Q-24,14 -10,26 Q0,32 10,26 Q24,14 23,-14 Q22,-30 0,-30 Q-22,-30 -23,-14 Z"
    return [
        # hair behind, with a bun
        circle(0, -36, 12, HAIR),
        path("M-28,-10 Q-32,-36 0,-38 Q32,-36 28,-10 Q30,18 22,26 L-22,26 Q-30,18 -28,-10 Z", HAIR),
        path(face, SKIN_QUEEN),
        path("M-23,-12 Q-20,-30 0,-31 Q-6,-20 -23,-12 Z", HAIR, sw=1.2),
        path("M23,-12 Q20,-30 0,-31 Q6,-20 23,-12 Z", HAIR, sw=1.2),
        eyes(9, -4, r=3.4, look=look),
        path("M-15,-11 Q-9,-14 -4,-11", None, sw=1.8),
        path("M4,-11 Q9,-14 15,-11", None, sw=1.8),
        path("M-1,-1 Q-3,6 1,7", None, sw=1.4),
        cheeks(14, 8, 4.2),
        smile(14, 6.5, open_mouth),
        circle(0, -16, 2.1, RED, stroke=None),
        poly([(-25, 4), (-21, 12), (-29, 12)], GOLD, sw=1),
        poly([(25, 4), (29, 12), (21, 12)], GOLD, sw=1),
        queen_tiara(),
    ]


def tri_border(points_along, size, colour, base_colour=None):
    """A row of small triangles along a list of (x, y, angle) spots."""
    out = []
    for x, y, a in points_along:
        tri = [(0, -size * 0.55), (size * 0.55, size * 0.45), (-size * 0.55, size * 0.45)]
        out.append(at(x, y, poly(tri, colour, sw=0.8), rotate=a))
    return out


def queen_body(hands_y=86):
    cid = _uid("sari")
    body_d = "M-38,48 Q-34,30 -16,28 L16,28 Q34,30 38,48 L50,150 L-50,150 Z"
    # the pallu: a band of sari over the left shoulder across the body
    pallu_d = "M-30,30 L-10,28 L44,122 L30,150 L4,150 Z"
    spots = [(-19 + i * 4.1, 38 + i * 7.4, 0) for i in range(15)]
    return [
        f'<defs><clipPath id="{cid}"><path d="{body_d}"/></clipPath></defs>',
        path(body_d, MAGENTA),
        # blouse showing at the neck and the sleeves
        path("M-16,28 L16,28 L10,40 L-10,40 Z", ORANGE, sw=1.2),
        path(pallu_d, MAGENTA_D, sw=1.3),
        g([path("M-10,28 L44,122 L38,132 L-17,36 Z", ORANGE, sw=1),
           tri_border(spots, 5, GOLD)], extra=f'clip-path="url(#{cid})"'),
        path("M-50,140 L50,140 L50,150 L-50,150 Z", ORANGE, sw=1.2),
        tri_border([(-44 + 8 * i, 145, 0) for i in range(12)], 5.5, GOLD),
        path(body_d, None),
        # necklace
        path("M-14,30 Q0,46 14,30", None, stroke=GOLD_D, sw=2.4),
        poly([(0, 42), (5, 50), (-5, 50)], GOLD, sw=1.1),
        # arms
        path(f"M-36,44 Q-50,64 -44,{hands_y - 6} L-28,{hands_y - 4} Q-30,66 -26,52 Z", SKIN_QUEEN),
        path(f"M36,44 Q50,64 44,{hands_y - 6} L28,{hands_y - 4} Q30,66 26,52 Z", SKIN_QUEEN),
        path("M-38,44 Q-44,48 -44,58 L-32,58 Q-30,48 -26,44 Z", ORANGE, sw=1.2),
        path("M38,44 Q44,48 44,58 L32,58 Q30,48 26,44 Z", ORANGE, sw=1.2),
        rect(-45, hands_y - 11, 16, 4, GOLD, rx=2, sw=1),
        rect(29, hands_y - 11, 16, 4, GOLD, rx=2, sw=1),
        ellipse(-36, hands_y, 9, 7, SKIN_QUEEN),
        ellipse(36, hands_y, 9, 7, SKIN_QUEEN),
    ]


def queen(open_mouth=False, look=0.0, hands_y=86):
    return [queen_body(hands_y), queen_head(open_mouth, look)]


# ------------------------------------------------------------------ Dumpo

def dumpo_hat(y=-30):
    puffs = [(-18, y - 16, 12), (18, y - 16, 12), (-9, y - 26, 13), (9, y - 26, 13),
             (0, y - 20, 14)]
    return [rect(-22, y - 12, 44, 14, WHITE, rx=5)] + \
        [circle(px, py, r, WHITE) for px, py, r in puffs] + \
        [path(f"M-20,{y - 11} L20,{y - 11}", None, stroke=WHITE, sw=3),
         path(f"M-12,{y - 14} Q0,{y - 18} 12,{y - 14}", None, stroke=GREY_L, sw=1.4)]


def dumpo_head(open_mouth=True, look=0.0):
    return [
        circle(-29, 2, 6, SKIN), circle(29, 2, 6, SKIN),
        circle(0, 0, 30, SKIN),
        eyes(10, -5, r=3.8, look=look),
        path("M-16,-14 Q-10,-18 -4,-14", None, sw=2),
        path("M4,-14 Q10,-18 16,-14", None, sw=2),
        circle(0, 5, 5, "#EBA77E", sw=1.3),
        cheeks(18, 8, 5.5),
        smile(15, 9, open_mouth),
        path("M-9,9.5 Q-4,7 0,9.5 Q4,7 9,9.5 Q4,11.5 0,10.5 Q-4,11.5 -9,9.5 Z", HAIR, sw=1),
        dumpo_hat(),
    ]


def dumpo_body(arms="down"):
    out = [
        path("M-30,28 Q-52,60 -50,96 Q-40,128 0,128 Q40,128 50,96 Q52,60 30,28 Z", WHITE),
        circle(0, 82, 40, WHITE),
        path("M-30,82 Q-30,120 0,122 Q30,120 30,82 Q30,60 0,58 Q-30,60 -30,82 Z",
             CREAM_D, sw=1.2, opacity=0.6),
        [circle(0, 48 + 16 * i, 3, RED, sw=1) for i in range(3)],
        path("M-14,28 L0,40 L14,28 Q0,24 -14,28 Z", RED, sw=1.3),
    ]
    if arms == "down":
        out += [path("M-40,40 Q-60,70 -54,96", None, sw=15),
                path("M-40,40 Q-60,70 -54,96", None, stroke=WHITE, sw=12),
                path("M40,40 Q60,70 54,96", None, sw=15),
                path("M40,40 Q60,70 54,96", None, stroke=WHITE, sw=12),
                circle(-54, 100, 8, SKIN), circle(54, 100, 8, SKIN)]
    return out


def dumpo(open_mouth=True, look=0.0, arms="down"):
    return [dumpo_body(arms), dumpo_head(open_mouth, look)]


# ------------------------------------------------------------ shopkeeper

def shopkeeper(open_mouth=False):
    return [
        path("M-40,50 Q-36,30 -16,28 L16,28 Q36,30 40,50 L44,130 L-44,130 Z", LEAF),
        path("M-16,28 L0,60 L16,28 Z", WHITE, sw=1.2),
        path("M-40,50 Q-52,80 -46,100", None, sw=14),
        path("M-40,50 Q-52,80 -46,100", None, stroke=LEAF, sw=11),
        path("M40,50 Q52,80 46,100", None, sw=14),
        path("M40,50 Q52,80 46,100", None, stroke=LEAF, sw=11),
        circle(-28, 2, 6, SKIN_SHOP), circle(28, 2, 6, SKIN_SHOP),
        path(round_poly([(-26, -24), (26, -24), (24, 26), (-24, 26)], 16), SKIN_SHOP),
        eyes(9, -4, r=3.2),
        path("M-17,-13 L-4,-11", None, sw=2.8), path("M4,-11 L17,-13", None, sw=2.8),
        ellipse(0, 5, 4.5, 4, "#B37548", sw=1.2),
        path("M-16,12 Q-8,8 0,12 Q8,8 16,12 Q8,18 0,15 Q-8,18 -16,12 Z", HAIR, sw=1.1),
        smile(19, 6, open_mouth),
        # a wrapped cap
        path("M-27,-16 Q-28,-40 0,-42 Q28,-40 27,-16 Q0,-24 -27,-16 Z", ORANGE),
        path("M-26,-20 Q0,-28 26,-20", None, stroke=ORANGE_L, sw=2),
    ]
