"""The spelling espeak-ng reads for a shown word: one rule and one list
(pronunciation.tsv, beside this file) for the narration and every voice.

espeak-ng's Bengali rules read the nukta letters well only in their single
code point form (U+09DC, U+09DD, U+09DF), while Unicode normalisation keeps
them as letter + nukta. A word-final "য়" is the exception: as letter + nukta
it is read as a glide ("পায়" -> paj), as one code point it gains a vowel.
Words the rules still miss are respelt in pronunciation.tsv.
"""

import re
import unicodedata
from pathlib import Path

TABLE = Path(__file__).resolve().parent / "pronunciation.tsv"

NUKTA = "\u09bc"
SINGLE = {"\u09a1": "\u09dc", "\u09a2": "\u09dd", "\u09af": "\u09df"}
VOWEL_SIGNS = {chr(c) for c in range(0x09BE, 0x09CD)}
EDGE_PUNCTUATION = "।॥,;:?!“”‘’\"'()—–-…"


def load_table(path: Path) -> dict:
    table = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) != 2 or not parts[0].strip() or not parts[1].strip():
            raise ValueError(f"{path.name}:{number}: expected 'word<TAB>spelling'")
        # Keys compare with normalised page text; values are kept exactly as written.
        table[unicodedata.normalize("NFC", parts[0].strip())] = parts[1].strip()
    return table


def single_nukta_letters(word: str) -> str:
    out = []
    i = 0
    while i < len(word):
        letter = word[i]
        if letter in SINGLE and i + 1 < len(word) and word[i + 1] == NUKTA:
            following = word[i + 2] if i + 2 < len(word) else ""
            if letter != "\u09af" or following in VOWEL_SIGNS:
                out.append(SINGLE[letter])
                i += 2
                continue
        out.append(letter)
        i += 1
    return "".join(out)


def speller(table: dict):
    def spell(word: str) -> str:
        core = word.strip(EDGE_PUNCTUATION)
        if not core:
            return word
        begin = word.index(core)
        lead, trail = word[:begin], word[begin + len(core):]
        spoken = table.get(core)
        if spoken is None:
            spoken = single_nukta_letters(core)
        return lead + spoken + trail

    return spell


# A word of a spoken line: a run of Bengali letters and signs (hasanta and ZWNJ included).
_WORD = re.compile(r"[\u0980-\u09ff\u200c\u200d]+")
_SPELL = []


def spoken(text: str) -> str:
    """A whole line (a character's words) as espeak-ng should read it."""
    if not _SPELL:
        _SPELL.append(speller(load_table(TABLE)))
    text = unicodedata.normalize("NFC", text)
    return _WORD.sub(lambda m: _SPELL[0](m.group(0)), text)
