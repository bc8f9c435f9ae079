#!/usr/bin/env python3
"""Builds the app's texts, the page narrations with their word timings, and
the fonts.

    python3 art/texts/build.py          # from the repository root, or anywhere
    python3 art/texts/build.py --ipa    # also print how espeak-ng says each page

Sources (this folder): story.txt, narrator.json, about.txt,
privacy.txt, instructions_en.txt, instructions_bn.txt, settings.json.
Writes, under assets/: data/content.json (the content fields of the shared
state, loaded as they stand), data/settings.json, media/page1voice.ogg ...
page6voice.ogg, fonts/ with fonts.json and the licence; and
art/manifest/texts.json. Stops with an error when a check fails.
"""

import argparse
import json
import math
import re
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(1, str(HERE.parent))  # pronounce.py, shared with the voices

import fonts  # noqa: E402
import narration  # noqa: E402
from espeak_words import Espeak  # noqa: E402
from pronounce import TABLE, load_table, speller  # noqa: E402
from textsource import read_sections, words  # noqa: E402

ROOT = HERE.parents[1]
ASSETS = ROOT / "assets"
MANIFEST = ROOT / "art" / "manifest" / "texts.json"

PAGE_FIELDS = ["first", "second", "third", "fourth", "fifth", "sixth"]
WORDS_PER_PAGE = (20, 45)
INSTRUCTION_NUMBERS = [n for n in range(1, 25) if n != 15]
ABOUT_FIELDS = ["infoText", "infoText2", "creditsText", "copyText"]
PRIVACY_FIELDS = ["pr1", "pr2"]
# The panel's tab labels are drawn in the bold system font.
TAB_LABELS = ["About", "ব্যবহার নির্দেশিকা", "Instructions", "Privacy"]
SETTINGS_KEYS = ["contactEmail", "partnerUrl", "analyticsTrackingId", "analyticsUrl", "analyticsEnabled", "ownVoiceHighlight", "packageId"]

BENGALI_FONT = "fonts/NotoSansBengali-Regular.ttf"
SYSTEM_BOLD = "fonts/TarimboSans-Bold.ttf"
SYSTEM_REGULAR = "fonts/TarimboSans-Regular.ttf"
LICENCE = "fonts/OFL-1.1.txt"
# Asset file, (family, style) of the merged font or None for a plain copy, sources.
FONT_FILES = [
    (BENGALI_FONT, None, [("Noto Sans Bengali", "Regular")]),
    (SYSTEM_BOLD, ("Tarimbo Sans", "Bold"), [("Noto Sans", "Bold"), ("Noto Sans Bengali", "Bold")]),
    (SYSTEM_REGULAR, ("Tarimbo Sans", "Regular"),
     [("Noto Sans", "Regular"), ("Noto Sans Bengali", "Regular")]),
]
FONT_NAMES = {
    "SolaimanLipiNormal": BENGALI_FONT,
    "native.systemFontBold": SYSTEM_BOLD,
    "native.systemFont": SYSTEM_REGULAR,
}


class BuildError(Exception):
    pass


def require(condition: bool, message: str) -> None:
    if not condition:
        raise BuildError(message)


# --- texts -----------------------------------------------------------------

def read_story() -> list:
    pages = read_sections(HERE / "story.txt")
    require(list(pages) == [f"page{n}" for n in range(1, 7)], "story.txt needs [page1] .. [page6]")
    texts = list(pages.values())
    for number, text in enumerate(texts, 1):
        count = len(words(text))
        require(WORDS_PER_PAGE[0] <= count <= WORDS_PER_PAGE[1],
                f"page {number} has {count} words, not {WORDS_PER_PAGE[0]}..{WORDS_PER_PAGE[1]}")
        require(text == " ".join(words(text)), f"page {number}: words must be joined by single blanks")
        require("." not in text and "!" not in text, f"page {number}: sentences end with '।' or '?'")
        require(text.rstrip("”’").endswith(("।", "?")), f"page {number} must end a sentence")
    return texts


def read_numbered(path: Path) -> dict:
    sections = read_sections(path)
    expected = [str(n) for n in INSTRUCTION_NUMBERS]
    require(list(sections) == expected, f"{path.name} needs paragraphs {', '.join(expected)} in order")
    require(all(sections.values()), f"{path.name} has an empty paragraph")
    return {int(key): text for key, text in sections.items()}


def read_fields(path: Path, fields: list, paragraph_break: str) -> dict:
    sections = read_sections(path, paragraph_break)
    require(list(sections) == fields, f"{path.name} needs sections {fields}")
    require(all(sections.values()), f"{path.name} has an empty section")
    return sections


def read_settings() -> dict:
    settings = json.loads((HERE / "settings.json").read_text(encoding="utf-8"))
    require(list(settings) == SETTINGS_KEYS, f"settings.json needs exactly {SETTINGS_KEYS}")
    require(re.fullmatch(r"[^@\s:/]+@[^@\s:/]+\.[a-z]+", settings["contactEmail"]) is not None,
            "contactEmail must be a plain mail address")
    require(re.fullmatch(r"https://[^\s]+", settings["partnerUrl"]) is not None,
            "partnerUrl must be an https address")
    require(settings["analyticsUrl"] == "" or settings["analyticsUrl"].startswith("https://"),
            "analyticsUrl is empty or an https address")
    require(isinstance(settings["analyticsEnabled"], bool), "analyticsEnabled must be true or false")
    require(isinstance(settings["ownVoiceHighlight"], bool), "ownVoiceHighlight must be true or false")
    require(re.fullmatch(r"[a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*)+", settings["packageId"]) is not None,
            "packageId must be a reverse-domain identifier")
    return settings


# --- narration -------------------------------------------------------------

def narrate(texts: list, show_ipa: bool) -> list:
    """Writes page1voice.ogg .. page6voice.ogg; returns per page the timings
    in milliseconds and a line for the build log."""
    voice = json.loads((HERE / "narrator.json").read_text(encoding="utf-8"))
    spell = speller(load_table(TABLE))
    espeak = Espeak()
    results = []
    for number, text in enumerate(texts, 1):
        shown = words(text)
        spoken = narration.spoken_text(shown, spell)
        if show_ipa:
            ipa = subprocess.run(["espeak-ng", "-v", voice["voice"], "-q", "--ipa", spoken.text],
                                 capture_output=True, text=True, check=True).stdout
            print(f"page {number}:\n{ipa}")
        speech = espeak.speak(spoken.text, voice["voice"], rate=voice["rate"], pitch=voice["pitch"],
                              range=voice["range"], wordgap=voice["wordgap"])
        samples, result = narration.make(speech, spoken, voice)
        narration.write_ogg(samples, speech.sample_rate,
                            ASSETS / "media" / f"page{number}voice.ogg", voice["ogg_quality"])
        total = sum(result.timings_ms)
        require(len(result.timings_ms) == len(shown), f"page {number}: one timing per word")
        require(total <= result.length_ms <= total + voice["max_tail_ms"],
                f"page {number}: narration {result.length_ms:.0f} ms against timings {total} ms")
        require(result.starts.events == len(shown) or result.starts.split or result.starts.merged,
                f"page {number}: word events and words disagree")
        notes = []
        if result.starts.events != len(shown):
            notes.append(f"espeak reported {result.starts.events} word events")
        if result.starts.empty:
            notes.append(f"{result.starts.empty} empty word events ignored")
        if result.starts.split:
            notes.append(f"spoken as several: {[shown[k] for k in result.starts.split]}")
        if result.starts.merged:
            notes.append(f"placed between neighbours: {[shown[k] for k in result.starts.merged]}")
        if result.clamped:
            notes.append("durations moved into range")
        results.append((result.timings_ms,
                        f"page {number}: {len(shown)} words, timings {total / 1000:.3f} s, "
                        f"audio {result.length_ms / 1000:.3f} s"
                        + (f" ({'; '.join(notes)})" if notes else "")))
    return results


def ogg_seconds(path: Path) -> float:
    """Length from the last page's granule position and the stream's rate."""
    data = path.read_bytes()
    require(data.startswith(b"OggS") and b"\x01vorbis" in data[:64], f"{path} is not Ogg Vorbis")
    header = data.index(b"\x01vorbis")
    channels = data[header + 11]
    rate = int.from_bytes(data[header + 12:header + 16], "little")
    require(channels == 1, f"{path} must be mono")
    last = data.rindex(b"OggS")
    granule = int.from_bytes(data[last + 6:last + 14], "little")
    return granule / rate


# --- fonts -----------------------------------------------------------------

def build_fonts() -> None:
    folder = ASSETS / "fonts"
    folder.mkdir(parents=True, exist_ok=True)
    copyright_text = None
    for asset, merged_name, sources in FONT_FILES:
        files = [fonts.installed_font(family, style) for family, style in sources]
        out = ASSETS / asset
        if merged_name:
            fonts.merge(out, *merged_name, *files)
        else:
            fonts.copy(files[0], out)
        copyright_text = copyright_text or fonts.debian_copyright(files[0])
    (ASSETS / LICENCE).write_text(licence_file(copyright_text), encoding="utf-8")
    (folder / "fonts.json").write_text(json.dumps(FONT_NAMES, indent=2) + "\n", encoding="utf-8")


def licence_file(copyright_text: str) -> str:
    holders = re.search(r"^Files: \*\nCopyright:\n((?: .*\n)+)", copyright_text, re.MULTILINE)
    require(holders is not None, "no copyright holders for the Noto fonts")
    lines = [
        "Fonts of Tarimbo Shapes",
        "",
        f"{BENGALI_FONT.split('/')[1]}: Noto Sans Bengali Regular, unchanged.",
        f"{SYSTEM_BOLD.split('/')[1]}, {SYSTEM_REGULAR.split('/')[1]}: Noto Sans Bold and Regular,",
        "each merged with Noto Sans Bengali of the same weight into one file and",
        "renamed \"Tarimbo Sans\" (a Modified Version in the sense of the licence).",
        "",
        "Noto Sans, Noto Sans Bengali:",
        *("Copyright " + line.strip() for line in holders.group(1).splitlines()),
        "",
        "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "",
    ]
    return "\n".join(lines) + fonts.licence_text(copyright_text, "OFL-1.1")


def check_shaping(texts: list, content: dict) -> None:
    bengali = ASSETS / BENGALI_FONT
    for number, text in enumerate(texts, 1):
        bad = [word for word in words(text) if fonts.missing_glyphs(bengali, word)]
        require(not bad, f"page {number}: {bengali.name} cannot show {bad}")
    for n in INSTRUCTION_NUMBERS:
        require(not fonts.missing_glyphs(bengali, content[f"insBN{n}"]),
                f"insBN{n}: {bengali.name} cannot show it")
    latin = ABOUT_FIELDS + PRIVACY_FIELDS + [f"insEN{n}" for n in INSTRUCTION_NUMBERS]
    for asset in (SYSTEM_BOLD, SYSTEM_REGULAR):
        font = ASSETS / asset
        for field in latin:
            require(not fonts.missing_glyphs(font, content[field]), f"{field}: {font.name} cannot show it")
        for label in TAB_LABELS:
            require(not fonts.missing_glyphs(font, label), f"tab {label!r}: {font.name} cannot show it")


# --- output ----------------------------------------------------------------

def write_json(path: Path, value) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(value, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ipa", action="store_true", help="print espeak-ng's phonemes of each page")
    args = parser.parse_args()

    texts = read_story()
    about = read_fields(HERE / "about.txt", ABOUT_FIELDS, "\n")
    privacy = read_fields(HERE / "privacy.txt", PRIVACY_FIELDS, "\n\n")
    english = read_numbered(HERE / "instructions_en.txt")
    bengali = read_numbered(HERE / "instructions_bn.txt")
    settings = read_settings()

    narrations = narrate(texts, args.ipa)

    content = {}
    for prefix, text, (timings, _) in zip(PAGE_FIELDS, texts, narrations):
        content[f"{prefix}PageText"] = text
        content[f"{prefix}PageTime"] = [round(ms / 1000, 3) for ms in timings]
    content.update(about)
    content.update({f"insEN{n}": english[n] for n in INSTRUCTION_NUMBERS})
    content.update({f"insBN{n}": bengali[n] for n in INSTRUCTION_NUMBERS})
    content.update(privacy)

    write_json(ASSETS / "data" / "content.json", content)
    write_json(ASSETS / "data" / "settings.json", settings)
    build_fonts()
    check_shaping(texts, content)

    manifest = [{"path": "data/content.json"}, {"path": "data/settings.json"}]
    for number, (timings, line) in enumerate(narrations, 1):
        path = f"media/page{number}voice.ogg"
        seconds = ogg_seconds(ASSETS / path)
        require(sum(timings) / 1000 <= seconds + 0.0005, f"{path}: shorter than its timings")
        # The reading times itself against the narration: it must last the whole reading.
        manifest.append({"path": path, "min_seconds": math.floor(sum(timings) / 100) / 10})
        print(line)
    manifest += [{"path": asset} for asset, _, _ in FONT_FILES]
    manifest += [{"path": LICENCE}, {"path": "fonts/fonts.json"}]
    write_json(MANIFEST, manifest)
    print(f"wrote {len(content)} content fields, {len(manifest)} manifest entries")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (BuildError, RuntimeError, ValueError, subprocess.CalledProcessError) as error:
        sys.exit(f"art/texts/build.py: {error}")
