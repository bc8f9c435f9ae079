"""Merges a Latin and a Bengali font into one file (needs fontTools).

The app's system font must show both scripts: the panel's tab row mixes
"About" with "ব্যবহার নির্দেশিকা". The text renderer takes one font per text,
so the two Noto fonts become one. Run as:

    fontmerge.py OUT FAMILY STYLE LATIN.ttf BENGALI.ttf
"""

import sys

from fontTools.merge import Merger, Options
from fontTools.ttLib import TTFont


def main(out, family, style, latin, bengali):
    metrics = [TTFont(path) for path in (latin, bengali)]
    ascent = max(font["hhea"].ascent for font in metrics)
    descent = min(font["hhea"].descent for font in metrics)

    merged = Merger(options=Options()).merge([latin, bengali])
    # Room for the deeper Bengali vowel signs, so nothing is clipped.
    merged["hhea"].ascent, merged["hhea"].descent = ascent, descent
    os2 = merged["OS/2"]
    os2.sTypoAscender, os2.sTypoDescender = ascent, descent
    os2.usWinAscent, os2.usWinDescent = ascent, -descent

    names = merged["name"]
    full = f"{family} {style}"
    postscript = f"{family}-{style}".replace(" ", "")
    for name_id, value in ((1, family), (2, style), (3, f"{postscript};merged"), (4, full),
                           (6, postscript), (16, family), (17, style)):
        names.removeNames(nameID=name_id)
        names.setName(value, name_id, 3, 1, 0x409)
    names.setName(
        "Noto Sans and Noto Sans Bengali, merged into one file for Tarimbo Shapes.",
        10, 3, 1, 0x409,
    )
    # Keep the source font's dates: the same input gives the same file.
    merged.recalcTimestamp = False
    merged.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
