"""What espeak-ng is given to read: the line as written, with the few words
that its Bengali rules say wrongly replaced by a spelling it reads right
(pronunciation.tsv), and the nukta letters in their single-code-point form,
which espeak-ng needs (it garbles ড + ় but reads ড় right)."""

import os
import re

_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      "pronunciation.tsv")
_NUKTA = (("\u09a1\u09bc", "\u09dc"), ("\u09a2\u09bc", "\u09dd"),
          ("\u09af\u09bc", "\u09df"))
# A word is a run of Bengali letters and signs (hasanta and ZWNJ included).
_WORD = re.compile(r"[\u0980-\u09ff\u200c\u200d]+")


def _compose(text):
    for pair, single in _NUKTA:
        text = text.replace(pair, single)
    return text


def _load():
    table = {}
    with open(_TABLE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            shown, spoken = line.split("\t")
            table[_compose(shown)] = _compose(spoken)
    return table


_SPELLINGS = _load()


def spoken(text):
    """The text as espeak-ng should read it."""
    return _WORD.sub(lambda m: _SPELLINGS.get(m.group(0), m.group(0)),
                     _compose(text))
