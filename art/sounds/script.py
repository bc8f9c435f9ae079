"""Every sound of the app but the theme song and the page narrations: what
each voice says, the effects around it, and how long it must (or may) last.

A sound is built from parts in order. A part starts `gap` seconds after the
end of the part before it (a negative gap overlaps them), or, with `at`, at
that many seconds from the start of the sound: the tracing prompts name each
colour or count at the moment the game lights that side or shows that corner.

`min`/`max`: the length, in seconds, that the game's timing asks for (the
reason is in `why`); build.py refuses to write a sound that misses it.
"""


def say(who, text, at=None, gap=0.12):
    return {"say": text, "who": who, "at": at, "gap": gap}


def fx(name, at=None, gap=0.05, level=-6.0):
    """An effect; `level` is its loudness relative to the voices, in dB."""
    return {"fx": name, "at": at, "gap": gap, "level": level}


def sound(path, when, gloss, parts, min_s=0.3, max_s=None, why=""):
    return {"path": path + ".ogg", "when": when, "gloss": gloss,
            "parts": parts, "min": min_s, "max": max_s, "why": why}


# Square, triangle, circle and the colours, as the games say them.
SHAPES = {"square": "চৌকো", "triangle": "ত্রিভুজ", "circle": "গোল"}
SHAPE_GLOSS = {"square": "square", "triangle": "triangle", "circle": "circle"}
COLOURS = {"Red": "লাল", "Green": "সবুজ", "Blue": "নীল"}

SOUNDS = []


def add(*args, **kw):
    SOUNDS.append(sound(*args, **kw))


# ------------------------------------------------------------ main menu

add("media/title", "the title of the main menu is touched",
    "Tarimbo Shapes! The happy land of squares, triangles and circles.",
    [say("narrator", "তারিম্বো শেপস!"),
     say("narrator", "চৌকো, তিনকোনা আর গোলের মজার দেশ।", gap=0.25)])

# ------------------------------------------------------------ page 1

add("media/kingVoice1", "the king on his throne is touched (page 1)",
    "I love squares! Even my throne is square.",
    [say("king", "আমি চৌকো ভালোবাসি! আমার সিংহাসনও চৌকো।")])

add("media/squareFan", "either of the two fans is touched (page 1)",
    "(whoosh) We fans are square too!",
    [fx("whoosh", level=-9),
     say("fan", "আমরা পাখারাও চৌকো!", gap=-0.45),
     fx("whoosh", gap=-0.2, level=-16)])

# ------------------------------------------------------------ page 2

add("media/amitribujrani", "the queen at her easel is touched (page 2)",
    "I am the triangle queen! Look, I am painting another triangle.",
    [say("queen", "আমি ত্রিভুজ রানি!"),
     say("queen", "দেখো, আরেকটা ত্রিভুজ আঁকছি।", gap=0.2)])

add("media/trianglePicture", "the picture on the easel is touched (page 2)",
    "This picture is a triangle! Count: three corners.",
    [fx("chime_low", level=-10),
     say("narrator", "এই ছবিটা ত্রিভুজ! গুনে দেখো, তিনটি কোণ।", gap=-0.5)])

# ------------------------------------------------------------ page 3

add("media/dumpoIntroP3", "Dumpo in his kitchen is touched (page 3)",
    "I am Dumpo, the palace cook! Round things are my favourite.",
    [say("dumpo", "আমি ডাম্পো, প্রাসাদের রাঁধুনি!"),
     say("dumpo", "গোল জিনিস আমার সবচেয়ে প্রিয়।", gap=0.2)])

add("media/roundChair", "either kitchen stool is touched (page 3)",
    "(boing) I am a round stool! Sit, sit!",
    [fx("boing", level=-6),
     say("stool", "আমি গোল টুল! বসো, বসো!", gap=-0.15)])

add("media/roundPlate", "any of the three plates is touched (page 3)",
    "(clink) I am a round plate!",
    [fx("clink", level=-6),
     say("plate", "আমি গোল থালা!", gap=-0.3)])

add("media/roundClock", "the wall clock is touched (pages 3, 4 and 6)",
    "(tick tock) I am a round clock! Tick, tock.",
    [fx("tick_tock", level=-8),
     say("clock", "আমি গোল ঘড়ি! টিক টক, টিক টক।", gap=0.05)])

# ------------------------------------------------------------ page 4

add("media/dumpoVoice4", "Dumpo in the dining room is touched (page 4)",
    "The king wants square food, the queen wants triangular food. "
    "What shall I do now?",
    [say("dumpo", "রাজা চান চৌকো খাবার, রানি চান তিনকোনা।"),
     say("dumpo", "আমি এখন কী করি?", gap=0.25)])

add("media/kingVoice4", "the king at the table is touched (page 4)",
    "I will eat square food!",
    [say("king", "আমি চৌকো খাবার খাবো!")])

add("media/queenVoice4", "the queen at the table is touched (page 4)",
    "I will eat triangular food!",
    [say("queen", "আমি তিনকোনা খাবার খাবো!")])

# ------------------------------------------------------------ page 5

add("media/dumpoShopVoice", "Dumpo at the market is touched (page 5)",
    "Square bread for the king, triangular paratha for the queen, "
    "and round rosogolla for me!",
    [say("dumpo", "রাজার জন্য চৌকো পাউরুটি,"),
     say("dumpo", "রানির জন্য তিনকোনা পরোটা,", gap=0.1),
     say("dumpo", "আর আমার জন্য গোল রসগোল্লা!", gap=0.1)])

add("media/shopkeeperVoice", "the shopkeeper is touched (page 5)",
    "What do you need, Dumpo?",
    [say("shopkeeper", "কী লাগবে, ডাম্পো?")],
    max_s=1.8,
    why="he talks for 1.3 s and takes no touch until his voice ends; "
        "a short line keeps his mouth and voice together")

for shape, word, gloss in (("Square", "চৌকো", "square"),
                           ("Triangle", "তিনকোনা", "triangular"),
                           ("Round", "গোল", "round")):
    add(f"media/shop{shape}Food",
        f"a {gloss} food on the counter is touched (page 5): the glitter "
        "sparkles and the shopkeeper names its shape",
        f"(chime) This food is {gloss}!",
        [fx("chime", level=-8),
         say("shopkeeper", f"এই খাবারটা {word}!", gap=-0.6)])

# ------------------------------------------------------------ page 6

add("media/dumpoP6Voice", "Dumpo at the dinner is touched (page 6)",
    "Everyone got the food of their favourite shape. I am so happy!",
    [say("dumpo", "সবাই পেল প্রিয় আকারের খাবার।"),
     say("dumpo", "আমি খুব খুশি!", gap=0.2)])

add("media/kingVoice6", "a dish on the table is touched and it is the king's "
    "turn (page 6)",
    "(chime) Dumpo, your cooking is wonderful!",
    [fx("chime", level=-10),
     say("king", "ডাম্পো, তোমার রান্না দারুণ!", gap=-0.6)])

add("media/queenVoice6", "a dish on the table is touched and it is the "
    "queen's turn (page 6)",
    "(chime) What a lovely feast! Let us all eat together.",
    [fx("chime", level=-10),
     say("queen", "কী মজার ভোজ! সবাই মিলে খাই।", gap=-0.6)])

add("media/kingSound", "the king eats his bread (first touch, page 6)",
    "(munch munch) Ah, how tasty!",
    [fx("munching", level=-6),
     say("king", "আহ্‌, কী মজা!", gap=0.1)],
    max_s=3.4, why="the eating arm bites once in 3.5 s and is looped while this plays, so it ends first")

add("media/queenSound", "the queen eats her paratha (first touch, page 6)",
    "(munch munch) Wow, very tasty!",
    [fx("munching_soft", level=-6),
     say("queen", "বাহ্‌, খুব মজা!", gap=0.1)],
    max_s=3.4, why="the eating arm bites once in 3.5 s and is looped while this plays, so it ends first")

add("media/kingVoice6a", "the king is touched after he has eaten (page 6)",
    "Square bread is so tasty!",
    [say("king", "চৌকো পাউরুটি খেতে কী মজা!")])

add("media/queenVoice6a", "the queen is touched after she has eaten (page 6)",
    "The triangular paratha is delicious!",
    [say("queen", "তিনকোনা পরোটা খুব মজার!")])

# ------------------------------------------------------------ square game
# Sides light at 1.1, 2.2, 3.3 and 4.4 s after "1" ends (left red, top
# green, right blue, bottom yellow); "2" starts at that moment and names each
# colour as it lights. Corners show 1, 2, 3 and 4 s after "4" ends, while
# "5" counts them.

SQ = "media/games/shapes/square/"

add(SQ + "1", "the square game begins",
    "This is a square. A square has four sides and four corners.",
    [say("narrator", "এটা একটা চৌকো।"),
     say("narrator", "চৌকোর চারটি বাহু, আর চারটি কোণ।", gap=0.3)])

add(SQ + "2", "while the four sides light up one by one",
    "Look! Red, green, blue, yellow. Now touch each side.",
    [say("narrator", "দেখো!", at=0.0),
     say("narrator", "লাল,", at=1.1),
     say("narrator", "সবুজ,", at=2.2),
     say("narrator", "নীল,", at=3.3),
     say("narrator", "হলুদ।", at=4.4),
     say("narrator", "এবার প্রতিটি বাহু ছুঁয়ে দাও।", gap=0.35)],
    min_s=4.7,
    why="names the four colours as the sides light at 1.1, 2.2, 3.3 and "
        "4.4 s (each fades in over 0.3 s), so it lasts past 4.4 + 0.3 s")

add(SQ + "3", "kept with the game's prompts; no step plays it "
    "(it would follow the lighting of the fourth side)",
    "Now touch the sides, one by one.",
    [say("narrator", "এবার একটা একটা করে বাহু ছুঁয়ে দাও।")])

for n, (name, word, gloss) in enumerate((("one_side", "একটি বাহু!", "One side!"),
                                         ("two_side", "দুটি বাহু!", "Two sides!"),
                                         ("three_side", "তিনটি বাহু!",
                                          "Three sides!")), start=1):
    add(SQ + name, f"side number {n} is traced (square and triangle games)",
        f"(ting) {gloss}",
        [fx(f"ting{n}", level=-4), say("narrator", word, gap=-0.3)])

add(SQ + "4", "the fourth side is traced; its end starts the corner phase",
    "(ting) Four sides! Very good. Now look at the corners.",
    [fx("ting4", level=-4),
     say("narrator", "চারটি বাহু! খুব ভালো।", gap=-0.3),
     say("narrator", "এবার কোণগুলো দেখো।", gap=0.3)])

add(SQ + "5", "while the four corners appear one by one",
    "Let us count the corners: one, two, three, four. Now touch each corner.",
    [say("narrator", "কোণ গুনি!", at=0.0),
     say("narrator", "এক,", at=1.0),
     say("narrator", "দুই,", at=2.0),
     say("narrator", "তিন,", at=3.0),
     say("narrator", "চার।", at=4.0),
     say("narrator", "এবার প্রতিটি কোণ ছুঁয়ে দাও।", gap=0.35)],
    min_s=4.3,
    why="counts the corners as they show at 1, 2, 3 and 4 s (each fades in "
        "over 0.3 s); corners take touches once the fourth is shown")

for n, (name, word, gloss) in enumerate((("one_corner", "একটি কোণ!", "One corner!"),
                                         ("two_corner", "দুটি কোণ!", "Two corners!"),
                                         ("three_corner", "তিনটি কোণ!",
                                          "Three corners!")), start=1):
    add(SQ + name, f"corner number {n} is traced (square and triangle games)",
        f"(ting) {gloss}",
        [fx(f"ting{n}", level=-4), say("narrator", word, gap=-0.3)])

add(SQ + "8", "the fourth corner is traced",
    "(ting) Four corners! Well done! Now you know the square.",
    [fx("ting4", level=-4),
     say("narrator", "চারটি কোণ! শাবাশ!", gap=-0.3),
     say("narrator", "তুমি চৌকো চিনে ফেলেছো।", gap=0.3)],
    max_s=6.5,
    why="the triangle game follows 7 s after the fourth corner and stops "
        "the channel; the line ends well before")

add(SQ + "9", "a side is touched while the corners are to be traced "
    "(square and triangle games)",
    "Touch the corners!",
    [say("narrator", "কোণগুলো ছোঁও!")],
    max_s=2.0,
    why="it plays again on every touch event on a side (the triangle game "
        "also on each move), so it stays short")

# ------------------------------------------------------------ triangle game
# Sides light 1.1, 2.2 and 3.3 s after "/triangle/2" ends (left red, right
# blue, base green) while "/triangle/3" plays; its end makes the sides
# touchable. Corners show 1, 2 and 3 s after "/triangle/4" ends while
# "/triangle/5" plays; its end makes them touchable.

TR = "media/games/shapes/triangle/"

add(TR + "2", "the triangle game begins",
    "This is a triangle. A triangle has three sides and three corners.",
    [say("narrator", "এটা একটা ত্রিভুজ।"),
     say("narrator", "ত্রিভুজের তিনটি বাহু, আর তিনটি কোণ।", gap=0.3)])

add(TR + "3", "while the three sides light up; its end lets the child "
    "trace them",
    "Look! Red, blue, green. Now touch each side.",
    [say("narrator", "দেখো!", at=0.0),
     say("narrator", "লাল,", at=1.1),
     say("narrator", "নীল,", at=2.2),
     say("narrator", "সবুজ।", at=3.3),
     say("narrator", "এবার প্রতিটি বাহু ছুঁয়ে দাও।", gap=0.35)],
    min_s=3.6,
    why="its end makes the sides touchable; it must outlast the lighting of "
        "the third side at 3.3 s and its 0.3 s fade-in")

add(TR + "4", "the third side is traced; its end starts the corner phase",
    "(ting) Three sides! Very good. Now look at the corners.",
    [fx("ting3", level=-4),
     say("narrator", "তিনটি বাহু! খুব ভালো।", gap=-0.3),
     say("narrator", "এবার কোণগুলো দেখো।", gap=0.3)])

add(TR + "5", "while the three corners appear; its end lets the child "
    "trace them",
    "Let us count the corners: one, two, three. Now touch each corner.",
    [say("narrator", "কোণ গুনি!", at=0.0),
     say("narrator", "এক,", at=1.0),
     say("narrator", "দুই,", at=2.0),
     say("narrator", "তিন।", at=3.0),
     say("narrator", "এবার প্রতিটি কোণ ছুঁয়ে দাও।", gap=0.35)],
    min_s=3.3,
    why="its end makes the corners touchable; it must outlast the showing "
        "of the third corner at 3 s and its 0.3 s fade-in")

add(TR + "8", "the third corner is traced",
    "(ting) Three corners! Well done! Now you know the triangle.",
    [fx("ting3", level=-4),
     say("narrator", "তিনটি কোণ! শাবাশ!", gap=-0.3),
     say("narrator", "তুমি ত্রিভুজ চিনে ফেলেছো।", gap=0.3)],
    max_s=6.5,
    why="the circle game follows 7 s after the third corner and stops the "
        "channel; the line ends well before")

# ------------------------------------------------------------ circle game

CI = "media/games/shapes/circle/"

add(CI + "2a", "the circle game begins (the orange circle is shown)",
    "This is a circle. A circle has no corners at all!",
    [say("narrator", "এটা একটা গোল।"),
     say("narrator", "গোলের কোনো কোণ নেই!", gap=0.3)],
    max_s=5.2,
    why="the demonstration starts 5.5 s after the scene and cuts it off; it "
        "ends before, with a breath to spare")

add(CI + "2c", "while the green hand draws the circle once; its end hands "
    "the button to the child",
    "Look, the green hand goes round and round and draws a circle. "
    "Now press and hold the blue button, and draw the circle.",
    [say("narrator", "দেখো, সবুজ কাঁটা ঘুরে ঘুরে গোল আঁকছে।"),
     say("narrator", "এবার তুমি নীল বোতামটা চেপে ধরো,", at=4.2),
     say("narrator", "আর গোল আঁকো।", gap=0.15)],
    min_s=5.5,
    why="the demonstration lays its dots for 5.4 s (360 ticks of 15 ms) and "
        "the child's part starts at this line's end, so it lasts longer")

add(CI + "4", "the child has closed the circle",
    "(ting) Wonderful! You drew a circle! Now you know all the shapes.",
    [fx("ting5", level=-4),
     say("narrator", "বাহ! তুমি গোল এঁকেছো!", gap=-0.3),
     say("narrator", "সব আকার চিনে ফেলেছো।", gap=0.3)],
    max_s=6.2,
    why="the game menu follows 6.5 s after the circle is closed and stops "
        "the channel")

# ------------------------------------------------------------ painting game

PA = "media/games/painting/"

add(PA + "dumpoPaintIntro", "the painting game begins",
    "Today I am Dumpo the painter! Dip the brush in a paint pot and paint "
    "with me.",
    [say("dumpo", "আজ আমি শিল্পী ডাম্পো!"),
     say("dumpo", "তুলি রঙে ডুবিয়ে, আমার সাথে রং করো।", gap=0.25)])

PRAISE = {"Red": ("বাহ!", "Wow!"), "Green": ("দারুণ!", "Great!"),
          "Blue": ("চমৎকার!", "Wonderful!")}
PRAISE_TAIL = {"square": ("খুব সুন্দর হয়েছে।", "It looks lovely."),
               "triangle": ("তুমি তো শিল্পী!", "You are an artist!"),
               "circle": ("একদম ঠিক!", "Exactly right!")}
QUESTION_WORD = {"square": "চৌকোটা", "triangle": "ত্রিভুজটা", "circle": "গোলটা"}

for shape in ("square", "triangle", "circle"):
    for colour, cword in COLOURS.items():
        name = shape + colour
        add(PA + name, f"Dumpo asks for the {shape} in {colour.lower()}",
            f"Paint the {shape} {colour.lower()}!",
            [say("dumpo", f"{QUESTION_WORD[shape]} {cword} রং করো!")])
for shape in ("square", "triangle", "circle"):
    for colour, cword in COLOURS.items():
        name = "yes" + shape.capitalize() + colour
        praise, praise_gloss = PRAISE[colour]
        tail, tail_gloss = PRAISE_TAIL[shape]
        add(PA + name, f"the {shape} is painted {colour.lower()} as asked",
            f"(drop) {praise_gloss} A {colour.lower()} {shape}! {tail_gloss}",
            [fx("drop", level=-6),
             say("dumpo", praise, gap=0.0),
             say("dumpo", f"{cword} {SHAPES[shape]}!", gap=0.15),
             say("dumpo", tail, gap=0.2)])

for brush in COLOURS:
    for asked in COLOURS:
        if brush == asked:
            continue
        add(PA + f"{brush.lower()}No{asked}",
            f"the shape is painted {brush.lower()} but Dumpo asked for "
            f"{asked.lower()}",
            f"(uh-oh) Oh, this is {brush.lower()}! "
            f"I want {asked.lower()}.",
            [fx("oops", level=-8),
             say("dumpo", f"ওমা, এটা তো {COLOURS[brush]}!", gap=0.0),
             say("dumpo", f"আমার চাই {COLOURS[asked]} রং।", gap=0.2)])

add(PA + "dumpoWellDone", "the sixth shape is painted: the game ends",
    "(chime) Great! You painted every shape. Well done, little artist!",
    [fx("chime", level=-8),
     say("dumpo", "দারুণ! তুমি সব আকারে রং করেছো।", gap=-0.6),
     say("dumpo", "শাবাশ, ছোট্ট শিল্পী!", gap=0.25)])

# ------------------------------------------------------------ food game
# The file names have one blank before the number.

FO = "media/games/foodgame/DUMPO "
FOOD = {"R": ("চৌকো", "square"), "T": ("তিনকোনা", "triangular"),
        "C": ("গোল", "round")}

add(FO + "12", "the squares stage begins",
    "The king eats square food. Put the square food on my plate!",
    [say("dumpo", "রাজা খাবেন চৌকো খাবার।"),
     say("dumpo", "চৌকো খাবারগুলো আমার থালায় দাও!", gap=0.2)])
add(FO + "13", "the triangles stage begins",
    "The queen eats triangular food. Put the triangular food on my plate!",
    [say("dumpo", "রানি খাবেন তিনকোনা খাবার।"),
     say("dumpo", "তিনকোনা খাবারগুলো আমার থালায় দাও!", gap=0.2)])
add(FO + "14", "the circles stage begins",
    "And I eat round food! Put the round food on my plate!",
    [say("dumpo", "আর আমি খাবো গোল খাবার!"),
     say("dumpo", "গোল খাবারগুলো আমার থালায় দাও!", gap=0.2)])

for number, (wanted, dropped) in zip(range(15, 21), (("R", "T"), ("R", "C"),
                                                     ("T", "R"), ("T", "C"),
                                                     ("C", "T"), ("C", "R"))):
    add(FO + str(number),
        f"a {FOOD[dropped][1]} piece reaches the plate but Dumpo wants "
        f"{FOOD[wanted][1]} food",
        f"(uh-oh) Oh no, this one is {FOOD[dropped][1]}! "
        f"I need {FOOD[wanted][1]} food.",
        [fx("oops", level=-8),
         say("dumpo", f"উঁহু, এটা তো {FOOD[dropped][0]}!", gap=0.0),
         say("dumpo", f"আমার চাই {FOOD[wanted][0]} খাবার।", gap=0.2)],
        max_s=6.5,
        why="the wrong piece shakes and slides back for about 6.8 s, during "
            "which nothing can be dragged; the reply ends before")

for number, letter in zip(range(21, 24), "RTC"):
    add(FO + str(number),
        f"the first or second {FOOD[letter][1]} piece lands on the plate",
        f"(plop) Yes, {FOOD[letter][1]}! Thank you!",
        [fx("plop", level=-6),
         say("dumpo", f"হ্যাঁ, {FOOD[letter][0]}! ধন্যবাদ!", gap=0.02)])

for number, letter, line, gloss in (
        (24, "R", "রাজা খুব খুশি হবেন।", "The king will be very happy."),
        (25, "T", "রানি খুব খুশি হবেন।", "The queen will be very happy."),
        (26, "C", "আমার পেট ভরে যাবে।", "My tummy will be full.")):
    add(FO + str(number),
        f"the third {FOOD[letter][1]} piece lands: the stage is won",
        f"(plop, chime) Three {FOOD[letter][1]} foods! {gloss} "
        "Thank you, friend!",
        [fx("plop", level=-6),
         fx("chime", gap=0.0, level=-10),
         say("dumpo", f"তিনটি {FOOD[letter][0]} খাবার!", gap=-0.7),
         say("dumpo", line, gap=0.2),
         say("dumpo", "ধন্যবাদ, বন্ধু!", gap=0.25)],
        max_s=8.0,
        why="the next stage follows 8.5 s after the third piece and stops "
            "the channel")
