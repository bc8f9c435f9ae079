"""Tests of the texts build: python3 -m unittest discover -s art/texts"""

import json
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(1, str(HERE.parent))

import narration  # noqa: E402
from build import ASSETS, PAGE_FIELDS, ogg_seconds, read_story  # noqa: E402
from espeak_words import Speech, WordEvent  # noqa: E402
from pronounce import speller  # noqa: E402
from textsource import read_sections  # noqa: E402

RATE = 1000  # one sample per millisecond keeps the numbers readable


def speech(events, length_ms=3000):
    return Speech(RATE, [0] * length_ms, [WordEvent(*event) for event in events])


class FitRange(unittest.TestCase):
    def test_moves_time_between_neighbours_and_keeps_the_sum(self):
        cases = [
            ([500, 500, 500], [500, 500, 500]),  # already fine: untouched
            ([100, 500, 500], [200, 400, 500]),  # short word borrows from the next
            ([500, 500, 150], [500, 450, 200]),  # the last word borrows from before
            ([2600, 300, 300], [2000, 900, 300]),  # a long pause is passed on
            ([150, 150, 900], [200, 200, 800]),  # two short words in a row
        ]
        for values, expected in cases:
            with self.subTest(values=values):
                self.assertEqual(narration.fit_range(values, 200, 2000), expected)

    def test_impossible_sums_are_refused(self):
        for values in ([100, 150], [2500, 2500]):
            with self.subTest(values=values), self.assertRaises(ValueError):
                narration.fit_range(values, 200, 2000)


class WordStarts(unittest.TestCase):
    # Shown words "ab cd ef", spans (0,2) (3,5) (6,8); text positions count from 1.
    SPOKEN = narration.SpokenText("ab cd ef", [(0, 2), (3, 5), (6, 8)])

    def test_one_event_per_word(self):
        starts = narration.word_starts(speech([(1, 2, 0), (4, 2, 400), (7, 2, 900)]), self.SPOKEN)
        self.assertEqual(starts.ms, [0, 400, 900])
        self.assertEqual((starts.split, starts.merged, starts.empty), ([], [], 0))

    def test_empty_events_are_no_words(self):
        events = [(1, 2, 0), (0, 0, 350), (4, 2, 400), (3, 0, 800), (7, 2, 900)]
        starts = narration.word_starts(speech(events), self.SPOKEN)
        self.assertEqual(starts.ms, [0, 400, 900])
        self.assertEqual((starts.events, starts.empty), (3, 2))

    def test_word_spoken_as_two_keeps_its_first_start(self):
        events = [(1, 2, 0), (4, 1, 400), (5, 1, 600), (7, 2, 900)]
        starts = narration.word_starts(speech(events), self.SPOKEN)
        self.assertEqual(starts.ms, [0, 400, 900])
        self.assertEqual(starts.split, [1])

    def test_word_without_event_shares_its_neighbours_time(self):
        starts = narration.word_starts(speech([(1, 2, 0), (7, 2, 1000)]), self.SPOKEN)
        self.assertEqual(starts.ms, [0, 500, 1000])
        self.assertEqual(starts.merged, [1])

    def test_last_word_without_event_ends_at_the_audio_end(self):
        starts = narration.word_starts(speech([(1, 2, 0), (4, 2, 1000)], 3000), self.SPOKEN)
        self.assertEqual(starts.ms, [0, 1000, 2000])

    def test_start_out_of_order_is_not_trusted(self):
        starts = narration.word_starts(speech([(1, 2, 0), (4, 2, 1000), (7, 2, 900)]), self.SPOKEN)
        self.assertEqual(starts.ms, [0, 1000, 2000])
        self.assertEqual(starts.merged, [2])


class Make(unittest.TestCase):
    SETTINGS = {"silence_threshold": 10, "lead_ms": 0, "tail_ms": 0, "peak_dbfs": -3.0,
                "min_word_ms": 200, "max_word_ms": 2000}

    def test_leading_silence_is_cut_and_the_last_word_runs_to_the_end(self):
        samples = [0] * 3000
        for i in list(range(100, 400)) + list(range(600, 1500)):
            samples[i] = 1000
        spoken = narration.SpokenText("ab cd", [(0, 2), (3, 5)])
        voice = Speech(RATE, samples, [WordEvent(1, 2, 90), WordEvent(4, 2, 600)])
        out, result = narration.make(voice, spoken, self.SETTINGS)
        self.assertEqual(len(out), 1400)  # from the first to the last sound
        self.assertEqual(result.timings_ms, [500, 900])
        self.assertEqual(sum(result.timings_ms), result.length_ms)
        self.assertEqual(max(out), round(32767 * 10 ** (-3 / 20)))


class Spelling(unittest.TestCase):
    def test_spoken_forms(self):
        spell = speller({"খাব": "খাবো"})
        cases = [
            ("খাব।”", "খাবো।”"),  # respelt, punctuation kept on both sides
            ("“খাব", "“খাবো"),
            ("ঝু\u09a1\u09bcি", "ঝু\u09dcি"),  # ড + nukta becomes the single letter
            ("নি\u09af\u09bcে", "নি\u09dfে"),  # য + nukta before a vowel sign too
            ("পা\u09af\u09bc।", "পা\u09af\u09bc।"),  # but a final য় stays a glide
            ("।", "।"),
        ]
        for shown, spoken in cases:
            with self.subTest(shown=shown):
                self.assertEqual(spell(shown), spoken)

    def test_a_spelling_may_not_split_a_word(self):
        with self.assertRaises(ValueError):
            narration.spoken_text(["এক", "দুই"], lambda word: "এ ক" if word == "এক" else word)


class Sections(unittest.TestCase):
    def read(self, text, paragraph_break="\n\n"):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "source.txt"
            path.write_text(text, encoding="utf-8")
            return read_sections(path, paragraph_break)

    def test_lines_join_with_single_blanks_and_blank_lines_break(self):
        sections = self.read("# note\n[a]\none  two\nthree\n\nfour\n[b]\nfive\n", "\n")
        self.assertEqual(sections, {"a": "one two three\nfour", "b": "five"})

    def test_malformed_sources_are_refused(self):
        for text in ("stray\n[a]\nx\n", "[a]\nx\n[a]\ny\n"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                self.read(text)


class BuiltAssets(unittest.TestCase):
    """The committed assets must match the sources: catches a story edit
    that was not followed by a build."""

    def test_content_matches_story_and_narrations(self):
        content = json.loads((ASSETS / "data" / "content.json").read_text(encoding="utf-8"))
        for number, (prefix, text) in enumerate(zip(PAGE_FIELDS, read_story()), 1):
            with self.subTest(page=number):
                timings = content[f"{prefix}PageTime"]
                self.assertEqual(content[f"{prefix}PageText"], text)
                self.assertEqual(len(timings), len(text.split()))
                self.assertTrue(all(0.2 <= t <= 2 for t in timings))
                seconds = ogg_seconds(ASSETS / "media" / f"page{number}voice.ogg")
                self.assertLessEqual(sum(timings), seconds + 0.0005)
                self.assertLessEqual(seconds, sum(timings) + 1.5)


if __name__ == "__main__":
    unittest.main()
