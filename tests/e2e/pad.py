"""The game played with a gamepad: SDL's virtual joystick, plugged into the real zuvo on a
private X server, moves the pointer onto "Start Game" with its stick and presses it with A;
Back held for a second then ends the game as Escape does.

  pad.py --zuvo ZUVO --data DATA --datagen DATAGEN --virtual-pad LIBRARY [--keep DIR]

The pad is preloaded into the game (LD_PRELOAD, see virtual_pad.cpp) and set through a
FIFO; every wait is on what the screen shows, polled with a bound."""

import contextlib
import math
import os
import sys

import screens
from assets import asset_files
from play import check, log
from session import DOT, Session, data_copy
from xscreen import WIDTH, wait_for
from zuvo_e2e import e2e_parser, work_directory

# SDL's controller button and axis numbers.
BUTTON_A, BUTTON_BACK = 0, 4
AXIS_X, AXIS_Y = 0, 1
DEAD_ZONE, TOP_SPEED = 0.24, 1600  # the game's figures: share of full deflection, px per s
DOT_BYTES = bytes(DOT)


class Pad:
    """The virtual pad's FIFO, opened once the game has started its pad thread."""

    def __init__(self, path, game):
        self.path = path
        self.fd = None

        def opened():
            if game.poll() is not None:
                raise RuntimeError("zuvo ended before its pad was plugged in")
            try:
                self.fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:  # no reader yet
                return False
            return True

        wait_for("the virtual pad plugged in", opened, 60)

    def send(self, line):
        os.write(self.fd, (line + "\n").encode())

    def button(self, number, down):
        self.send(f"button {number} {1 if down else 0}")

    def stick(self, x, y):
        self.send(f"axis {AXIS_X} {round(x * 32767)}")
        self.send(f"axis {AXIS_Y} {round(y * 32767)}")

    def close(self):
        if self.fd is not None:
            os.close(self.fd)


def dot_place(s, shot):
    """The centre of the game's pointer dot (a filled disc; its trail is thinner), or None."""
    at = shot.rgb.find(DOT_BYTES)
    while at >= 0:
        if at % 3 == 0:
            x, top = (at // 3) % WIDTH, (at // 3) // WIDTH
            for y in (top + 3, top):  # the disc's centre, or its top cut off by the edge
                if s.dot_at(shot, x, y):
                    return x, y
        at = shot.rgb.find(DOT_BYTES, at + 1)
    return None


def steer_to(s, pad, looks, name):
    """The stick pushed towards the button's centre, less the closer the dot comes, until
    the button is lit under the pointer; returns the places the dot was seen at."""
    target_x, target_y = screens.button_centre(name)
    travelled = []

    def step():
        shot = s.shot()
        place = dot_place(s, shot)
        if place is None:
            return False
        # Done once the pointer stands still on the button, the stick let go.
        still = travelled and travelled[-1] == place
        travelled.append(place)
        dx, dy = target_x - place[0], target_y - place[1]
        distance = math.hypot(dx, dy)
        if distance < 20:
            pad.stick(0, 0)
            return still and looks.hovered(shot, name)
        # Slowing down on the way, a screen picture apart being slow on a busy machine: the
        # speed the stick's curve gives, at least a crawl.
        speed = min(300, max(30, 1.5 * distance))
        deflection = DEAD_ZONE + (1 - DEAD_ZONE) * math.sqrt(speed / TOP_SPEED) + 0.01
        pad.stick(dx / distance * deflection, dy / distance * deflection)
        return False

    wait_for(f"the pointer steered to {name}", step, s.timeout)
    return travelled


def click(s, pad, place):
    """A down until a frame has seen it, then up: the stick, pushed after it just past its
    dead zone (about 10 pixels a second, so the pointer stays on the button however slowly
    the pictures come), moves the pointer in a frame that has seen the press too."""
    x = place[0]
    pad.button(BUTTON_A, True)
    crawl = DEAD_ZONE + (1 - DEAD_ZONE) * math.sqrt(10 / TOP_SPEED)
    pad.stick(crawl, 0)

    def nudged(shot):
        now = dot_place(s, shot)
        return now is not None and now[0] > x

    s.wait_screen("the pointer crawling right", nudged)
    pad.stick(0, 0)
    pad.button(BUTTON_A, False)


def pad_play(args, looks, workdir):
    data = data_copy(args.data, os.path.join(workdir, "data"))
    fifo = os.path.join(workdir, "pad")
    os.mkfifo(fifo)
    env = {"LD_PRELOAD": args.virtual_pad, "ZUVO_E2E_PAD": fifo,
           # A sanitized game has its runtime first; the preloaded pad goes after it.
           "ASAN_OPTIONS": "verify_asan_link_order=0"}
    with Session(args.zuvo, workdir, data, timeout=args.timeout, env=env) as s, \
            contextlib.closing(Pad(fifo, s.game)) as pad:
        s.wait_screen("the main menu", looks.is_menu)
        s.home()
        s.wait_screen("the pointer in the top left corner", lambda shot: s.dot_at(shot, 0, 0))
        log("the stick steers the pointer to Start Game")
        travelled = steer_to(s, pad, looks, "Start Game")
        check(len(set(travelled)) > 2, f"the pointer moved on its way: {travelled[:5]}...")
        log("A presses Start Game")
        click(s, pad, dot_place(s, s.shot()))
        s.wait_screen("play after A on Start Game",
                      lambda shot: looks.is_play(shot) and not looks.game_over_shown(shot))
        log("Back held ends the game, as Escape does")
        pad.button(BUTTON_BACK, True)
        code = s.wait_exit()
        check(code == 0, f"Back held ends zuvo with exit code 0, not {code}")


def main():
    parser = e2e_parser(__doc__.splitlines()[0], "")
    parser.add_argument("--virtual-pad", required=True, help="the preloaded pad library")
    args = parser.parse_args()
    args.zuvo = os.path.abspath(args.zuvo)
    args.virtual_pad = os.path.abspath(args.virtual_pad)
    with work_directory(args.keep, "zuvo-e2e-pad-", "pictures and logs") as workdir:
        pad_play(args, screens.Looks(args.data, asset_files(args.datagen)), workdir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
