"""Reads the plain-text sources of the app's texts.

A source file is a list of sections. A line "[name]" starts a section; the
lines after it, up to the next section, are its text. Lines starting with
"#" are comments. Within a section, lines are joined with single blanks and a
blank line starts a new paragraph ("\n\n" in the result, or "\n" where the
caller asks for line breaks). Writers can then wrap lines freely without
changing a word.
"""

import re
import unicodedata
from pathlib import Path

SECTION = re.compile(r"^\[([^\]]+)\]\s*$")


def read_sections(path: Path, paragraph_break: str = "\n\n") -> dict:
    sections: dict = {}
    name = None
    lines: list = []

    def close():
        if name is None:
            return
        paragraphs, current = [], []
        for line in lines + [""]:
            if line:
                current.append(line)
            elif current:
                paragraphs.append(" ".join(current))
                current = []
        sections[name] = paragraph_break.join(paragraphs)

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if raw.lstrip().startswith("#"):
            continue
        match = SECTION.match(raw.strip())
        if match:
            close()
            name = match.group(1).strip()
            if name in sections:
                raise ValueError(f"{path.name}:{number}: section [{name}] given twice")
            lines = []
            continue
        if name is None:
            if raw.strip():
                raise ValueError(f"{path.name}:{number}: text before the first section")
            continue
        lines.append(" ".join(raw.split()))
    close()
    # One spelling of every letter, so that equal words compare equal.
    return {key: unicodedata.normalize("NFC", text) for key, text in sections.items()}


def words(text: str) -> list:
    """The words as the app splits them: maximal runs of non-white-space."""
    return text.split()
