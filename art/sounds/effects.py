"""The sound effects, each a recipe of sox synthesis (noise, tones, plucked
strings) and sox effects. A recipe returns samples; build.py mixes them with
the voices.

sox runs in repeatable mode (audio.sox), so the noise of a whoosh or a crunch
is the same in every build.
"""

import random

import audio


def whoosh(length=1.3):
    """A fan turning: pink noise, band-limited to an airy hiss, pulsing with
    the blades (tremolo), swept by a slow flanger so it moves like air, and
    swelling in and out."""
    return audio.sox_synth(
        ["pinknoise", "highpass", "200", "lowpass", "1800",
         "flanger", "0", "6", "-20", "70", "0.6", "sine", "50", "lin",
         "tremolo", "6", "60", "fade", "q", "0.35", str(length), "0.6",
         "gain", "-6"], length)


def _grain(length, centre, level_db):
    """One crackle of a bite: a few milliseconds of filtered noise."""
    return audio.sox_synth(
        ["whitenoise", "bandpass", str(centre), "1.2q",
         "fade", "t", "0.001", str(length), str(length * 0.7),
         "gain", str(level_db)], length)


def munch(bite=0):
    """One bite: a soft low chomp and a spray of crunchy crackles that die
    away, placed by a seeded generator so that every build is the same and no
    two bites of a row sound alike."""
    rng = random.Random(1000 + bite)
    chomp = audio.sox_synth(
        ["brownnoise", "lowpass", "350", "fade", "t", "0.004", "0.07", "0.05",
         "gain", "-4"], 0.07)
    parts = [(0.0, chomp)]
    t = 0.01
    for i in range(rng.randint(9, 13)):
        length = rng.uniform(0.006, 0.02)
        centre = rng.choice([1200, 1700, 2300, 3000, 3800])
        parts.append((t, _grain(length, centre, -2 - i * 1.3)))
        t += rng.uniform(0.008, 0.022)
    return audio.mix(parts)


def munching(bites=4, spacing=0.34, soft=False):
    """A row of bites, as when the king or queen eats. `soft` gives the
    queen's lighter, quicker bites."""
    parts = []
    for i in range(bites):
        b = munch(i + (10 if soft else 0))
        if soft:
            b = audio.sox_process(b, ["highpass", "600", "gain", "-3"])
        parts.append((i * spacing, b))
    return audio.mix(parts)


def chime(root="C6"):
    """The glitter: a quick rising arpeggio of plucked bell tones with a
    little shimmer of reverb."""
    notes = {"C6": [1046.5, 1318.5, 1568.0, 2093.0],
             "G5": [784.0, 987.8, 1174.7, 1568.0]}[root]
    parts = []
    for i, f in enumerate(notes):
        tone = audio.sox_synth(
            ["pluck", f"{f}", "fade", "t", "0", "0.9", "0.85", "gain", "-6"], 0.9)
        parts.append((i * 0.07, tone))
    return audio.sox_process(audio.mix(parts), ["reverb", "40", "50", "40"])


def ting(step=1):
    """A bright counting tone; each step of a count sits higher, so the
    child hears the count climb (steps 1 to 4)."""
    f = [784.0, 880.0, 1046.5, 1174.7, 1318.5][min(step, 5) - 1]
    tone = audio.sox_synth(["pluck", f"{f}", "fade", "t", "0", "0.45", "0.4"], 0.45)
    shine = audio.sox_synth(["sine", f"{f * 2}", "fade", "t", "0.002", "0.2",
                             "0.19", "gain", "-14"], 0.2)
    return audio.mix([(0.0, tone), (0.0, shine)])


def pop():
    """A soft pop: a quick downward pitch sweep, as something lands."""
    return audio.sox_synth(
        ["sine", "900:250", "fade", "t", "0.002", "0.09", "0.07"], 0.09)


def plop():
    """Food landing on a plate: a low pop with a soft thud."""
    thud = audio.sox_synth(
        ["brownnoise", "lowpass", "400", "fade", "t", "0.002", "0.08", "0.07",
         "gain", "-2"], 0.08)
    return audio.mix([(0.0, pop()), (0.0, thud)])


def drop():
    """A drop of paint: a short rising 'bloop', the way water drops sound."""
    return audio.sox_synth(
        ["sine", "350:1400", "fade", "t", "0.004", "0.12", "0.09"], 0.12)


def boing():
    """A round stool bouncing: a falling tone with a wobble."""
    return audio.sox_synth(
        ["sine", "520:180", "tremolo", "16", "50",
         "fade", "t", "0.003", "0.5", "0.35", "gain", "-3"], 0.5)


def clink():
    """A plate: two bright inharmonic plucks ringing like china."""
    high = audio.sox_synth(["pluck", "2793", "fade", "t", "0", "0.6", "0.55"], 0.6)
    low = audio.sox_synth(["pluck", "1903", "fade", "t", "0", "0.6", "0.55",
                           "gain", "-4"], 0.6)
    return audio.mix([(0.0, high), (0.004, low)])


def tick(high=True):
    """One tick (or tock) of the wall clock: a very short knock."""
    f = "2400" if high else "1500"
    return audio.sox_synth(
        ["whitenoise", "bandpass", f, "3q", "fade", "t", "0.001", "0.035",
         "0.03"], 0.035)


def tick_tock(count=4, spacing=0.42):
    return audio.mix([(i * spacing, tick(i % 2 == 0)) for i in range(count)])


def oops():
    """A kind 'uh-oh': two soft tones stepping down, never a buzzer."""
    a = audio.sox_synth(["triangle", "523", "fade", "t", "0.01", "0.16",
                         "0.06", "gain", "-6"], 0.16)
    b = audio.sox_synth(["triangle", "392", "fade", "t", "0.01", "0.26",
                         "0.16", "gain", "-6"], 0.26)
    return audio.mix([(0.0, a), (0.17, b)])


RECIPES = {
    "whoosh": whoosh,
    "munching": munching,
    "munching_soft": lambda: munching(bites=4, spacing=0.28, soft=True),
    "chime": chime,
    "chime_low": lambda: chime("G5"),
    "ting1": lambda: ting(1),
    "ting2": lambda: ting(2),
    "ting3": lambda: ting(3),
    "ting4": lambda: ting(4),
    "ting5": lambda: ting(5),
    "pop": pop,
    "plop": plop,
    "drop": drop,
    "boing": boing,
    "clink": clink,
    "tick_tock": tick_tock,
    "oops": oops,
}


def make(name):
    return RECIPES[name]()
