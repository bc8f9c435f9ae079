"""Key makers for the loops the figures share: a breath, a sway, a blink, a
mouth that talks. Every loop ends on the value it starts with, so it repeats
without a jump.

Smooth oscillations are written as keys at the quarter points of a sine with
Hermite slopes turned into the format's bezier handles, so a motion keeps its
speed through a key instead of stopping at every key.
"""

import math


def hermite_keys(times, f, df):
    """Keys (time, value, ("hermite", slope, next slope)) sampling f with its
    derivative df at the given times. Values may be numbers or tuples."""
    keys = []
    for i, t in enumerate(times):
        if i + 1 < len(times):
            keys.append((t, f(t), ("hermite", df(t), df(times[i + 1]))))
        else:
            keys.append((t, f(t), "linear"))
    return keys


def _quarter_times(dur, cycles, phase):
    period = dur / cycles
    times = {0.0, round(dur, 6)}
    n = 0
    while True:
        # points where the phase angle is a multiple of 90 degrees
        t = (n * math.pi / 2 - phase) / (2 * math.pi) * period
        n += 1
        if t > dur + 1e-9:
            break
        if t > 1e-6 and t < dur - 1e-6:
            times.add(round(t, 6))
    return sorted(times)


def sine(dur, amp, cycles=1, phase=0.0, base=0.0):
    """base + amp * sin(2 pi cycles t / dur + phase), as a seamless loop."""
    w = 2 * math.pi * cycles / dur
    times = _quarter_times(dur, cycles, phase)
    keys = hermite_keys(times, lambda t: base + amp * math.sin(w * t + phase),
                        lambda t: amp * w * math.cos(w * t + phase))
    return _snap_last(keys)


def sine2(dur, amp, cycles=1, phase=(0.0, 0.0), base=(0.0, 0.0)):
    """Two components (translate, scale, shear), each its own sine."""
    w = 2 * math.pi * cycles / dur
    times = sorted(set(_quarter_times(dur, cycles, phase[0])) | set(_quarter_times(dur, cycles, phase[1])))
    f = lambda t: tuple(base[i] + amp[i] * math.sin(w * t + phase[i]) for i in range(2))
    df = lambda t: tuple(amp[i] * w * math.cos(w * t + phase[i]) for i in range(2))
    return _snap_last(hermite_keys(times, f, df))


def _snap_last(keys):
    """The last key takes the first key's value exactly (no rounding drift)."""
    t, _, c = keys[-1]
    keys[-1] = (t, keys[0][1], c)
    return keys


def breath(dur, amount=0.025, cycles=1, phase=-math.pi / 2):
    """Scale keys for a chest that swells and settles: y by `amount`, x by
    half of it, starting at rest (1, 1)."""
    keys = sine2(dur, (amount / 2, amount), cycles, (phase, phase), (1 + amount / 2, 1 + amount))
    return keys


def eased(points, curve="ease"):
    """Keys through (time, value) points, smooth at each one."""
    return [(t, v, curve) for t, v in points]


def blink(dur, at, open_name="eyes-open", closed_name="eyes-closed", length=0.13):
    keys = [(0.0, open_name)]
    for t in at:
        keys += [(t, closed_name), (t + length, open_name)]
    keys.append((dur, open_name))
    return keys


# A talking rhythm: times (as fractions of the loop) at which the mouth opens
# and closes again; uneven, like syllables.
TALK_PATTERN = [(0.06, 0.17), (0.25, 0.33), (0.40, 0.52), (0.60, 0.68), (0.76, 0.90)]


def talk(dur, open_name="mouth-open", closed_name="mouth-closed", pattern=TALK_PATTERN):
    keys = [(0.0, closed_name)]
    for a, b in pattern:
        keys += [(round(a * dur, 4), open_name), (round(b * dur, 4), closed_name)]
    keys.append((dur, closed_name))
    return keys


def hold(dur, value):
    """A constant over the loop (keeps a bone where the animation wants it)."""
    return [(0.0, value, "linear"), (dur, value, "linear")]
