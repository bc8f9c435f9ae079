"""Poses a Spine 4.2 JSON skeleton the way the format's runtimes do, for the
previews and the checks: setup pose, one animation applied at a time (no
cross-fade), world transforms with the inherit modes, draw order, and the
affine transform of every region picture.

Reads the exported JSON, not the rig builders, so a preview shows what the
app will load.
"""

import bisect
import math


def _cos(d):
    return math.cos(math.radians(d))


def _sin(d):
    return math.sin(math.radians(d))


class BonePose:
    def __init__(self, data, parent):
        self.data, self.parent = data, parent
        self.setup()

    def setup(self):
        d = self.data
        self.x, self.y = d.get("x", 0.0), d.get("y", 0.0)
        self.rotation = d.get("rotation", 0.0)
        self.sx, self.sy = d.get("scaleX", 1.0), d.get("scaleY", 1.0)
        self.shx, self.shy = d.get("shearX", 0.0), d.get("shearY", 0.0)

    def update(self, skel_sx=1.0, skel_sy=1.0):
        rot, sx, sy, shx, shy = self.rotation, self.sx, self.sy, self.shx, self.shy
        p = self.parent
        if p is None:
            ry = rot + 90 + shy
            self.a = _cos(rot + shx) * sx * skel_sx
            self.b = _cos(ry) * sy * skel_sx
            self.c = _sin(rot + shx) * sx * skel_sy
            self.d = _sin(ry) * sy * skel_sy
            self.wx, self.wy = self.x * skel_sx, self.y * skel_sy
            return
        pa, pb, pc, pd = p.a, p.b, p.c, p.d
        self.wx = pa * self.x + pb * self.y + p.wx
        self.wy = pc * self.x + pd * self.y + p.wy
        mode = self.data.get("inherit", "normal")
        if mode == "normal":
            ry = rot + 90 + shy
            la, lb = _cos(rot + shx) * sx, _cos(ry) * sy
            lc, ld = _sin(rot + shx) * sx, _sin(ry) * sy
            self.a, self.b = pa * la + pb * lc, pa * lb + pb * ld
            self.c, self.d = pc * la + pd * lc, pc * lb + pd * ld
            return
        if mode == "onlyTranslation":
            ry = rot + 90 + shy
            self.a, self.b = _cos(rot + shx) * sx, _cos(ry) * sy
            self.c, self.d = _sin(rot + shx) * sx, _sin(ry) * sy
        elif mode == "noRotationOrReflection":
            s = pa * pa + pc * pc
            if s > 0.0001:
                s = abs(pa * pd - pb * pc) / s
                pa /= skel_sx
                pc /= skel_sy
                pb = pc * s
                pd = pa * s
                prx = math.degrees(math.atan2(pc, pa))
            else:
                pa = pc = 0.0
                prx = 90 - math.degrees(math.atan2(pd, pb))
            rx, ry = rot + shx - prx, rot + shy - prx + 90
            la, lb = _cos(rx) * sx, _cos(ry) * sy
            lc, ld = _sin(rx) * sx, _sin(ry) * sy
            self.a, self.b = pa * la - pb * lc, pa * lb - pb * ld
            self.c, self.d = pc * la + pd * lc, pc * lb + pd * ld
        else:  # noScale, noScaleOrReflection
            r = math.radians(rot)
            cs, sn = math.cos(r), math.sin(r)
            za = (pa * cs + pb * sn) / skel_sx
            zc = (pc * cs + pd * sn) / skel_sy
            s = math.hypot(za, zc)
            if s > 0.00001:
                s = 1 / s
            za, zc = za * s, zc * s
            s = math.hypot(za, zc)
            if mode == "noScale" and ((pa * pd - pb * pc < 0) != ((skel_sx < 0) != (skel_sy < 0))):
                s = -s
            r = math.pi / 2 + math.atan2(zc, za)
            zb, zd = math.cos(r) * s, math.sin(r) * s
            la, lb = _cos(shx) * sx, _cos(90 + shy) * sy
            lc, ld = _sin(shx) * sx, _sin(90 + shy) * sy
            self.a, self.b = za * la + zb * lc, za * lb + zb * ld
            self.c, self.d = zc * la + zd * lc, zc * lb + zd * ld
        self.a *= skel_sx
        self.b *= skel_sx
        self.c *= skel_sy
        self.d *= skel_sy


# ---------------------------------------------------------------- curves

def _bezier_at(t0, v0, cx1, cy1, cx2, cy2, t1, v1, time):
    """Value of the format's bezier segment at `time`, as the format's
    runtimes compute it: the curve is sampled at 9 points by forward
    differencing and read off the polyline through them."""
    tmpx, tmpy = (t0 - cx1 * 2 + cx2) * 0.03, (v0 - cy1 * 2 + cy2) * 0.03
    dddx, dddy = ((cx1 - cx2) * 3 - t0 + t1) * 0.006, ((cy1 - cy2) * 3 - v0 + v1) * 0.006
    ddx, ddy = tmpx * 2 + dddx, tmpy * 2 + dddy
    dx = (cx1 - t0) * 0.3 + tmpx + dddx * 0.16666667
    dy = (cy1 - v0) * 0.3 + tmpy + dddy * 0.16666667
    x, y = t0 + dx, v0 + dy
    pts = [(t0, v0)]
    for _ in range(9):
        pts.append((x, y))
        dx += ddx
        dy += ddy
        ddx += dddx
        ddy += dddy
        x += dx
        y += dy
    pts.append((t1, v1))
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        if xb >= time:
            return ya + (time - xa) / (xb - xa) * (yb - ya) if xb > xa else yb
    return v1


def sample(keys, time, fields, defaults):
    """Values of a curve timeline (list of JSON keys) at `time`."""
    times = [k.get("time", 0.0) for k in keys]
    if time < times[0]:
        return None
    i = bisect.bisect_right(times, time) - 1
    k0 = keys[i]
    v0 = [k0.get(f, d) for f, d in zip(fields, defaults)]
    if i + 1 >= len(keys):
        return v0
    k1 = keys[i + 1]
    v1 = [k1.get(f, d) for f, d in zip(fields, defaults)]
    t0, t1 = times[i], times[i + 1]
    c = k0.get("curve")
    if c == "stepped":
        return v0
    if c is None:
        u = (time - t0) / (t1 - t0) if t1 > t0 else 0
        return [a + (b - a) * u for a, b in zip(v0, v1)]
    out = []
    for j, (a, b) in enumerate(zip(v0, v1)):
        cx1, cy1, cx2, cy2 = c[4 * j:4 * j + 4]
        out.append(_bezier_at(t0, a, cx1, cy1, cx2, cy2, t1, b, time))
    return out


def _hex_rgba(s):
    s = (s + "ff")[:8] if len(s) == 6 else s
    return [int(s[i:i + 2], 16) / 255 for i in range(0, 8, 2)]


def duration(anim):
    t = 0.0
    for tls in anim.get("bones", {}).values():
        for keys in tls.values():
            t = max([t] + [k.get("time", 0.0) for k in keys])
    for tls in anim.get("slots", {}).values():
        for keys in tls.values():
            t = max([t] + [k.get("time", 0.0) for k in keys])
    for k in anim.get("drawOrder", []) + anim.get("events", []):
        t = max(t, k.get("time", 0.0))
    return t


class Pose:
    def __init__(self, data):
        self.data = data
        self.bones = []
        by = {}
        for b in data["bones"]:
            bp = BonePose(b, by.get(b.get("parent")))
            by[b["name"]] = bp
            self.bones.append(bp)
        self.by_name = by
        self.skin = {}
        for skin in data.get("skins", []):
            if skin.get("name") == "default":
                self.skin = skin.get("attachments", {})
        self.setup()

    def setup(self):
        for b in self.bones:
            b.setup()
        self.attachment = {s["name"]: s.get("attachment") for s in self.data["slots"]}
        self.color = {s["name"]: _hex_rgba(s.get("color", "ffffffff")) for s in self.data["slots"]}
        self.order = [s["name"] for s in self.data["slots"]]
        self.update()

    def update(self):
        for b in self.bones:
            b.update()

    def apply(self, name, time, loop=True):
        """Setup pose, then animation `name` at `time` (fully applied)."""
        self.setup()
        anim = self.data["animations"][name]
        dur = duration(anim)
        if loop and dur > 0:
            time = math.fmod(time, dur)
        for bname, tls in anim.get("bones", {}).items():
            b = self.by_name[bname]
            d = b.data
            for kind, keys in tls.items():
                if kind == "rotate":
                    v = sample(keys, time, ["value"], [0.0])
                    if v:
                        b.rotation = d.get("rotation", 0.0) + v[0]
                elif kind == "translate":
                    v = sample(keys, time, ["x", "y"], [0.0, 0.0])
                    if v:
                        b.x, b.y = d.get("x", 0.0) + v[0], d.get("y", 0.0) + v[1]
                elif kind == "scale":
                    v = sample(keys, time, ["x", "y"], [1.0, 1.0])
                    if v:
                        b.sx, b.sy = d.get("scaleX", 1.0) * v[0], d.get("scaleY", 1.0) * v[1]
                elif kind == "shear":
                    v = sample(keys, time, ["x", "y"], [0.0, 0.0])
                    if v:
                        b.shx, b.shy = d.get("shearX", 0.0) + v[0], d.get("shearY", 0.0) + v[1]
        for sname, tls in anim.get("slots", {}).items():
            if "attachment" in tls:
                keys = tls["attachment"]
                times = [k.get("time", 0.0) for k in keys]
                i = bisect.bisect_right(times, time) - 1
                if i >= 0:
                    self.attachment[sname] = keys[i].get("name")
            if "rgba" in tls:
                keys = [dict(k, **dict(zip("rgba", _hex_rgba(k["color"])))) for k in tls["rgba"]]
                v = sample(keys, time, list("rgba"), [1, 1, 1, 1])
                if v:
                    self.color[sname] = v
        do = anim.get("drawOrder", [])
        times = [k.get("time", 0.0) for k in do]
        i = bisect.bisect_right(times, time) - 1
        if i >= 0:
            self.order = self._reorder(do[i].get("offsets", []))
        self.update()

    def _reorder(self, offsets):
        setup = [s["name"] for s in self.data["slots"]]
        n = len(setup)
        out = [None] * n
        moved = {o["slot"]: o["offset"] for o in offsets}
        unchanged = []
        for i, name in enumerate(setup):
            if name in moved:
                out[i + moved[name]] = name
            else:
                unchanged.append(name)
        it = iter(unchanged)
        return [x if x is not None else next(it) for x in out]

    def regions(self):
        """(slot, attachment name, (a, b, c, d, tx, ty), (width, height), rgba)
        in draw order; the matrix maps the picture's local coordinates
        (centred, y up, in width and height units) to skeleton space."""
        slot_bone = {s["name"]: s["bone"] for s in self.data["slots"]}
        out = []
        for sname in self.order:
            att = self.attachment.get(sname)
            if not att:
                continue
            reg = self.skin.get(sname, {}).get(att)
            if reg is None:
                continue
            b = self.by_name[slot_bone[sname]]
            r = reg.get("rotation", 0.0)
            sx, sy = reg.get("scaleX", 1.0), reg.get("scaleY", 1.0)
            la, lb = _cos(r) * sx, -_sin(r) * sy
            lc, ld = _sin(r) * sx, _cos(r) * sy
            lx, ly = reg.get("x", 0.0), reg.get("y", 0.0)
            a, bb = b.a * la + b.b * lc, b.a * lb + b.b * ld
            c, d = b.c * la + b.d * lc, b.c * lb + b.d * ld
            tx = b.a * lx + b.b * ly + b.wx
            ty = b.c * lx + b.d * ly + b.wy
            out.append((sname, reg.get("name", att), (a, bb, c, d, tx, ty),
                        (reg["width"], reg["height"]), self.color[sname]))
        return out
