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
    # Deep and slow, with a touch of his stone hall around him.
    "king": {
        "espeak": "bn+m1", "rate": 118, "pitch": 18, "range": 45, "wordgap": 1,
        "sox": ["bass", "+3", "reverb", "18", "50", "60", "100", "0", "-4"],
    },
    # Bright, clear and lively.
    "queen": {
        "espeak": "bn+f5", "rate": 145, "pitch": 72, "range": 75, "wordgap": 0,
        "sox": ["treble", "+2"],
    },
    # Bouncy: quick, a friendly middle pitch and a wide, sing-song range.
    "dumpo": {
        "espeak": "bn+m3", "rate": 158, "pitch": 60, "range": 100, "wordgap": 0,
        "sox": [],
    },
    # Gruff: low, rough (the croak variant's flutter) and a little flat.
    "shopkeeper": {
        "espeak": "bn+croak", "rate": 128, "pitch": 22, "range": 30, "wordgap": 0,
        "sox": ["bass", "+2", "overdrive", "3", "10"],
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
