"""Small sample-level tools shared by the sound build: reading and writing
WAV, running sox, mixing parts at given times, trimming silence, evening out
loudness and encoding Ogg Vorbis.

A sound is a plain list of floats in [-1, 1], mono, at RATE Hz. The sounds of
this app are short (a few seconds), so plain Python is fast enough and keeps
the build free of extra packages.
"""

import array
import math
import os
import subprocess
import sys
import tempfile
import wave

RATE = 22050

# Samples quieter than this count as silence when trimming the ends.
SILENCE_DB = -50.0
# Loudness is measured over windows of this length.
WINDOW_S = 0.05


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def gain_to_db(gain):
    return 20.0 * math.log10(max(gain, 1e-12))


def seconds(sound, rate=RATE):
    return len(sound) / rate


# ------------------------------------------------------------------ files

def read_wav(path):
    """Mono float samples of a 16-bit PCM WAV file at RATE."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getframerate() != RATE:
            raise ValueError(f"{path}: expected 16-bit at {RATE} Hz")
        channels = w.getnchannels()
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    if channels > 1:
        data = [sum(data[i:i + channels]) / channels
                for i in range(0, len(data), channels)]
    return [x / 32768.0 for x in data]


def write_wav(path, sound):
    data = array.array("h", (_to_int16(x) for x in sound))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def _to_int16(x):
    v = int(round(x * 32767.0))
    return -32768 if v < -32768 else 32767 if v > 32767 else v


def from_int16(samples):
    return [x / 32768.0 for x in samples]


# ------------------------------------------------------------------ sox

def sox(args):
    """Run sox in repeatable mode (fixed seeds for noise and dither), so that
    the same recipe always gives the same samples."""
    subprocess.run(["sox", "-R", "-V1"] + [str(a) for a in args], check=True)


def sox_synth(effects, length):
    """Samples made by sox from nothing: `effects` is the effect chain that
    starts with sox's `synth` (its length is `length` seconds)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "fx.wav")
        sox(["-n", "-r", RATE, "-c", 1, "-b", 16, out,
             "synth", length] + list(effects))
        return read_wav(out)


def sox_process(sound, effects):
    """`sound` run through the sox effect chain `effects`."""
    if not effects:
        return list(sound)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        out = os.path.join(tmp, "out.wav")
        write_wav(src, sound)
        sox([src, "-r", RATE, "-c", 1, "-b", 16, out] + list(effects))
        return read_wav(out)


# ------------------------------------------------------------------ editing

def mix(parts):
    """Mix (start_seconds, sound) pairs into one sound."""
    length = 0
    for start, sound in parts:
        length = max(length, int(round(start * RATE)) + len(sound))
    out = [0.0] * length
    for start, sound in parts:
        offset = int(round(start * RATE))
        for i, x in enumerate(sound):
            out[offset + i] += x
    return out


def scale(sound, gain):
    return [x * gain for x in sound]


def trim(sound, threshold_db=SILENCE_DB, keep_s=0.01):
    """Cut the silence at both ends, keeping `keep_s` before the first and
    after the last sound above the threshold, so onsets stay crisp."""
    level = db_to_gain(threshold_db)
    first = next((i for i, x in enumerate(sound) if abs(x) > level), None)
    if first is None:
        return []
    last = len(sound) - next(i for i, x in enumerate(reversed(sound))
                             if abs(x) > level)
    keep = int(keep_s * RATE)
    return sound[max(0, first - keep):min(len(sound), last + keep)]


def fade_edges(sound, fade_in_s=0.004, fade_out_s=0.02):
    """Short raised-cosine ramps at both ends, so no file starts or stops
    with a click."""
    out = list(sound)
    n_in = min(len(out), int(fade_in_s * RATE))
    n_out = min(len(out), int(fade_out_s * RATE))
    for i in range(n_in):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(n_out):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return out


def peak_db(sound):
    return gain_to_db(max((abs(x) for x in sound), default=0.0))


def loudness_db(sound):
    """Loudness as the mean power of the audible 50 ms windows: windows
    quieter than -60 dBFS, or more than 20 dB below the average, are left
    out, so that pauses inside a line do not make it count as quiet. This is
    a plain version of the gating that broadcast loudness meters use."""
    n = int(WINDOW_S * RATE)
    powers = []
    for i in range(0, max(1, len(sound) - n + 1), n // 2):
        win = sound[i:i + n]
        if win:
            powers.append(sum(x * x for x in win) / len(win))
    audible = [p for p in powers if p > db_to_gain(-60.0) ** 2]
    if not audible:
        return -120.0
    mean = sum(audible) / len(audible)
    gated = [p for p in audible if p > mean * db_to_gain(-20.0) ** 2]
    return 10.0 * math.log10(sum(gated) / len(gated))


def even_loudness(sound, target_db, ceiling_db):
    """Bring `sound` to `target_db` loudness; where a peak would then pass
    `ceiling_db`, a soft limiter rounds it off instead of lowering the whole
    file (which would make that file quieter than the others)."""
    gain = db_to_gain(target_db - loudness_db(sound))
    ceiling = db_to_gain(ceiling_db)
    knee = ceiling * 0.7
    out = []
    for x in sound:
        y = x * gain
        a = abs(y)
        if a > knee:
            # tanh knee: smooth above `knee`, never reaching `ceiling`
            a = knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee))
            y = a if y > 0 else -a
        out.append(y)
    return out


# ------------------------------------------------------------------ encoding

def encode_ogg(wav_path, ogg_path, quality, serial):
    """Ogg Vorbis from a WAV file. The stream serial number is fixed (oggenc
    picks a random one otherwise), so the same input gives the same file."""
    os.makedirs(os.path.dirname(ogg_path), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial),
                    "-o", ogg_path, wav_path], check=True)


def ogg_seconds(path):
    """Length of an encoded file as a decoder sees it."""
    out = subprocess.run(["soxi", "-D", path], capture_output=True,
                         text=True, check=True).stdout
    return float(out.strip())
