#!/usr/bin/env python3
"""Remakes everything under assets/ from the sources under art/.

Runs each area's own build in order: texts (and the narrations their timings
come from), sounds, pictures, figures, and the page picker's thumbnails, shot
from the built pages by the app's headless driver (so the app is built first). Name areas to build only those:
    python3 art/build.py pictures figures
"""
import subprocess
import sys
from pathlib import Path

# thumbnails last: they are shot from the pages the others made (with the app built)
AREAS = ["texts", "sounds", "pictures", "figures", "thumbnails"]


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
