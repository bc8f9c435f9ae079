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

ROOM = ["reverb", "12", "60", "15"]

VOICES = {
    # The five voices stand on a ladder of pitch medians at least 4
    # semitones apart (king ~89 Hz, shopkeeper ~115, Dumpo ~155, narrator
    # ~206, queen ~283; art/sounds/voices_check.py measures them), so that
    # a child hears who speaks before the words.
    # espeak-ng rises on questions and falls after exclamations by itself;
    # a range wide enough lets those contours be heard. ROOM is a small,
    # damped room, just enough to take the dry edge off the synthesiser.
    #
    # Deep, slow and warm: the lowest voice. A higher base than the deepest
    # setting and a narrow range keep it out of the creaky band below 70 Hz,
    # where the pitch breaks up; a little more bass and a softer top.
    "king": {
        "espeak": "bn+m7", "rate": 118, "pitch": 35, "range": 30, "wordgap": 1,
        "sox": ["bass", "+4", "treble", "-2", *ROOM],
    },
    # Bright, clear and lively: the highest voice.
    "queen": {
        "espeak": "bn+f5", "rate": 145, "pitch": 72, "range": 75, "wordgap": 0,
        "sox": ["treble", "+2", *ROOM],
    },
    # Bouncy: quick, a friendly middle pitch and a wide, sing-song range.
    "dumpo": {
        "espeak": "bn+m3", "rate": 158, "pitch": 76, "range": 100, "wordgap": 0,
        "sox": [*ROOM],
    },
    # Old and kindly: another voice than the king's, between him and Dumpo,
    # with the range of ordinary speech (his question rises) and a gentle
    # quaver (a slow, shallow tremolo) that colours the voice without
    # blurring the shape names he speaks.
    "shopkeeper": {
        "espeak": "bn+m6", "rate": 128, "pitch": 66, "range": 65, "wordgap": 0,
        "sox": ["tremolo", "5", "10", *ROOM],
    },
    # Calm and warm: the voice of the page narrations (art/texts/narrator.json
    # has the same pitch and range), the reading guide and the tracing games.
    "narrator": {
        "espeak": "bn+f2", "rate": 128, "pitch": 55, "range": 55, "wordgap": 1,
        "sox": [*ROOM],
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
