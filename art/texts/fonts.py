"""The app's fonts: found among the installed fonts, copied or merged, and
checked with HarfBuzz so that no text of the app falls back to empty boxes.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def installed_font(family: str, style: str) -> Path:
    """The file fontconfig has for exactly this family and style."""
    result = subprocess.run(
        ["fc-match", "-f", "%{file}\n%{family}\n%{style}", f"{family}:style={style}"],
        capture_output=True, text=True, check=True,
    )
    file, families, styles = (result.stdout.split("\n") + ["", ""])[:3]
    if family not in families.split(",") or style not in styles.split(","):
        raise RuntimeError(f"font {family} {style} is not installed (got {families} {styles})")
    return Path(file)


def debian_copyright(font_file: Path) -> str:
    """The copyright file of the Debian package that ships `font_file`."""
    owner = subprocess.run(["dpkg", "-S", str(font_file)], capture_output=True, text=True, check=True)
    package = owner.stdout.split(":")[0].strip()
    listing = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=True)
    for line in listing.stdout.splitlines():
        if line.endswith(f"/doc/{package}/copyright"):
            return Path(line).read_text(encoding="utf-8")
    raise RuntimeError(f"{package} ships no copyright file")


def licence_text(copyright_file: str, licence: str) -> str:
    """The full text of one licence from a machine-readable Debian copyright
    file: a 'License: NAME' paragraph whose continuation lines are indented
    and whose empty lines are written as ' .'."""
    lines = copyright_file.splitlines()
    for index, line in enumerate(lines):
        if line.strip() != f"License: {licence}":
            continue
        body = []
        for follow in lines[index + 1:]:
            if not follow.startswith(" "):
                break
            body.append("" if follow.strip() == "." else follow[1:])
        if body:
            return "\n".join(body).strip() + "\n"
    raise RuntimeError(f"no text for licence {licence}")


def python_with_fonttools() -> str:
    """An interpreter that can import fontTools: this one, or the first
    python3 on PATH that can (Debian's python3-fonttools installs for the
    system interpreter)."""
    candidates = [sys.executable]
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        candidate = Path(folder) / "python3"
        if candidate.is_file() and os.access(candidate, os.X_OK):
            candidates.append(str(candidate))
    for candidate in candidates:
        probe = subprocess.run([candidate, "-c", "import fontTools"], capture_output=True)
        if probe.returncode == 0:
            return candidate
    raise RuntimeError("fontTools is needed to merge the system fonts (Debian: python3-fonttools)")


def merge(out: Path, family: str, style: str, latin: Path, bengali: Path) -> None:
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    subprocess.run(
        [python_with_fonttools(), str(HERE / "fontmerge.py"), str(out), family, style,
         str(latin), str(bengali)],
        check=True, env=env,
    )


def copy(source: Path, out: Path) -> None:
    shutil.copyfile(source, out)


def missing_glyphs(font: Path, text: str) -> bool:
    """True when HarfBuzz shapes some character of `text` to glyph 0."""
    one_line = " ".join(text.split())
    result = subprocess.run(
        ["hb-shape", "--no-glyph-names", "--no-positions", "--no-clusters",
         str(font), f"--text={one_line}"],
        capture_output=True, text=True, check=True,
    )
    glyphs = result.stdout.strip().strip("[]").split("|")
    return "0" in glyphs
