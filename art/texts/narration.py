"""From a page text to its narration file and its word timings.

The app highlights word k of a page for timing[k] seconds, starting with word
1 when the narration starts. So the timings are the gaps between the moments
at which the narrator starts each word, measured in the very audio that is
shipped: the leading silence is cut so that word 1 starts the file, and the
last word lasts until the end of the file.
"""

import array
import math
import subprocess
import sys
import tempfile
import wave
import zlib
from dataclasses import dataclass, field
from pathlib import Path

from espeak_words import Speech


@dataclass
class SpokenText:
    text: str  # what espeak reads
    spans: list  # per shown word: (begin, end) character range in text


@dataclass
class WordStarts:
    ms: list  # per shown word, on the timeline of the untrimmed audio
    events: int  # word events espeak reported for some text
    empty: int = 0  # events of no text at all (espeak sends one at some sentence ends)
    split: list = field(default_factory=list)  # shown words espeak spoke as several
    merged: list = field(default_factory=list)  # shown words without an event of their own


def spoken_text(shown_words: list, spell) -> SpokenText:
    """Joins the spoken form of each shown word with single blanks.

    `spell` maps a shown word to the spelling espeak should read; it must
    stay one blank-free run so that every shown word keeps its own span.
    """
    parts, spans, position = [], [], 0
    for word in shown_words:
        spoken = spell(word)
        if not spoken or any(c.isspace() for c in spoken):
            raise ValueError(f"spoken form of {word!r} must be one word, got {spoken!r}")
        spans.append((position, position + len(spoken)))
        parts.append(spoken)
        position += len(spoken) + 1
    return SpokenText(" ".join(parts), spans)


def word_starts(speech: Speech, spoken: SpokenText) -> WordStarts:
    """Start of every shown word, from espeak's word events.

    An event belongs to the shown word whose span holds its text position.
    A word spoken as several (punctuation, digits) keeps its first event; a
    word that got none (merged into its neighbour) is placed between its
    neighbours in proportion to the length of the words.
    """
    count = len(spoken.spans)
    found: list = [None] * count
    hits = [0] * count
    real = [event for event in speech.words if event.length > 0]
    for event in real:
        index = event.text_position - 1
        for k, (begin, end) in enumerate(spoken.spans):
            if begin <= index < end:
                hits[k] += 1
                if found[k] is None or event.ms < found[k]:
                    found[k] = event.ms
                break
    result = WordStarts(
        ms=[0] * count,
        events=len(real),
        empty=len(speech.words) - len(real),
        split=[k for k in range(count) if hits[k] > 1],
        merged=[k for k in range(count) if hits[k] == 0],
    )
    if found[0] is None:
        found[0] = 0
    # Events come in text order; keep the starts rising even if one is off.
    last = found[0]
    for k in range(1, count):
        if found[k] is None:
            continue
        if found[k] <= last:
            found[k] = None
            result.merged.append(k)
        else:
            last = found[k]
    end_ms = len(speech.samples) * 1000 // speech.sample_rate
    k = 0
    while k < count:
        if found[k] is not None:
            result.ms[k] = found[k]
            k += 1
            continue
        gap_end = k
        while gap_end < count and found[gap_end] is None:
            gap_end += 1
        # Words k-1 .. gap_end-1 share the time from start of k-1 to the next known start.
        left = k - 1
        right_ms = found[gap_end] if gap_end < count else end_ms
        lengths = [spoken.spans[j][1] - spoken.spans[j][0] for j in range(left, gap_end)]
        span_ms = right_ms - result.ms[left]
        acc = 0
        for j in range(left + 1, gap_end):
            acc += lengths[j - 1 - left]
            result.ms[j] = result.ms[left] + span_ms * acc // sum(lengths)
        k = gap_end
    result.merged = sorted(set(result.merged))
    return result


def trim_bounds(samples: list, rate: int, threshold: int, lead_ms: int, tail_ms: int):
    """First and one-past-last sample to keep: sound plus a short margin."""
    loud = [i for i, s in enumerate(samples) if abs(s) > threshold]
    if not loud:
        raise ValueError("the narration is silent")
    begin = max(0, loud[0] - lead_ms * rate // 1000)
    end = min(len(samples), loud[-1] + 1 + tail_ms * rate // 1000)
    return begin, end


def normalise(samples: list, peak_dbfs: float) -> list:
    peak = max(abs(s) for s in samples)
    gain = (32767 * 10 ** (peak_dbfs / 20)) / peak
    return [max(-32768, min(32767, round(s * gain))) for s in samples]


def durations(starts_ms: list, total_ms: int) -> list:
    """Word k lasts until word k+1 starts; the last word until the end."""
    ends = starts_ms[1:] + [total_ms]
    return [end - start for start, end in zip(starts_ms, ends)]


def fit_range(values: list, low: int, high: int) -> list:
    """Moves time between neighbouring words until every value lies in
    low..high, keeping the sum; nearest neighbours give first, so the
    highlight moves as little as possible."""
    values = list(values)
    total, count = sum(values), len(values)
    if total < low * count or total > high * count:
        raise ValueError(f"{total} ms cannot be shared by {count} words within {low}..{high} ms")
    for k in range(count):
        for j in sorted(range(count), key=lambda j: (abs(j - k), -j)):
            if values[k] < low:
                moved = min(low - values[k], max(0, values[j] - low))
            elif values[k] > high:
                moved = -min(values[k] - high, max(0, high - values[j]))
            else:
                break
            values[k] += moved
            values[j] -= moved
    assert sum(values) == total and all(low <= v <= high for v in values)
    return values


@dataclass
class Narration:
    timings_ms: list
    length_ms: float  # exact length of the written audio
    starts: WordStarts
    clamped: bool


def make(speech: Speech, spoken: SpokenText, settings: dict) -> tuple:
    """The trimmed, evened-out samples and the timings measured in them."""
    rate = speech.sample_rate
    starts = word_starts(speech, spoken)
    begin, end = trim_bounds(
        speech.samples, rate, settings["silence_threshold"], settings["lead_ms"], settings["tail_ms"]
    )
    begin_ms = begin * 1000 / rate
    shifted = [0] + [max(0, round(ms - begin_ms)) for ms in starts.ms[1:]]
    samples = normalise(speech.samples[begin:end], settings["peak_dbfs"])
    length_ms = len(samples) * 1000 / rate
    # Rounded down, so the highlighting never outlasts the audio.
    raw = durations(shifted, math.floor(length_ms))
    fitted = fit_range(raw, settings["min_word_ms"], settings["max_word_ms"])
    return samples, Narration(fitted, length_ms, starts, fitted != raw)


def write_ogg(samples: list, rate: int, path: Path, quality: float) -> None:
    """Mono Ogg Vorbis. A stream serial taken from the file name keeps the
    output byte-for-byte the same from one build to the next."""
    serial = zlib.crc32(path.name.encode()) & 0x7FFFFFFF
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = Path(tmp) / "narration.wav"
        with wave.open(str(wav_path), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            frames = array.array("h", samples)
            if sys.byteorder == "big":
                frames.byteswap()
            out.writeframes(frames.tobytes())
        path.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(
            ["oggenc", "--quiet", "-q", str(quality), "--serial", str(serial),
             "-o", str(path), str(wav_path)],
            check=True,
        )
