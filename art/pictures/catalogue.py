"""Every still picture: its asset path, its drawing, its stored size.

Sizes fixed by the app's layout are used as they stand; the others follow
one rule: story-page stills at 4x their display size, buttons and icons at
4x (at least 2x), game pieces at 2x, full-screen pictures 570 x 380 with an
"@2x" file.
"""

from collections import namedtuple
from functools import partial

from gen import backgrounds, buttons, games, icons, stills
from lib import wide
from lib.palette import GREEN, PBLUE

Picture = namedtuple("Picture", "path make size x2")


def pic(path, make, w, h, x2=False):
    return Picture(path, make, (w, h), x2)


def drawn_wide(make, alpha):
    with wide.wings(alpha):
        return make()


def bg(path, make, h=380, alpha=1.0):
    """A full-screen picture and its wings ("NAME-wings.png", 760 points
    wide, see lib/wide.py), both with "@2x"."""
    stem = path[:-len(".png")]
    return [pic(path, make, 570, h, x2=True),
            pic(stem + "-wings.png", partial(drawn_wide, make, alpha), wide.WINGS[1] - wide.WINGS[0], h, x2=True)]


PICTURES = [
    # full-screen backgrounds
    *bg("img/bg.png", backgrounds.main_menu),
    *bg("img/page1/bg-p1.png", backgrounds.page1),
    *bg("img/page2/bg-p2.png", backgrounds.page2),
    *bg("img/page3/bg-p3.png", backgrounds.page3),
    *bg("img/page4/bg-p4.png", backgrounds.page4),
    *bg("img/page5/bg-p5.png", backgrounds.page5),
    *bg("img/page6/bg-p6.png", backgrounds.page6),
    # game menu: its cards lie under the three touch areas
    *bg("img/games/bg-game-menu.png", games.game_menu, alpha=0.8),
    # tracing games: the wall is shown at natural size, centred at (cx, cy)
    # or (cx, cy - 40), hence 460 points high
    *bg("img/games/shapes/artBoardBG.png", games.art_board_bg, h=460),
    pic("img/games/shapes/artBoard2.png", games.art_board, 1000, 1100),
    # painting game
    *[p for n in range(1, 7) for p in bg(f"img/games/painting/paintBg{n}.png", partial(games.paint_studio, n))],
    pic("img/games/painting/painting-board.png", games.painting_board, 543, 551),
    pic("img/games/painting/paint-pots.png", games.paint_pots, 114, 720),
    *[pic(f"img/games/painting/{c}-{s}.png", partial(games.paint_shape, c, s), 150, 150, x2=True)
      for c in ("white", "red", "green", "blue") for s in ("square", "triangle", "circle")],
    *[pic(f"img/games/painting/{c}-brush.png", partial(games.paint_brush, c), 280, 280)
      for c in ("red", "green", "blue")],
    pic("img/games/painting/hand.png", partial(games.hand_picture, 50, "up-left"), 200, 200),
    # food game
    *bg("img/games/foodgame/foodGameBG.png", games.food_kitchen),
    pic("img/games/foodgame/table.png", games.food_table, 724, 380),
    *[pic(f"img/games/foodgame/plate-{p}.png", partial(games.food_plate, p), 560, 220)
      for p in ("black", "purple", "blue")],
    pic("img/games/foodgame/rect1.png", partial(games.food_piece, "square"), 140, 140),
    pic("img/games/foodgame/triangle1.png", partial(games.food_piece, "triangle"), 140, 140),
    pic("img/games/foodgame/circle3.png", partial(games.food_piece, "circle"), 140, 140),
    *[pic(f"img/games/foodgame/{k}s-{n}.png", partial(games.score_board, s, n - 1), 384, 160)
      for k, s in (("s", "square"), ("t", "triangle"), ("c", "circle")) for n in range(1, 5)],
    pic("img/games/foodgame/hand.png", partial(games.hand_picture, 70, "left"), 210, 210),
    # story-page stills, 4x their display size (sizes fixed by the layout)
    pic("img/page1/chair.png", stills.throne, 605, 773),
    # (posed from the book's figures by art/figures/title_stills.py)
    pic("img/page1/raja.png", None, 810, 1080),
    pic("img/page2/colour-bottle-table.png", stills.colour_bottle_table, 590, 486),
    pic("img/page2/board1.png", partial(stills.board, 1), 756, 1195),
    pic("img/page2/board2.png", partial(stills.board, 2), 756, 1195),
    pic("img/page2/board3.png", partial(stills.board, 3), 756, 1195),
    pic("img/page3/table-p3.png", stills.kitchen_table, 1200, 631),
    pic("img/page4/fullTableFood.png", stills.dining_table_p4, 1398, 495),
    pic("img/page5/counter.png", stills.market_counter, 1032, 854),
    pic("img/page6/fullTableFood.png", stills.royal_table_p6, 1398, 495),
    pic("img/title/Chair.png", stills.dining_chair, 564, 978),
    # the title's king and queen: posed from the book's figures by
    # art/figures/title_stills.py, so they are the pages' own cast
    pic("img/title/Raja.png", None, 564, 978),
    pic("img/title/Rani.png", None, 564, 978),
    pic("img/title/fullTableFood.png", stills.title_table, 1398, 495),
    # the wall clock (shown inside a group scaled 0.35, so with "@2x" files);
    # the face's width places the clock: centre (cx + 184, top + 56)
    pic("clock/background.png", icons.clock_face, 200, 200, x2=True),
    pic("clock/hour-hand.png", icons.hour_hand, 16, 80, x2=True),
    pic("clock/minute-hand.png", icons.minute_hand, 12, 110, x2=True),
    pic("clock/second-hand.png", icons.second_hand, 10, 120, x2=True),
    pic("clock/center.png", icons.clock_centre, 20, 20, x2=True),
    # title and logos (shown at natural / 3.5, / 4, / 3)
    pic("img/title/title.png", icons.title, 630, 315),
    pic("img/title/tarimbo-logo.png", icons.logo_tarimbo, 480, 160),
    pic("img/title/pelgrin-logo.png", icons.pelgrin_logo, 360, 120),
    pic("img/title/dorvanLogo.png", icons.dorvan_logo, 320, 160),
    pic("img/title/velmoraLogo.png", icons.velmora_logo, 320, 160),
    # icons of the information panel (shown at natural / 3.7 and / 6.5)
    pic("img/title/shape.png", icons.shape_icon, 185, 185),
    pic("img/title/food.png", icons.food_icon, 185, 185),
    pic("img/title/paint.png", icons.paint_icon, 185, 185),
    pic("img/brushIcon.png", partial(icons.brush_icon, PBLUE), 260, 260),
    pic("img/title/brushIcon.png", partial(icons.brush_icon, GREEN), 260, 260),
    # page picker thumbnails, shown 150 x 100, stored 4x: shot from the pages
    # themselves by art/thumbnails/build.py (so no drawing here)
    *[pic(f"img/menupages/p{n}.png", None, 600, 400) for n in range(1, 7)],
    # buttons: shown at 50 x 50 (60 x 60 on the main menu), stored 4x
    pic("img/home-icon.png", partial(buttons.button, "home"), 200, 200),
    pic("img/play.png", partial(buttons.button, "play"), 240, 240),
    pic("img/play-icon.png", partial(buttons.button, "play"), 200, 200),
    pic("img/record.png", partial(buttons.button, "record"), 240, 240),
    pic("img/stop.png", partial(buttons.button, "stop"), 200, 200),
    pic("img/game.png", partial(buttons.button, "game"), 240, 240),
    pic("img/book.png", partial(buttons.button, "book"), 200, 200),
    pic("img/up-icon.png", partial(buttons.button, "up"), 200, 200),
    pic("img/info.png", buttons.info_button, 120, 120),
]
