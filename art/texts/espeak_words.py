"""Speech and word events from libespeak-ng, through ctypes.

The library hands out the audio it synthesises together with an event for
the start of every word it speaks: the event's text position says which word
(in characters from the start of the text, counting from 1) and its audio
position says when it starts (in milliseconds from the start of the audio).
Those two numbers are all the narration timings are made of.
"""

import ctypes
import ctypes.util
from dataclasses import dataclass

AUDIO_OUTPUT_SYNCHRONOUS = 2
INITIALIZE_DONT_EXIT = 0x8000
POS_CHARACTER = 1
CHARS_UTF8 = 1
ENDPAUSE = 0x1000
EVENT_LIST_TERMINATED = 0
EVENT_WORD = 1
PARAM = {"rate": 1, "volume": 2, "pitch": 3, "range": 4, "wordgap": 7}


class _Event(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("unique_identifier", ctypes.c_uint),
        ("text_position", ctypes.c_int),
        ("length", ctypes.c_int),
        ("audio_position", ctypes.c_int),
        ("sample", ctypes.c_int),
        ("user_data", ctypes.c_void_p),
        ("id", ctypes.c_void_p),
    ]


_Callback = ctypes.CFUNCTYPE(
    ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int, ctypes.POINTER(_Event)
)


@dataclass(frozen=True)
class WordEvent:
    text_position: int  # characters from the start of the text, from 1
    length: int  # characters
    ms: int  # start in the audio


@dataclass
class Speech:
    sample_rate: int
    samples: list  # 16-bit signed mono
    words: list  # WordEvent, in audio order


class Espeak:
    """One initialised library; synthesis is synchronous and single-threaded."""

    def __init__(self):
        name = ctypes.util.find_library("espeak-ng")
        if not name:
            raise RuntimeError("libespeak-ng not found (Debian: libespeak-ng1)")
        self._lib = ctypes.CDLL(name)
        self._lib.espeak_Initialize.restype = ctypes.c_int
        self._lib.espeak_SetVoiceByName.argtypes = [ctypes.c_char_p]
        self._lib.espeak_Synth.argtypes = [
            ctypes.c_void_p, ctypes.c_size_t, ctypes.c_uint, ctypes.c_int,
            ctypes.c_uint, ctypes.c_uint, ctypes.c_void_p, ctypes.c_void_p,
        ]
        self.sample_rate = self._lib.espeak_Initialize(
            AUDIO_OUTPUT_SYNCHRONOUS, 0, None, INITIALIZE_DONT_EXIT
        )
        if self.sample_rate <= 0:
            raise RuntimeError("espeak_Initialize failed")
        self._samples: list = []
        self._words: list = []
        # Kept on the instance: the library calls it until the end of the run.
        self._callback = _Callback(self._on_synth)
        self._lib.espeak_SetSynthCallback(self._callback)

    def _on_synth(self, wav, count, events):
        if wav and count > 0:
            self._samples.extend(wav[:count])
        index = 0
        while events[index].type != EVENT_LIST_TERMINATED:
            event = events[index]
            if event.type == EVENT_WORD:
                self._words.append(
                    WordEvent(event.text_position, event.length, event.audio_position)
                )
            index += 1
        return 0

    def speak(self, text: str, voice: str, **params) -> Speech:
        if self._lib.espeak_SetVoiceByName(voice.encode()) != 0:
            raise RuntimeError(f"espeak-ng has no voice {voice!r}")
        for key, value in params.items():
            self._lib.espeak_SetParameter(PARAM[key], int(value), 0)
        self._samples, self._words = [], []
        data = text.encode("utf-8") + b"\0"
        buffer = ctypes.create_string_buffer(data, len(data))
        status = self._lib.espeak_Synth(
            buffer, len(data), 0, POS_CHARACTER, 0, CHARS_UTF8 | ENDPAUSE, None, None
        )
        if status != 0:
            raise RuntimeError(f"espeak_Synth failed ({status})")
        self._lib.espeak_Synchronize()
        return Speech(self.sample_rate, self._samples, sorted(self._words, key=lambda w: w.ms))
