"""The voices of the app: espeak-ng's Bengali voice ("bn") with one variant,
speed, pitch and pitch range per character, and a light sox touch after it.

espeak: voice name, "bn+" a variant of espeak-ng's voices/!v folder
rate:   words per minute (espeak-ng's default is 175)
pitch:  base pitch, 0 to 99
range:  how far the pitch moves, 0 (flat) to 100 (lively)
wordgap: extra pause between words, in units of 10 ms
sox:    effect chain run on the spoken line (before the loudness is evened
        out), giving each character a little colour of their own
"""

VOICES = {
    # Deep, slow and warm: the lowest voice (a median near 85 Hz), a little
    # more bass and a softer top; no room sound, so every word stays clear.
    "king": {
        "espeak": "bn+m7", "rate": 118, "pitch": 12, "range": 40, "wordgap": 1,
        "sox": ["bass", "+4", "treble", "-2"],
    },
    # Bright, clear and lively: the highest voice (near 260 Hz).
    "queen": {
        "espeak": "bn+f5", "rate": 145, "pitch": 72, "range": 75, "wordgap": 0,
        "sox": ["treble", "+2"],
    },
    # Bouncy: quick, a friendly middle pitch (near 150 Hz) and a wide,
    # sing-song range.
    "dumpo": {
        "espeak": "bn+m3", "rate": 158, "pitch": 75, "range": 100, "wordgap": 0,
        "sox": [],
    },
    # Old and kindly, well apart from the king (near 115 Hz, 35 % above
    # him): another voice, a narrow range and a gentle quaver (a slow
    # tremolo), which colours the voice without blurring the shape names he
    # speaks.
    "shopkeeper": {
        "espeak": "bn+m6", "rate": 128, "pitch": 62, "range": 30, "wordgap": 0,
        "sox": ["tremolo", "5", "18"],
    },
    # Calm and warm: the voice of the reading guide and of the tracing games.
    "narrator": {
        "espeak": "bn+f2", "rate": 128, "pitch": 45, "range": 45, "wordgap": 1,
        "sox": [],
    },
    # The little voices of the things on the pages: high and quick.
    "fan": {
        "espeak": "bn+f4", "rate": 150, "pitch": 80, "range": 70, "wordgap": 0,
        "sox": [],
    },
    "stool": {
        "espeak": "bn+m6", "rate": 150, "pitch": 70, "range": 85, "wordgap": 0,
        "sox": [],
    },
    "plate": {
        "espeak": "bn+f1", "rate": 155, "pitch": 88, "range": 80, "wordgap": 0,
        "sox": [],
    },
    "clock": {
        "espeak": "bn+m2", "rate": 135, "pitch": 58, "range": 40, "wordgap": 2,
        "sox": [],
    },
}
