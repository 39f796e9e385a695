"""The game's pictures as the screen must show them: BMP files read back, compared with
screen pictures region by region, and sprites found on the screen by their pixels."""

import random
import struct

KEY = (255, 0, 255)  # magenta: transparent in every sprite
WIDTH, HEIGHT = 800, 600


class Picture:
    """A decoded BMP: packed R, G, B bytes, top row first."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        start = (y * self.width + x0) * 3
        return self.rgb[start:start + (x1 - x0) * 3]


def bmp_read(path):
    """Uncompressed 4-, 8-, 24- and 32-bit BMPs, the kinds the checks compare with."""
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    colours_used = struct.unpack_from("<I", data, 46)[0]
    if compression != 0:
        raise ValueError(f"{path}: compressed BMP")
    bottom_up = height > 0
    height = abs(height)
    palette = []
    if bits <= 8:
        count = colours_used or (1 << bits)
        at = 14 + header_size
        palette = [bytes((data[at + 4 * i + 2], data[at + 4 * i + 1], data[at + 4 * i]))
                   for i in range(count)]
    stride = (width * bits + 31) // 32 * 4
    rgb = bytearray(width * height * 3)
    for file_row in range(height):
        y = height - 1 - file_row if bottom_up else file_row
        line = data[offset + file_row * stride:offset + (file_row + 1) * stride]
        out = y * width * 3
        if bits in (24, 32):
            step = bits // 8
            rgb[out:out + width * 3:3] = line[2:width * step:step]
            rgb[out + 1:out + width * 3:3] = line[1:width * step:step]
            rgb[out + 2:out + width * 3:3] = line[0:width * step:step]
            continue
        for x in range(width):
            if bits == 8:
                index = line[x]
            else:
                index = (line[x // 2] >> (4 if x % 2 == 0 else 0)) & 0x0F
            rgb[out + 3 * x:out + 3 * x + 3] = palette[index]
    return Picture(width, height, bytes(rgb))


def region_agreement(shot, picture, at_x, at_y, box, step=4):
    """Share of sampled pixels inside box (x0, y0, x1, y1, in screen pixels) where the screen
    shows the picture placed at (at_x, at_y); key-coloured texels are not sampled."""
    x0, y0, x1, y1 = box
    same = total = 0
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            px, py = x - at_x, y - at_y
            if not (0 <= px < picture.width and 0 <= py < picture.height):
                continue
            expected = picture.pixel(px, py)
            if expected == KEY:
                continue
            total += 1
            same += shot.pixel(x, y) == expected
    return same / total if total else 0.0


def agreement_outside(shot, picture, holes, step=6):
    """Share of sampled pixels of a full-screen picture at (0, 0) that the screen shows,
    leaving out the boxes in holes (buttons, texts drawn over it)."""
    same = total = 0
    for y in range(0, picture.height, step):
        for x in range(0, picture.width, step):
            if any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in holes):
                continue
            total += 1
            same += shot.pixel(x, y) == picture.pixel(x, y)
    return same / total if total else 0.0


def longest_opaque_run(picture, y):
    best, start = (0, 0), None
    for x in range(picture.width + 1):
        opaque = x < picture.width and picture.pixel(x, y) != KEY
        if opaque and start is None:
            start = x
        elif not opaque and start is not None:
            if x - start > best[1] - best[0]:
                best = (start, x)
            start = None
    return best


class SpriteFinder:
    """Finds a keyed sprite on a screen picture: long runs of opaque texels of a few rows are
    searched for byte for byte, and every hit is confirmed against all opaque texels (most of
    them must agree: the trail or a text may lie over some)."""

    def __init__(self, picture, min_agreement=0.85, rows=None):
        """Searches with runs of the given rows (by default three across the picture) and
        needs min_agreement of the opaque texels where a run was found."""
        self.picture = picture
        self.min_agreement = min_agreement
        self.needles = []  # (row, first column, bytes)
        height = picture.height
        if rows is None:
            rows = sorted({height // 5, height // 2, height - 1 - height // 5})
        for y in rows:
            x0, x1 = longest_opaque_run(picture, y)
            for start in range(x0, x1 - 15, 40):  # short runs: more chances to be uncovered
                self.needles.append((y, start, picture.row(y, start, min(start + 24, x1))))
        self.opaque = [(x, y, picture.pixel(x, y)) for y in range(picture.height)
                       for x in range(picture.width) if picture.pixel(x, y) != KEY]
        # Every third texel, in an order spread over the picture, so that a wrong spot
        # shows early.
        self.samples = [(x, y, bytes(colour)) for x, y, colour in self.opaque[::3]]
        random.Random(0).shuffle(self.samples)

    def find(self, shot):
        """Top-left corners (x, y) of the sprite's full or partly visible copies."""
        found, tried = set(), set()
        for row, x0, needle in self.needles:
            at = shot.rgb.find(needle)
            while at >= 0:
                if at % 3 == 0:
                    spot = (at // 3 % shot.width - x0, at // 3 // shot.width - row)
                    if spot not in tried:
                        tried.add(spot)
                        if self.confirmed(shot, *spot):
                            found.add(spot)
                at = shot.rgb.find(needle, at + 1)
        return sorted(found)

    def confirmed(self, shot, x, y):
        allowed = (1 - self.min_agreement) * len(self.samples)
        wrong = seen = 0
        rgb, width, height = shot.rgb, shot.width, shot.height
        for px, py, colour in self.samples:
            sx, sy = x + px, y + py
            if 0 <= sx < width and 0 <= sy < height:
                seen += 1
                i = (sy * width + sx) * 3
                if rgb[i:i + 3] != colour:
                    wrong += 1
                    # A wrong spot agrees nowhere: give up on it after a few samples.
                    if wrong > allowed or (seen == 24 and wrong > 16):
                        return False
        return seen * 2 > len(self.samples) and wrong <= (1 - self.min_agreement) * seen

    def draw(self, canvas, x, y):
        """Draws the sprite keyed into a bytearray canvas of the screen's size."""
        for px, py, colour in self.opaque:
            sx, sy = x + px, y + py
            if 0 <= sx < WIDTH and 0 <= sy < HEIGHT:
                i = (sy * WIDTH + sx) * 3
                canvas[i:i + 3] = bytes(colour)


def covered(shot, background, colour, box):
    """The pixels of box (x0, y0, x1, y1) that text in this colour covers at least half, as
    offsets from the box's corner. Text is blended over the background by its coverage, so
    the coverage shows in the channel where text and background differ most; where they are
    too alike to tell, the pixel counts as uncovered."""
    x0, y0, x1, y1 = box
    found = set()
    for y in range(y0, y1):
        line = shot.row(y, x0, x1)
        behind = background.row(y, x0, x1)
        if line == behind:
            continue
        for i in range(0, len(line), 3):
            if line[i:i + 3] == behind[i:i + 3]:
                continue
            spans = [colour[k] - behind[i + k] for k in range(3)]
            k = max(range(3), key=lambda k: abs(spans[k]))
            if abs(spans[k]) >= 48 and (line[i + k] - behind[i + k]) / spans[k] >= 0.5:
                found.add((i // 3, y - y0))
    return frozenset(found)


def ink(shot, colour, box):
    """The pixels of box (x0, y0, x1, y1) in exactly this colour, as a set of offsets from the
    box's corner: the fully covered pixels of text drawn in that colour."""
    x0, y0, x1, y1 = box
    wanted = bytes(colour)
    found = set()
    for y in range(y0, y1):
        line = shot.row(y, x0, x1)
        at = line.find(wanted)
        while at >= 0:
            if at % 3 == 0:
                found.add((at // 3, y - y0))
            at = line.find(wanted, at + 1)
    return frozenset(found)
