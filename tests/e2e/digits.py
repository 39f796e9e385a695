"""Numbers read off the screen, with digit shapes the game itself drew.

The game's text is anti-aliased over what lies behind it. Where the background is known,
the pixels a glyph covers at least half are its shape, wherever it is drawn, give or take a
pixel at its edges. The font has digits of one advance, so a number is a row of equal
cells, one digit each, whose shapes are narrower than the cell. A DigitReader
learns the advance and the ten shapes from lines whose numbers are known (the records screen
showing record files the test wrote), then reads a line cell by cell from its right end,
taking the most similar digit, until a cell resembles none (the label's colon and spaces)."""

import pictures

LINE_HEIGHT = 16
ADVANCES = range(6, 14)
SAME_SHAPE = 0.86  # least similarity (shared pixels over all pixels) of a digit read;
# different digits of this font share at most about 0.8


def line_ink(shot, colour, x, y, width=400, background=None):
    """The shape of a line of text drawn at (x, y): the pixels it covers at least half over
    a known background, else the pixels in exactly its colour (its fully covered ones)."""
    box = (x, y, min(x + width, shot.width), y + LINE_HEIGHT)
    if background is None:
        return pictures.ink(shot, colour, box)
    return pictures.covered(shot, background, colour, box)


def similarity(a, b):
    return len(a & b) / len(a | b) if a or b else 1.0


def shape(ink, x0, x1):
    """The ink of columns x0 to x1 - 1, moved to its own left edge; empty when none."""
    part = [(x, y) for x, y in ink if x0 <= x < x1]
    if not part:
        return frozenset()
    left = min(x for x, _ in part)
    return frozenset((x - left, y) for x, y in part)


def cells(ink, advance, phase, count):
    """The shapes of the count cells of width advance ending at or after the rightmost ink,
    with cell edges at phase modulo advance, left to right."""
    right = max(x for x, _ in ink)
    end = right + 1 + (phase - right - 1) % advance
    return [shape(ink, end - (count - i) * advance, end - (count - i - 1) * advance)
            for i in range(count)]


class DigitReader:
    def __init__(self):
        self.advance = None
        self.shapes = {}  # digit -> shape

    def learn(self, lines):
        """Takes the advance and digit shapes from (ink, number) pairs of lines showing every
        digit once; False when no advance and phase split them into clean cells."""
        for advance in ADVANCES:
            shapes = {}
            for ink, number in lines:
                text = str(number)
                for phase in range(advance):
                    found = cells(ink, advance, phase, len(text))
                    if all(found) and not any(edge_cut(ink, advance, phase, len(text))):
                        shapes.update(zip(text, found))
                        break
            if set(shapes) == set("0123456789") and self.distinct(shapes):
                self.advance, self.shapes = advance, shapes
                if all(self.read(ink) == number for ink, number in lines):
                    return True
        self.advance, self.shapes = None, {}
        return False

    @staticmethod
    def distinct(shapes):
        values = list(shapes.values())
        return all(similarity(a, b) < SAME_SHAPE for i, a in enumerate(values)
                   for b in values[i + 1:])

    def digit(self, cell):
        """The digit most like the cell and how much; None when it is like none."""
        if not cell:
            return None, 0.0
        best = max(self.shapes, key=lambda d: similarity(cell, self.shapes[d]))
        score = similarity(cell, self.shapes[best])
        return (best, score) if score >= SAME_SHAPE else (None, 0.0)

    def read(self, ink):
        """The number at the right end of a line of ink, or None. Ink beyond a gap wider than
        three digits is not part of the line (a stray mark of the pointer's trail)."""
        if not ink or not self.advance:
            return None
        ink = text_part(ink, 3 * self.advance)
        best_text, best_score = "", 0.0
        for phase in range(self.advance):
            text, score = "", 0.0
            for count in range(1, 12):
                digit, likeness = self.digit(cells(ink, self.advance, phase, count)[0])
                if digit is None:
                    break
                text, score = digit + text, score + likeness
            if (len(text), score) > (len(best_text), best_score):
                best_text, best_score = text, score
        return int(best_text) if best_text else None


def text_part(ink, widest_gap):
    """The ink up to the first run of more than widest_gap empty columns."""
    columns = sorted({x for x, _ in ink})
    end = columns[-1]
    for left, right in zip(columns, columns[1:]):
        if right - left > widest_gap:
            end = left
            break
    return frozenset((x, y) for x, y in ink if x <= end)


def edge_cut(ink, advance, phase, count):
    """For each cell edge of the number, whether ink lies on it."""
    columns = {x for x, _ in ink}
    right = max(columns)
    end = right + 1 + (phase - right - 1) % advance
    return [end - k * advance in columns for k in range(count + 1)]
