"""Speech through espeak-ng's library, so that pitch range and word gap can be
set per character (the command line offers neither range nor a clean way to
reset every parameter between lines).

One call, `speak(text, voice)`, returns the samples (16-bit, mono) at the
library's own rate, 22050 Hz, which is also the rate of every voice asset.

The library carries state from one utterance to the next (its noise and
wave generators), so the same line comes out slightly different depending on
what was spoken before it. Each line is therefore spoken by a fresh process
running this file, which makes every line depend on its own text and voice
only.
"""

import array
import ctypes
import ctypes.util
import json
import subprocess
import sys

_AUDIO_OUTPUT_SYNCHRONOUS = 2
_INITIALIZE_DONT_EXIT = 0x8000
_CHARS_UTF8 = 1
_SSML = 0x10
_PHONEMES = 0x100  # text within [[ ]] is espeak phoneme code
_RATE, _VOLUME, _PITCH, _RANGE, _WORDGAP = 1, 2, 3, 4, 7

RATE_HZ = 22050

_CALLBACK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short),
                             ctypes.c_int, ctypes.c_void_p)


class _Engine:
    def __init__(self):
        name = ctypes.util.find_library("espeak-ng") or "libespeak-ng.so.1"
        self.lib = ctypes.CDLL(name)
        self.lib.espeak_Initialize.restype = ctypes.c_int
        rate = self.lib.espeak_Initialize(_AUDIO_OUTPUT_SYNCHRONOUS, 0, None,
                                          _INITIALIZE_DONT_EXIT)
        if rate != RATE_HZ:
            raise RuntimeError(f"espeak-ng runs at {rate} Hz, expected {RATE_HZ}")
        self.samples = []
        # Keep a reference: the library calls it until the engine is gone.
        self.callback = _CALLBACK(self._collect)
        self.lib.espeak_SetSynthCallback(self.callback)
        self.lib.espeak_SetVoiceByName.argtypes = [ctypes.c_char_p]
        self.lib.espeak_Synth.argtypes = [
            ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint, ctypes.c_int,
            ctypes.c_uint, ctypes.c_uint, ctypes.c_void_p, ctypes.c_void_p]

    def _collect(self, wav, count, _events):
        if wav and count > 0:
            self.samples.extend(wav[:count])
        return 0

    def speak(self, text, voice):
        if self.lib.espeak_SetVoiceByName(voice["espeak"].encode()) != 0:
            raise RuntimeError(f"espeak-ng has no voice {voice['espeak']!r}")
        for param, key in ((_RATE, "rate"), (_PITCH, "pitch"),
                           (_RANGE, "range"), (_WORDGAP, "wordgap")):
            self.lib.espeak_SetParameter(param, int(voice.get(key, 0)), 0)
        self.lib.espeak_SetParameter(_VOLUME, 100, 0)
        data = text.encode("utf-8") + b"\0"
        self.samples = []
        flags = _CHARS_UTF8 | (_SSML if text.lstrip().startswith("<") else 0)
        if "[[" in text:
            flags |= _PHONEMES
        err = self.lib.espeak_Synth(data, len(data), 0, 1, 0, flags, None, None)
        if err != 0:
            raise RuntimeError(f"espeak-ng failed ({err}) on {text!r}")
        self.lib.espeak_Synchronize()
        return self.samples


def speak(text, voice):
    """Samples of `text` spoken with `voice` (a dict with espeak, rate, pitch,
    range and wordgap), synthesised in a process of its own."""
    job = json.dumps({"text": text, "voice": voice}).encode()
    out = subprocess.run([sys.executable, __file__], input=job,
                         capture_output=True, check=True).stdout
    samples = array.array("h")
    samples.frombytes(out)
    if sys.byteorder != "little":
        samples.byteswap()
    return list(samples)


if __name__ == "__main__":
    request = json.loads(sys.stdin.buffer.read())
    result = array.array("h", _Engine().speak(request["text"], request["voice"]))
    if sys.byteorder != "little":
        result.byteswap()
    sys.stdout.buffer.write(result.tobytes())
