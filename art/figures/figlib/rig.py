"""A rig in design space and its export to the Spine 4.2 JSON format.

Builders describe a figure in design units (SVG coordinates, y down, the
figure's base at (0, 0)): bones by the design position of their pivot, slots
with their part images, animations with keys. Every bone's setup rotation is
0 and its setup scale 1, so a bone's local position is simply the difference
of the design positions, and an attachment's offset is its picture's centre
minus its bone's pivot.

Export maps design units to skeleton units by a factor `k` (skeleton units per
design unit), flips y (the format is y up) and shifts the whole figure by an
offset in skeleton units, so that the app's figure origin lands where the page
needs it. Part images are rendered at one pixel per skeleton unit.

Rotations in keys are in the format's sense: degrees, counter-clockwise on
screen. Translations in keys are in design units (y down), like positions.
"""

import math

from .svg import Part

SPINE_VERSION = "4.2.43"


class Bone:
    def __init__(self, name, parent, x, y, inherit="normal", length=0.0):
        self.name, self.parent, self.x, self.y = name, parent, x, y
        self.inherit, self.length = inherit, length


class Slot:
    def __init__(self, name, bone, parts, setup, color="ffffffff"):
        self.name, self.bone, self.parts, self.setup, self.color = name, bone, parts, setup, color


class Anim:
    """Keys of one animation. Each key is (time, value, curve) with curve
    one of "linear", "stepped", "ease" (smooth in and out); the curve of a key
    leads to the next key."""

    def __init__(self, name):
        self.name = name
        self.bones = {}
        self.slots = {}
        self.draw_order = []
        self.events = []

    def _bone(self, bone, kind, keys):
        self.bones.setdefault(bone, {})[kind] = list(keys)
        return self

    def rotate(self, bone, keys):
        return self._bone(bone, "rotate", keys)

    def translate(self, bone, keys):
        return self._bone(bone, "translate", keys)

    def scale(self, bone, keys):
        return self._bone(bone, "scale", keys)

    def shear(self, bone, keys):
        return self._bone(bone, "shear", keys)

    def attach(self, slot, keys):
        """keys: (time, attachment name or None)."""
        self.slots.setdefault(slot, {})["attachment"] = list(keys)
        return self

    def rgba(self, slot, keys):
        """keys: (time, "rrggbbaa", curve)."""
        self.slots.setdefault(slot, {})["rgba"] = list(keys)
        return self

    def order(self, time, offsets):
        """offsets: list of (slot name, offset) at `time`."""
        self.draw_order.append((time, list(offsets)))
        return self

    def event(self, time, name):
        self.events.append((time, name))
        return self

    def duration(self):
        times = [0.0]
        for tl in self.bones.values():
            for keys in tl.values():
                times += [k[0] for k in keys]
        for tl in self.slots.values():
            for keys in tl.values():
                times += [k[0] for k in keys]
        times += [t for t, _ in self.draw_order] + [t for t, _ in self.events]
        return max(times)


class Rig:
    def __init__(self, name, sw):
        self.name = name
        self.sw = sw  # outline width in design units
        self.bones = []
        self.slots = []
        self.anims = {}
        self.event_names = []

    # -- building
    def bone(self, name, parent, x, y, inherit="normal", length=0.0):
        assert self.find_bone(name) is None, name
        assert parent is None or self.find_bone(parent) is not None, (name, parent)
        self.bones.append(Bone(name, parent, x, y, inherit, length))
        return name

    def find_bone(self, name):
        return next((b for b in self.bones if b.name == name), None)

    def part(self, name):
        return Part(name, self.sw)

    def slot(self, name, bone, parts, setup="first", color="ffffffff"):
        """parts: one Part or a list of them (the slot's attachments, named by
        the part names). setup: the attachment shown in the setup pose, "first"
        for the first part, or None."""
        assert self.find_bone(bone) is not None, (name, bone)
        if isinstance(parts, Part):
            parts = [parts]
        table = {p.name: p for p in parts}
        if setup == "first":
            setup = parts[0].name if parts else None
        self.slots.append(Slot(name, bone, table, setup, color))
        return name

    def anim(self, name):
        a = Anim(name)
        self.anims[name] = a
        return a

    def declare_event(self, name):
        if name not in self.event_names:
            self.event_names.append(name)

    def parts(self):
        for s in self.slots:
            for p in s.parts.values():
                yield p


# ---------------------------------------------------------------- export

def _r(v, n=3):
    v = round(float(v), n)
    return 0.0 if v == 0 else v


def _ease_curve(t0, v0, t1, v1):
    """Bezier handles at a third of the way, flat at both keys: a smooth
    start and stop. Values are absolute (time, value), per component."""
    dt = t1 - t0
    out = []
    for a, b in zip(v0, v1):
        out += [_r(t0 + dt / 3, 4), _r(a, 4), _r(t1 - dt / 3, 4), _r(b, 4)]
    return out


def _curve_field(keys, i, conv):
    t, v, c = keys[i]
    if i + 1 >= len(keys) or c == "linear":
        return None
    if c == "stepped":
        return "stepped"
    t1, v1, _ = keys[i + 1]
    if c == "ease":
        return _ease_curve(t, conv(v), t1, conv(v1))
    if isinstance(c, tuple) and c[0] == "hermite":
        # cubic Hermite with the given slopes: handles a third of the way in
        dt = t1 - t
        out = []
        for a, b, m0, m1 in zip(conv(v), conv(v1), conv(c[1]), conv(c[2])):
            out += [_r(t + dt / 3, 4), _r(a + m0 * dt / 3, 4), _r(t1 - dt / 3, 4), _r(b - m1 * dt / 3, 4)]
        return out
    raise ValueError(c)


def _colour_components(hexcol):
    return [int(hexcol[i:i + 2], 16) / 255 for i in range(0, 8, 2)]


class Export:
    """Spine JSON for one figure file: the rig, the design-to-skeleton factor
    `k` and the offset (skeleton units) of the design origin."""

    def __init__(self, rig, k, offset, images_folder):
        self.rig, self.k, self.offset, self.folder = rig, k, offset, images_folder

    def pos(self, x, y):
        return (x * self.k, -y * self.k)

    def region(self, part):
        """(centre x, centre y, pixel width, pixel height) of a part image in
        skeleton units relative to the design origin, the box grown to whole
        pixels around its centre (plus a little margin for antialiasing)."""
        b = part.box
        w = max(2, math.ceil(b.w * self.k + 2))
        h = max(2, math.ceil(b.h * self.k + 2))
        cx, cy = self.pos(b.cx, b.cy)
        return cx, cy, w, h

    def to_json(self):
        rig, k = self.rig, self.k
        ox, oy = self.offset
        bones = [{"name": "root"}]
        by_name = {b.name: b for b in rig.bones}
        world = {}
        for b in rig.bones:
            x, y = self.pos(b.x, b.y)
            world[b.name] = (x, y)
            if b.parent is None:
                lx, ly, parent = x + ox, y + oy, "root"
            else:
                px, py = world[b.parent]
                lx, ly, parent = x - px, y - py, b.parent
            e = {"name": b.name, "parent": parent}
            if b.length:
                e["length"] = _r(b.length * k, 2)
            if _r(lx, 2):
                e["x"] = _r(lx, 2)
            if _r(ly, 2):
                e["y"] = _r(ly, 2)
            if b.inherit != "normal":
                e["inherit"] = b.inherit
            bones.append(e)

        slots, skin = [], {}
        x0 = y0 = math.inf
        x1 = y1 = -math.inf
        for s in rig.slots:
            e = {"name": s.name, "bone": s.bone}
            if s.color.lower() != "ffffffff":
                e["color"] = s.color
            if s.setup:
                e["attachment"] = s.setup
            slots.append(e)
            bx, by = world[s.bone]
            atts = {}
            for name, part in s.parts.items():
                cx, cy, w, h = self.region(part)
                atts[name] = {"x": _r(cx - bx, 2), "y": _r(cy - by, 2), "width": w, "height": h}
                if name == s.setup:
                    x0, y0 = min(x0, cx - w / 2 + ox), min(y0, cy - h / 2 + oy)
                    x1, y1 = max(x1, cx + w / 2 + ox), max(y1, cy + h / 2 + oy)
            skin[s.name] = atts

        anims = {name: self.anim_json(a) for name, a in rig.anims.items()}
        out = {
            "skeleton": {
                "hash": "",
                "spine": SPINE_VERSION,
                "x": _r(x0, 2), "y": _r(y0, 2),
                "width": _r(x1 - x0, 2), "height": _r(y1 - y0, 2),
                "images": "./" + self.folder,
                "audio": "",
            },
            "bones": bones,
            "slots": slots,
            "skins": [{"name": "default", "attachments": skin}],
        }
        if rig.event_names:
            out["events"] = {n: {} for n in rig.event_names}
        out["animations"] = anims
        return out

    def anim_json(self, a):
        k = self.k
        convs = {
            "rotate": (lambda v: [v], lambda v: {"value": _r(v)}),
            "translate": (lambda v: [v[0] * k, -v[1] * k],
                          lambda v: {"x": _r(v[0] * k, 2), "y": _r(-v[1] * k, 2)}),
            "scale": (lambda v: [v[0], v[1]], lambda v: {"x": _r(v[0], 4), "y": _r(v[1], 4)}),
            "shear": (lambda v: [v[0], v[1]], lambda v: {"x": _r(v[0]), "y": _r(v[1])}),
        }
        out = {}
        if a.slots:
            slots = {}
            for slot, tls in a.slots.items():
                e = {}
                if "attachment" in tls:
                    e["attachment"] = [{"time": _r(t, 4), "name": n} for t, n in tls["attachment"]]
                if "rgba" in tls:
                    keys = tls["rgba"]
                    lst = []
                    for i, (t, col, _) in enumerate(keys):
                        key = {"time": _r(t, 4), "color": col}
                        c = _curve_field(keys, i, _colour_components)
                        if c is not None:
                            key["curve"] = c
                        lst.append(key)
                    e["rgba"] = lst
                slots[slot] = e
            out["slots"] = slots
        if a.bones:
            bones = {}
            for bone, tls in a.bones.items():
                e = {}
                for kind, keys in tls.items():
                    conv, field = convs[kind]
                    lst = []
                    for i, (t, v, _) in enumerate(keys):
                        key = {"time": _r(t, 4)}
                        key.update(field(v))
                        c = _curve_field(keys, i, conv)
                        if c is not None:
                            key["curve"] = c
                        lst.append(key)
                    e[kind] = lst
                bones[bone] = e
            out["bones"] = bones
        if a.draw_order:
            out["drawOrder"] = [
                {"time": _r(t, 4), **({"offsets": [{"slot": s, "offset": o} for s, o in offs]} if offs else {})}
                for t, offs in a.draw_order]
        if a.events:
            out["events"] = [{"time": _r(t, 4), "name": n} for t, n in sorted(a.events)]
        return out
