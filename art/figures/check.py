#!/usr/bin/env python3
"""Checks the skeleton files under assets/ against what the app asks of them.

    python3 art/figures/check.py

The figure data the app reads (assets/data/figures.json) is what the figure
table gives, and each origin the table states is the point the app works out
from the figure's anchor and offset on a 480 x 320 screen. Every file the app
loads exists, is valid JSON in the 4.2 format, names its
image folder, uses only bones, slots and attachments it defines, has a
picture of the region's size for every attachment of its skin, has every
animation the app plays or cross-fades, and every looping animation ends as
it begins. Prints the problems found; exit status 1 when there are any.
"""

import json
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
ASSETS = ROOT / "assets"

DATA = ASSETS / "data" / "figures.json"


def required(data_file=DATA):
    """What the app reads, from its figure data: {skeleton file: (image folder,
    the animations it plays)}; the problems with the data file itself."""
    try:
        uses = json.loads(data_file.read_text())
    except (OSError, ValueError) as e:
        return {}, [f"{data_file.name}: cannot read: {e}"]
    out, problems = {}, []
    for key, u in uses.items():
        folder, names = out.setdefault(u["skeleton"], (u["images"], []))
        if folder != u["images"]:
            problems.append(f"{key}: image folder {u['images']}, another figure of {u['skeleton']} reads {folder}")
        names += [n for n in u["animations"].values() if n not in names]
    return out, problems


def check_table():
    """The figure data is the table's, and every origin the table states is
    the point its anchor and offset give on the 480 x 320 screen."""
    sys.path.insert(0, str(HERE))
    from figlib.export import figure_data
    from figlib.figures import ALSO, FIGURES
    from figlib.scenes import anchored
    problems = []
    try:
        if DATA.read_text() != figure_data(FIGURES, ALSO):
            problems.append(f"{DATA.name}: not what the figure table gives (run art/figures/build.py)")
    except OSError as e:
        problems.append(f"{DATA.name}: cannot read: {e}")
    for f in FIGURES:
        for label, origin, anchor, offset, refs in [(f.file, f.origin, f.anchor, f.offset_from_anchor, f.refs)] + [
                (f"{f.file}, {a.label}", a.origin, a.anchor, a.offset, a.refs) for a in ALSO.get(f.file, [])]:
            at = anchored(anchor, offset, refs)
            if tuple(at) != tuple(origin):
                problems.append(f"{label}: origin {tuple(origin)}, but {anchor} + {offset} is {at}")
    return problems


# played once, or never: no need to loop
# (the arms that eat bite once and keep the bitten food: the eating sound,
# for which the app loops them, is shorter than they are)
NOT_LOOPING = {("game-menu.json", "entrance"), ("king-arm-p6.json", "king-eating-arm-p6"),
               ("queen-arm-p6.json", "queen-eating-arm-p6")}

BONE_FIELDS = {"rotate": ["value"], "translate": ["x", "y"], "scale": ["x", "y"], "shear": ["x", "y"]}
BONE_DEFAULTS = {"rotate": [0.0], "translate": [0.0, 0.0], "scale": [1.0, 1.0], "shear": [0.0, 0.0]}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_file(assets, file, folder, required_anims):
    problems = []
    path = assets / file
    try:
        data = json.loads(path.read_text())
    except (OSError, ValueError) as e:
        return [f"{file}: cannot read: {e}"]
    say = lambda m: problems.append(f"{file}: {m}")
    sk = data.get("skeleton", {})
    if not str(sk.get("spine", "")).startswith("4.2"):
        say(f"not a 4.2 file ({sk.get('spine')})")
    bones = set()
    for b in data.get("bones", []):
        if b.get("parent") is not None and b["parent"] not in bones:
            say(f"bone {b['name']}: parent {b['parent']} unknown or later")
        bones.add(b["name"])
    slots = {}
    for s in data.get("slots", []):
        if s.get("bone") not in bones:
            say(f"slot {s['name']}: bone {s.get('bone')} unknown")
        slots[s["name"]] = s
    skins = data.get("skins", [])
    default = next((s for s in skins if s.get("name") == "default"), None)
    if default is None:
        say("no default skin")
        return problems
    atts = default.get("attachments", {})
    for sname, table in atts.items():
        if sname not in slots:
            say(f"skin: slot {sname} unknown")
        for aname, reg in table.items():
            if reg.get("type", "region") != "region":
                say(f"{sname}/{aname}: not a region")
            img = assets / folder / (reg.get("path", aname) + ".png")
            if not img.exists():
                say(f"missing picture {folder}{img.name}")
                continue
            size = png_size(img)
            if size is None:
                say(f"{img.name}: not a PNG")
            elif size != (reg.get("width"), reg.get("height")):
                say(f"{img.name}: {size} but the region is {reg.get('width')} x {reg.get('height')}")
    for s in slots.values():
        if s.get("attachment") and s["attachment"] not in atts.get(s["name"], {}):
            say(f"slot {s['name']}: setup attachment {s['attachment']} not in the skin")
    anims = data.get("animations", {})
    want = required_anims.get(file, [])
    for name in want:
        if name not in anims:
            say(f"animation {name} missing")
    for name, anim in anims.items():
        loops = (file, name) not in NOT_LOOPING
        problems += [f"{file}: {name}: {m}" for m in check_anim(anim, bones, slots, atts, loops)]
    return problems


def _same(a, b, kind):
    if kind == "rotate":
        d = math.fmod(abs(a[0] - b[0]), 360)
        return min(d, 360 - d) < 1e-3
    return all(abs(x - y) < 1e-3 for x, y in zip(a, b))


def check_anim(anim, bones, slots, atts, loops):
    out = []
    ends = []
    for bname, tls in anim.get("bones", {}).items():
        if bname not in bones:
            out.append(f"bone {bname} unknown")
        for kind, keys in tls.items():
            if kind not in BONE_FIELDS:
                out.append(f"{bname}: timeline {kind} outside the supported set")
                continue
            times = [k.get("time", 0.0) for k in keys]
            if times != sorted(times):
                out.append(f"{bname}/{kind}: keys out of order")
            ends.append(times[-1])
            for k in keys:
                c = k.get("curve")
                n = len(BONE_FIELDS[kind]) * 4
                if isinstance(c, list) and len(c) != n:
                    out.append(f"{bname}/{kind}: curve of {len(c)} values, want {n}")
            if loops:
                f, d = BONE_FIELDS[kind], BONE_DEFAULTS[kind]
                first = [keys[0].get(x, y) for x, y in zip(f, d)]
                last = [keys[-1].get(x, y) for x, y in zip(f, d)]
                if not _same(first, last, kind):
                    out.append(f"{bname}/{kind}: ends at {last}, starts at {first}")
    for sname, tls in anim.get("slots", {}).items():
        if sname not in slots:
            out.append(f"slot {sname} unknown")
            continue
        for kind, keys in tls.items():
            if kind not in ("attachment", "rgba"):
                out.append(f"{sname}: timeline {kind} outside the supported set")
                continue
            ends.append(keys[-1].get("time", 0.0))
            if kind == "attachment":
                for k in keys:
                    if k.get("name") is not None and k["name"] not in atts.get(sname, {}):
                        out.append(f"{sname}: attachment {k['name']} not in the skin")
                if loops and keys[0].get("name") != keys[-1].get("name"):
                    out.append(f"{sname}: attachment ends as {keys[-1].get('name')}, starts as {keys[0].get('name')}")
            else:
                if loops and keys[0]["color"].lower() != keys[-1]["color"].lower():
                    out.append(f"{sname}: colour ends {keys[-1]['color']}, starts {keys[0]['color']}")
    for key in anim.get("drawOrder", []):
        for o in key.get("offsets", []):
            if o["slot"] not in slots:
                out.append(f"draw order: slot {o['slot']} unknown")
    if loops and ends and max(ends) - min(ends) > 1e-6:
        out.append(f"timelines end at different times ({min(ends)} to {max(ends)})")
    return out


def check_all(assets, files=None):
    want, problems = required(assets / "data" / "figures.json")
    files = files if files is not None else [(f, v[0]) for f, v in want.items()]
    anims = {f: v[1] for f, v in want.items()}
    for file, folder in files:
        if file in want and want[file][0] != folder:
            problems.append(f"{file}: image folder {folder}, the app reads {want[file][0]}")
        if not (assets / file).exists():
            problems.append(f"{file}: missing")
            continue
        problems += check_file(assets, file, folder, anims)
    return problems


def compare_with_tool(assets, tool, times=(0.0, 0.37, 0.81, 1.5)):
    """Poses every animation at a few times with the app's skeleton-pose
    tool and with posing.py (the format's maths written out), and reports
    bones whose world transforms differ: a check of the files and of the
    runtime at once."""
    import subprocess
    sys.path.insert(0, str(HERE))
    from figlib import posing
    problems = []
    for file in required(assets / "data" / "figures.json")[0]:
        data = json.loads((assets / file).read_text())
        pose = posing.Pose(data)
        for name in data["animations"]:
            for t in times:
                out = subprocess.run([str(tool), str(assets / file), "--play", name, "--loop", "--advance", str(t)],
                                     capture_output=True, text=True)
                if out.returncode != 0:
                    problems.append(f"{file} {name}: skeleton-pose failed: {out.stderr.strip()}")
                    break
                result = json.loads(out.stdout)
                theirs = {b["name"]: b for b in result["bones"]}
                pose.apply(name, t)
                mine_slots = [(s, pose.attachment.get(s), [round(c, 2) for c in pose.color[s]]) for s in pose.order]
                tool_slots = [(s["name"], s.get("attachment"), [round(c, 2) for c in s["color"]])
                              for s in result["slots"]]
                if mine_slots != tool_slots:
                    diff = [(m, o) for m, o in zip(mine_slots, tool_slots) if m != o][:2]
                    problems.append(f"{file} {name} t={t}: slots differ: {diff}")
                for b in pose.bones:
                    o = theirs.get(b.data["name"])
                    mine = (b.a, b.b, b.c, b.d, b.wx, b.wy)
                    ref = (o["a"], o["b"], o["c"], o["d"], o["worldX"], o["worldY"]) if o else None
                    if ref is None or any(abs(x - y) > (1e-3 if i < 4 else 1e-2) for i, (x, y) in
                                          enumerate(zip(mine, ref))):
                        problems.append(f"{file} {name} t={t}: bone {b.data['name']} {mine} vs tool {ref}")
                        break
    return problems


def main():
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("--pose-tool", type=Path, help="also compare poses with build/skeleton-pose")
    args = ap.parse_args()
    problems = check_table() + check_all(ASSETS)
    if args.pose_tool:
        problems += compare_with_tool(ASSETS, args.pose_tool)
    for p in problems:
        print(p)
    print(f"{len(required()[0])} skeleton files checked, {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
