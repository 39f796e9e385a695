"""What each of the game's screens must show, as checks on a screen picture.

Positions and colours are the game's own: buttons are 220 x 60 pictures with the caption
centred 22 pixels below their top, the hover marker 60 pixels left of a button's right edge
and 10 below its top; the menu, records and play backdrops are full-screen pictures; the
lava's first layer is drawn opaque at y = 550 with its left edge between -99 and 0."""

import os

import pictures
from digits import line_ink
from xscreen import Shot

BLACK = (0, 0, 0)
YELLOW = (200, 200, 0)  # the caption under the pointer
HUD = (100, 100, 255)
RED = (255, 0, 0)  # record titles and name lines before the name is confirmed
DARK_RED = (180, 0, 0)  # after

BUTTON_W, BUTTON_H = 220, 60
BUTTONS = {"Start Game": (20, 200), "Good Bye!": (470, 500), "Credits": (320, 400),
           "Records": (170, 300), "Back": (20, 500)}
MENU_BUTTONS = ("Start Game", "Good Bye!", "Credits", "Records")
RECORD_LINES = {"score": 260, "floor": 320, "round": 380}  # "Best ...:   " lines at x = 380
HOLDER_LINES = (280, 340, 400)  # "From:   " lines
GAME_OVER_LINES = {"score": 290, "floor": 310, "round": 330}  # "Your ...: " lines at x = 350
TITLE_LINES = {"score": 350, "floor": 370, "round": 390}  # titles at x = 350, names at 500


def button_centre(name):
    x, y = BUTTONS[name]
    return x + BUTTON_W // 2, y + BUTTON_H // 2


def button_box(name, margin=2):
    x, y = BUTTONS[name]
    return (x - margin, y - margin, x + BUTTON_W + margin, y + BUTTON_H + margin)


class Looks:
    """The generated pictures the screens are built from; files maps what each picture is to
    its file (assets.asset_files)."""

    def __init__(self, data, files):
        def read(what):
            return pictures.bmp_read(os.path.join(data, files[what]))

        self.menu = read("menu background")
        self.records = read("records background")
        self.backdrop = read("backdrop")
        self.lava = read("lava front")
        self.button = read("button")
        self.marker = read("hover marker")
        # Texts may lie over much of a floor: every row is searched, less must agree.
        floor = read("floor look 1")
        self.floor = pictures.SpriteFinder(floor, 0.6, range(floor.height))
        # Falling and rising, facing left and right.
        self.figures = {name: pictures.SpriteFinder(read("figure " + name)) for name in (
            "falling left", "falling right", "rising right", "rising left")}

    # Menus ----------------------------------------------------------------------------------

    def button_drawn(self, shot, name):
        x, y = BUTTONS[name]
        return pictures.region_agreement(shot, self.button, x, y,
                                         (x, y, x + BUTTON_W, y + BUTTON_H)) > 0.85

    def hovered(self, shot, name):
        """The marker beside the button and its caption in yellow."""
        x, y = BUTTONS[name]
        mx, my = x + BUTTON_W - 60, y + 10
        marker = pictures.region_agreement(shot, self.marker, mx, my,
                                           (mx, my, mx + self.marker.width,
                                            my + self.marker.height), step=2)
        return marker > 0.9 and len(line_ink(shot, YELLOW, x, y + 22, BUTTON_W)) > 20

    def is_menu(self, shot):
        holes = [button_box(name) for name in MENU_BUTTONS] + [(0, 575, 800, 600)]
        return (pictures.agreement_outside(shot, self.menu, holes) > 0.97 and
                all(self.button_drawn(shot, name) for name in MENU_BUTTONS) and
                len(line_ink(shot, BLACK, 20, 580, 380)) > 50 and  # the bug report line
                len(line_ink(shot, BLACK, 760, 580, 40)) > 5)  # "V. 1.2"

    def is_records(self, shot):
        holes = [button_box("Back"), (375, 255, 745, 420)]
        return (pictures.agreement_outside(shot, self.records, holes) > 0.97 and
                self.button_drawn(shot, "Back") and
                all(line_ink(shot, BLACK, 380, y) for y in RECORD_LINES.values()) and
                all(line_ink(shot, BLACK, 380, y) for y in HOLDER_LINES))

    def records_shown(self, shot, reader):
        return {name: reader.read(self.records_line(shot, y)) for name, y in RECORD_LINES.items()}

    def records_line(self, shot, y):
        return line_ink(shot, BLACK, 380, y, background=self.records)

    # Play -----------------------------------------------------------------------------------

    def lava_offset(self, shot):
        """The left edge of the opaque lava layer when rows 550 to 559 show it, else None."""
        best, offset = 0.0, None
        for candidate in range(-99, 1):
            agreement = pictures.region_agreement(shot, self.lava, candidate, 550,
                                                  (0, 550, 800, 560), step=5)
            if agreement > best:
                best, offset = agreement, candidate
        return offset if best > 0.8 else None

    def backdrop_agreement(self, shot, box=(0, 90, 800, 540)):
        """How much of the box shows the scrolling backdrop, at the offset found from a row
        of it; floors, figure, texts, trail and lava cover the rest."""
        offset = self.backdrop_offset(shot)
        if offset is None:
            return 0.0
        x0, y0, x1, y1 = box
        same = total = 0
        for y in range(y0, y1, 8):
            for x in range(x0, x1, 8):
                total += 1
                same += shot.pixel(x, y) == self.backdrop.pixel(x, (y - offset) % 600)
        return same / total

    def backdrop_offset(self, shot):
        """The backdrop's vertical offset: every offset at which a piece of a screen row
        appears in the backdrop is a candidate (its smooth parts repeat), and the one the
        screen agrees with most is taken."""
        width = self.backdrop.width
        candidates = set()
        for y in range(100, 540, 40):
            needle = shot.row(y, 400, 440)
            at = self.backdrop.rgb.find(needle)
            while at >= 0 and len(candidates) < 200:
                if at % 3 == 0 and at // 3 % width == 400:
                    candidates.add((y - at // 3 // width) % 600)
                at = self.backdrop.rgb.find(needle, at + 1)
        samples = [(x, y) for y in range(95, 540, 23) for x in range(5, 800, 37)]

        def agreement(offset):
            return sum(shot.pixel(x, y) == self.backdrop.pixel(x, (y - offset) % 600)
                       for x, y in samples)

        best = max(candidates, key=agreement, default=None)
        return best if best is not None and agreement(best) > len(samples) // 3 else None

    def figures_seen(self, shot):
        return {name: spots for name, finder in self.figures.items()
                if (spots := finder.find(shot))}

    def floors_seen(self, shot):
        return self.floor.find(shot)

    def play_background(self, shot):
        """What lies behind the texts of play: the backdrop at its offset and the floors."""
        offset = self.backdrop_offset(shot)
        if offset is None:
            return None
        canvas = bytearray(b"".join(self.backdrop.row((y - offset) % 600) for y in range(600)))
        for x, y in self.floors_seen(shot):
            self.floor.draw(canvas, x, y)
        return Shot(bytes(canvas))

    def hud_counters(self, shot, reader, background):
        """The four counters at the top left: score, floor, countdown and round."""
        return [reader.read(line_ink(shot, HUD, 10, y, 200, background))
                for y in (5, 25, 45, 65)]

    def is_play(self, shot):
        """Backdrop, lava and the counters (read at the end: the figure may cover them)."""
        return (self.lava_offset(shot) is not None and
                sum(bool(line_ink(shot, HUD, 10, y, 200)) for y in (5, 25, 45, 65)) >= 2 and
                self.backdrop_agreement(shot) > 0.6)

    @staticmethod
    def game_over_shown(shot):
        """ "Push 'm' For Menu" and "Push 'n' For newstart"."""
        return bool(line_ink(shot, HUD, 340, 240, 250) and line_ink(shot, HUD, 340, 260, 250))

    def game_over(self, shot, reader):
        """The run's results, read from the game-over lines and checked against the counters,
        while the game-over lines show, else None."""
        if not self.game_over_shown(shot):
            return None
        background = self.play_background(shot)
        if background is None:
            return None
        results = {name: reader.read(line_ink(shot, HUD, 350, y, 250, background))
                   for name, y in GAME_OVER_LINES.items()}
        counters = self.hud_counters(shot, reader, background)
        if counters[:2] + counters[3:] != [results["score"], results["floor"], results["round"]]:
            return None
        return results

    @staticmethod
    def titles(shot, colour):
        """The record titles shown in this colour, by record."""
        return {name for name, y in TITLE_LINES.items() if line_ink(shot, colour, 350, y, 140)}

    def name_lines(self, shot, colour):
        """The name lines at x = 500, without their first pixels, where the longest title's
        last mark reaches."""
        background = self.play_background(shot)
        return {name: line_ink(shot, colour, 505, y, 295, background)
                for name, y in TITLE_LINES.items()}
