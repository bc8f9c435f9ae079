#!/usr/bin/env python3
"""Remakes everything under assets/ from the sources under art/.

Runs each area's own build in order: texts (and the narrations their timings
come from), sounds, pictures, figures. Name areas to build only those:
    python3 art/build.py pictures figures
"""
import subprocess
import sys
from pathlib import Path

AREAS = ["texts", "sounds", "pictures", "figures"]


def main(argv):
    root = Path(__file__).resolve().parent.parent
    wanted = argv[1:] or AREAS
    unknown = [a for a in wanted if a not in AREAS]
    if unknown:
        sys.exit(f"art/build.py: no area named {', '.join(unknown)} (areas: {', '.join(AREAS)})")
    for area in AREAS:
        if area not in wanted:
            continue
        print(f"== {area}", flush=True)
        result = subprocess.run([sys.executable, str(root / "art" / area / "build.py")], cwd=root)
        if result.returncode != 0:
            sys.exit(f"art/build.py: the {area} build failed")


if __name__ == "__main__":
    main(sys.argv)
