#!/usr/bin/env python3
"""End-to-end test: the real zuvo executable, played on a private X server as a person plays
it, and checked only from outside: screen pictures, record files, exit code, recorded sound.

  zuvo_e2e.py --zuvo BUILD/zuvo --data BUILD/data --datagen BUILD/tools/datagen/zuvo_datagen
              --scenario SCENARIO [--keep DIR]
  zuvo_e2e.py ... --scenario installed --cmake CMAKE --build BUILD
  zuvo_e2e.py ... --scenario package --exec "EXEC LINE"

Every scenario first starts the game once on record files the test wrote, to learn the
digit shapes from the records screen (and to see a tap of Escape end the program there).
Then "play" and "focus", in a fresh data directory: the menu; "Records" (all zero); "Back";
"Start Game" (the buttons pointed at with absolute moves, as a tablet or a virtual
machine's pointer makes them); steering over the stacked floors (with relative moves, as a
mouse makes them) until the figure has bounced and faced both ways; steering into a column
free of floors until it falls out; the game-over lines, the run's results and a red title
for each record broken; the name "Zya" tapped letter by letter on the X server's US keyboard
(Z and Y must be the letters on the keys) and confirmed with a tap of Enter; M back to the
menu; "Records" showing the best results; "Back"; a tap of Escape. Afterwards: exit code 0,
the three record files byte for byte, the F12 pictures, the music all along and the bounce
and fall sounds where they belong in the recorded sound. "play" runs with a board of the
test's own configured (ZUVO_BOARD): the run that set the records must reach it, once.

"focus" also takes the focus away in play (another window raised and focused) and gives it
back: the game stops presenting while away and uses next to no processor time, then goes
on from the very frame where it stopped, its sprites restored pixel-exact; and it plays a
second run, started with N, in which the figure must show pixel-exact too.

"close" and "sigterm" play one run as "play" does up to the name confirmed, then ask the
game to close as a window manager's close button does (a WM_DELETE_WINDOW client message)
or as a logout does (SIGTERM, sent while another window has the focus and the game waits
in the background): exit code 0 and the run's records saved byte for byte.

"pointer" runs on a screen twice the picture's size: absolute moves put the game's pointer
under the X pointer, relative moves carry it along at the same hand speed, the menu works
with both, and a tap of Escape ends the game.

"elsewhere" starts the game from an empty directory: it finds the build's data beside the
executable, shows its menu and writes nothing where it was started.

"installed" installs the build into a scratch prefix and starts the launcher from another
directory: the menu and the records screen show, the record files are made in the player's
directory under XDG_DATA_HOME, and the installed data is left alone. "package" does the same
with the game the Debian package installed (--data being its installed data), started by the
command line its desktop entry's Exec line holds (--exec).

Every wait is on what the screen shows, polled, with a generous bound; nothing sleeps for a
fixed time to let the game catch up."""

import argparse
import contextlib
import os
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

import audio
import screens
from board import TestBoard
from assets import asset_files
from digits import DigitReader, similarity
from play import PLAY_Y, Play, check, focus_taken, log
from session import Session, data_copy
from xscreen import wait_for

NAME = "zya"  # typed as Z, y, a: the letters on the keys of the X server's US keyboard
RECORD_FILES = {"score": "score", "floor": "floor", "round": "Round"}
SECOND = audio.RATE * audio.FRAME_BYTES  # bytes of recorded sound per second


def record_bytes(value, name):
    return struct.pack("<i", value) + name


def point_at_button(s, looks, name, x=None):
    centre_x, y = screens.button_centre(name)
    s.move_to(centre_x if x is None else x, y, absolute=True)
    s.wait_screen(f'"{name}" lit under the pointer', lambda shot: looks.hovered(shot, name))


def click_button(s, looks, name):
    point_at_button(s, looks, name)
    s.click()


def screenshot_key(s, number):
    """F12: the game saves its latest frame as zuvo-NNN.png in its directory."""
    path = os.path.join(s.data, f"zuvo-{number:03d}.png")
    s.x.xdotool("key", "F12")
    s.wait_screen(path, lambda shot: os.path.exists(path) and os.path.getsize(path) > 1000)
    with open(path, "rb") as png:
        head = png.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (800, 600),
          f"{path} is an 800 x 600 PNG")


def escape_ends(s, where):
    """A tap of Escape, as short as xdotool makes it, ends the game."""
    s.x.xdotool("key", "Escape")
    code = s.wait_exit()
    check(code == 0, f"a tap of Escape {where} ends zuvo with exit code 0, not {code}")


def calibrate(args, looks, workdir):
    """Learns the digits from the records screen showing record files written here."""
    log("calibration: the records screen of record files written by the test")
    records = {"score": record_bytes(1234567, b"Xyz"), "floor": record_bytes(890, b"Qrs"),
               "Round": record_bytes(42, b"Tuv")}
    data = data_copy(args.data, os.path.join(workdir, "data"), records)
    with Session(args.zuvo, workdir, data, timeout=args.timeout) as s:
        s.wait_screen("the main menu", looks.is_menu)
        s.home()
        click_button(s, looks, "Records")
        shot = s.wait_screen("the records screen", looks.is_records)
        reader = DigitReader()
        check(reader.learn([(looks.records_line(shot, 260), 1234567),
                            (looks.records_line(shot, 320), 890)]),
              "the records screen shows 1234567 and 890 in ten distinct digits")
        shown = looks.records_shown(shot, reader)
        check(shown == {"score": 1234567, "floor": 890, "round": 42},
              f"the records screen shows the files' values, read as {shown}")
        escape_ends(s, "on the records screen")
        for name, content in records.items():
            with open(os.path.join(s.data, name), "rb") as f:
                check(f.read() == content, f"reading the record file {name} leaves it as it was")
    return reader


def name_entry(s, looks, broken):
    """Taps the name letter by letter (each tap as short as xdotool makes it; before the
    next, a frame is awaited that has seen the key up, as the game takes one letter per
    press) and confirms it with a tap of Enter. First Enter is pressed and let go with Alt
    held in between."""
    s.move_to(200, PLAY_Y)  # the pointer's dot clear of the texts, for sync()
    # Enter, then Alt, then Enter let go: Enter must not stay down, or the name entry's
    # latch would keep every letter out.
    for action, key in (("keydown", "Return"), ("keydown", "alt"), ("keyup", "Return"),
                        ("keyup", "alt")):
        s.x.xdotool(action, key)
    s.sync()
    first = min(broken, key=lambda name: screens.TITLE_LINES[name])
    for letter in NAME:
        before = looks.name_lines(s.shot(), screens.RED)[first]
        s.tap(letter, f"the letter {letter} taken",
              lambda shot: looks.name_lines(shot, screens.RED)[first] != before)
        s.sync()
    shot = s.tap("Return", "the name confirmed (titles turn dark red)",
                 lambda shot: looks.titles(shot, screens.DARK_RED) == broken and
                 not looks.titles(shot, screens.RED))
    lines = [looks.name_lines(shot, screens.DARK_RED)[name] for name in broken]
    check(lines[0] and all(similarity(lines[0], line) > 0.9 for line in lines),
          "every broken record's name line shows the same name")


def game_over(s, looks, reader, shot, results, best):
    """Checks the game-over picture against the run and the best records before it; enters
    the name when a record is broken; returns the records broken."""
    log(f"game over: {results}")
    broken = {name for name in results if results[name] > best[name]}
    titles = looks.titles(shot, screens.RED)
    check(titles == broken, f"red titles for the records broken, {sorted(broken)}, "
                            f"not {sorted(titles)}")
    if broken:
        name_entry(s, looks, broken)
    for name in broken:
        best[name] = results[name]
    return broken


def start_run(s, looks, reader, how):
    s.wait_screen(f"play after {how}: backdrop, lava band and counters",
                  lambda sh: looks.is_play(sh) and not looks.game_over_shown(sh))


def check_records_screen(s, looks, reader, best):
    click_button(s, looks, "Records")
    shot = s.wait_screen("the records screen", looks.is_records)
    shown = looks.records_shown(shot, reader)
    check(shown == best, f"the records screen shows {best}, read as {shown}")
    holders = [looks.records_line(shot, y) for y in screens.HOLDER_LINES]
    check(all(similarity(holders[0], holder) > 0.9 for holder in holders),
          "the three holders are the same name")
    click_button(s, looks, "Back")
    s.wait_screen("the main menu", looks.is_menu)


def check_audio(s, marks, files):
    """Music from start to end; the bounce in play and never in the menus; the fall at the
    end of the run."""
    bounce = audio.wav_samples(os.path.join(s.data, files["bounce"]))
    fall = audio.wav_samples(os.path.join(s.data, files["fall"]))[:audio.ANALYSIS_RATE // 4]
    everything = audio.recording(s.audio_path, marks["menu"], marks["end"])
    quietest = audio.quietest_second(everything)
    log(f"audio: {len(everything) / audio.ANALYSIS_RATE:.1f} s recorded after the menu showed, "
        f"quietest second at RMS {quietest:.0f}")
    check(quietest > 300, "the music plays all the time")
    menus = audio.recording(s.audio_path, marks["menu"], marks["play"])
    in_menus = audio.best_match(menus, bounce)
    in_play = audio.best_match(audio.recording(s.audio_path, marks["play"], marks["over"]),
                               bounce)
    at_end = audio.best_match(audio.recording(s.audio_path, marks["over"] - 3 * SECOND,
                                              marks["over"] + SECOND), fall)
    log(f"audio: bounce match {in_play:.2f} in play, {in_menus:.2f} in the menus; "
        f"fall match {at_end:.2f}")
    check(in_play > 0.5, "the bounce is heard in play")
    check(in_menus < 0.3, "no bounce is heard in the menus")
    check(at_end > 0.5, "the fall is heard at the end of the run")


def check_record_files(s, best):
    for key, file in RECORD_FILES.items():
        with open(os.path.join(s.data, file), "rb") as f:
            content = f.read()
        expected = record_bytes(best[key], NAME.capitalize().encode())
        check(content == expected, f"record file {file} holds {expected!r}, not {content!r}")


def close_asked(s, how):
    """Asks the game to close, as a window manager's close button (or Alt+F4) does, or as a
    logout does while another window has the focus and the game waits in the background;
    it must end as Escape ends it."""
    if how == "close":
        log("close: WM_DELETE_WINDOW sent to the game's window")
        window = s.x.xdotool_output("search", "--name", "^Zuvo$").split()
        check(window, "the game's window found")
        s.x.close_request(window[0])
        code = s.wait_exit()
    else:
        with focus_taken(s):
            log("close: SIGTERM sent to the game waiting in the background")
            s.game.send_signal(signal.SIGTERM)
            code = s.wait_exit()
    check(code == 0, f"asked to close ({how}), zuvo ends with exit code 0, not {code}")


def check_board(board, data, timeout):
    """The run that set the records reached the board once, in a process of its own."""
    with open(os.path.join(data, "floor.run"), "rb") as f:
        run = f.read()
    wait_for("the record's run sent to the board", lambda: board.bodies, timeout)
    check(board.bodies == [run], f"the board was sent the record's run once, not "
          f"{len(board.bodies)} bodies of {[len(body) for body in board.bodies]} bytes")


def play_through(args, looks, reader, workdir):
    focus = args.scenario == "focus"
    log(f"scenario {args.scenario}: a fresh data directory")
    data = data_copy(args.data, os.path.join(workdir, "data"))
    marks, best = {}, {"score": 0, "floor": 0, "round": 0}
    # "play" has a board configured, and the record's run must reach it.
    board = TestBoard() if args.scenario == "play" else None
    env = {"ZUVO_BOARD": board.url} if board else None
    with Session(args.zuvo, workdir, data, timeout=args.timeout, env=env) as s:
        s.wait_screen("the main menu", looks.is_menu)
        marks["menu"] = s.audio_written()
        s.home()
        click_button(s, looks, "Records")
        shot = s.wait_screen("the records screen", looks.is_records)
        shown = looks.records_shown(shot, reader)
        check(shown == best, f"with no record files the records are 0, read as {shown}")
        click_button(s, looks, "Back")
        s.wait_screen("the main menu", looks.is_menu)
        # Started from its left part, the figure begins over the floors stacked at the left.
        point_at_button(s, looks, "Start Game", x=Play.STEER_START)
        screenshot_key(s, 1)
        marks["play"] = s.audio_written()
        s.click()
        start_run(s, looks, reader, '"Start Game"')
        log("play: steering over the stacked floors")
        first = Play(s, looks, reader, steal_focus=focus,
                     on_bounce=lambda play: screenshot_key(s, 2))
        shot, results = first.run()
        marks["over"] = s.audio_written()
        check(first.bounced, f"the figure bounced, seen as {sorted(first.seen)}")
        check(first.focus_done == focus, "the focus was taken away and given back")
        game_over(s, looks, reader, shot, results, best)
        if args.scenario in ("close", "sigterm"):
            close_asked(s, args.scenario)
            check_record_files(s, best)
            return
        seen = set(first.seen)
        if focus:
            s.press("n", "a new run after N", lambda sh: not looks.game_over_shown(sh))
            start_run(s, looks, reader, "N")
            second = Play(s, looks, reader)
            shot, results = second.run()
            check(first.figure_after_focus or second.seen,
                  "the figure shows pixel for pixel after the focus came back")
            game_over(s, looks, reader, shot, results, best)
            seen |= second.seen
        check(any("left" in name for name in seen) and any("right" in name for name in seen),
              f"the figure faced both ways, seen as {sorted(seen)}")
        s.press("m", "the main menu after M", looks.is_menu)
        check_records_screen(s, looks, reader, best)
        escape_ends(s, "in the main menu")
        marks["end"] = s.audio_written()
        check_record_files(s, best)
        check_audio(s, marks, args.files)
    if board:
        check_board(board, data, args.timeout)
        board.close()


def pointing(args, looks, reader, workdir):
    """On a screen twice the picture's size, the game's pointer lies under the X pointer
    after absolute moves and keeps there through relative ones; the menu works with both."""
    log("scenario pointer: a screen twice the picture's size")
    data = data_copy(args.data, os.path.join(workdir, "data"))
    with Session(args.zuvo, workdir, data, timeout=args.timeout, scale=2) as s:
        s.wait_screen("the main menu, twice its size", looks.is_menu)
        for x, y in ((130, 230), (700, 500), (6, 6), (793, 593), (400, 300)):
            s.move_to(x, y, absolute=True)
        log("pointer: absolute moves put it under the X pointer")
        for dx, dy in ((40, -30), (-120, 25), (7, 7)):
            s.move_to(s.px + dx, s.py + dy)
        log("pointer: relative moves carry it as far as the X pointer goes")
        window_switch_keeps_the_pointer(s)
        click_button(s, looks, "Records")
        s.wait_screen("the records screen", looks.is_records)
        s.move_to(*screens.button_centre("Back"))
        s.wait_screen('"Back" lit under the pointer', lambda shot: looks.hovered(shot, "Back"))
        s.click()
        s.wait_screen("the main menu", looks.is_menu)
        escape_ends(s, "in the main menu")


def window_switch_keeps_the_pointer(s):
    """Alt+Enter to a window (the picture 1:1 in the middle of the screen, the X pointer
    outside it) and back keeps the game's pointer where it was: the X pointer goes under it."""
    x, y = 700, 500
    s.move_to(x, y, absolute=True)
    s.x.xdotool("key", "alt+Return")
    wait_for("the X pointer over the game's pointer in the window",
             lambda: pointer_in_window(s) == (x, y), s.timeout)
    s.x.xdotool("key", "alt+Return")
    s.wait_screen(f"the pointer back at ({x}, {y}) full screen", lambda shot: s.dot_at(shot, x, y))
    log("pointer: a switch to a window and back keeps it")


def pointer_in_window(s):
    """Where the X pointer is in the window under it and that window's size; None over the
    root window."""
    where = dict(line.split("=") for line in s.x.xdotool_output("getmouselocation", "--shell").split())
    if where.get("WINDOW") in (None, str(s.x.root)):
        return None
    box = dict(line.split("=") for line in
               s.x.xdotool_output("getwindowgeometry", "--shell", where["WINDOW"]).split())
    if (box.get("WIDTH"), box.get("HEIGHT")) != ("800", "600"):
        return None
    return int(where["X"]) - int(box["X"]), int(where["Y"]) - int(box["Y"])


def elsewhere(args, looks, reader, workdir):
    """Started from a directory without its data (as ./build/zuvo from the project's root),
    the game finds the build's data beside it: its menu shows in full, and nothing is
    written where it was started."""
    log("scenario elsewhere: started from an empty directory")
    empty = os.path.join(workdir, "empty")
    os.makedirs(empty)
    with Session(args.zuvo, workdir, empty, timeout=args.timeout) as s:
        s.wait_screen("the main menu, its pictures found", looks.is_menu)
        escape_ends(s, "in the main menu")
    check(not os.listdir(empty), "nothing is written where the game was started")


def installed(args, looks, reader, workdir):
    """cmake --install into a fresh prefix with a space in its path, then the launcher as
    the installed desktop entry's Exec line starts it."""
    log("scenario installed: cmake --install, then the desktop entry's Exec line")
    prefix = os.path.join(workdir, "pre fix")
    subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL, timeout=300)
    share = os.path.join(prefix, "share", "games", "zuvo")
    check(sorted(os.listdir(share)) == sorted(args.files.values()),
          "the data is installed under share/games/zuvo")
    applications = os.path.join(prefix, "share", "applications")
    (entry,) = os.listdir(applications)
    with open(os.path.join(applications, entry)) as lines:
        (exec_line,) = [line[len("Exec="):].strip() for line in lines if line.startswith("Exec=")]
    command = shlex.split(exec_line)
    check(command == [os.path.join(prefix, "games", "zuvo")], f"Exec={exec_line} names the launcher")
    launched(args, looks, reader, workdir, command, share)


def package(args, looks, reader, workdir):
    """The installed package's game, started by its desktop entry's Exec line (no field
    codes; quoted as a shell quotes)."""
    log(f"scenario package: {args.exec}")
    launched(args, looks, reader, workdir, shlex.split(args.exec), args.data)


def launched(args, looks, reader, workdir, command, share):
    """The installed game, started by command from another directory, plays in the player's
    directory under XDG_DATA_HOME and leaves the installed data in share as it was."""

    def listing():
        return {name: os.stat(os.path.join(share, name)).st_mtime_ns for name in os.listdir(share)}

    before = listing()
    elsewhere = os.path.join(workdir, "elsewhere")
    os.makedirs(elsewhere)
    xdg = os.path.join(workdir, "xdg")
    home = os.path.join(xdg, "zuvo")
    with Session(command, workdir, elsewhere, files=home,
                 timeout=args.timeout, env={"XDG_DATA_HOME": xdg}) as s:
        s.wait_screen("the main menu", looks.is_menu)
        s.home()
        click_button(s, looks, "Records")
        shot = s.wait_screen("the records screen", looks.is_records)
        shown = looks.records_shown(shot, reader)
        check(shown == {"score": 0, "floor": 0, "round": 0},
              f"a new player has no records, read as {shown}")
        screenshot_key(s, 1)
        escape_ends(s, "on the records screen")
    for name in RECORD_FILES.values():
        path = os.path.join(home, name)
        check(os.path.isfile(path) and os.path.getsize(path) == 0,
              f"the empty record file {name} is made in the player's directory")
    check(not os.listdir(elsewhere), "nothing is written where the launcher was started")
    check(listing() == before, "the installed data is left as it was")


def e2e_parser(description, kept):
    """The options every end-to-end script takes: the game, its data, the data generator,
    where to work (`kept`: what stays there) and the bound on every wait."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--zuvo", required=True)
    parser.add_argument("--data", required=True, help="the generated data directory")
    parser.add_argument("--datagen", required=True,
                        help="the data generator, which lists the game's files (--list)")
    parser.add_argument("--keep", help=f"work in this directory and keep it{kept}")
    parser.add_argument("--timeout", type=float, default=90,
                        help="bound in seconds on every single wait")
    return parser


@contextlib.contextmanager
def work_directory(keep, prefix, left):
    """The directory to work in: `keep` emptied, or a new scratch one removed once the body
    passed; a failure says where its `left` (pictures, logs) are."""
    if keep:
        shutil.rmtree(keep, ignore_errors=True)
        os.makedirs(keep)
    workdir = keep or tempfile.mkdtemp(prefix=prefix)
    passed = False
    try:
        yield workdir
        passed = True
        log("passed")
    finally:
        if not passed:
            log(f"failed; {left} are in {workdir}")
        elif not keep:
            shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = e2e_parser(__doc__.splitlines()[0], " (pictures, sound)")
    parser.add_argument("--scenario", default="play",
                        choices=("play", "focus", "close", "sigterm", "pointer", "elsewhere",
                                 "installed", "package"))
    parser.add_argument("--cmake", default="cmake", help="for installed: the cmake to install with")
    parser.add_argument("--build", help="for installed: the build directory to install")
    parser.add_argument("--exec", help="for package: the desktop entry's Exec line")
    args = parser.parse_args()
    args.zuvo = os.path.abspath(args.zuvo)
    with work_directory(args.keep, "zuvo-e2e-", "pictures, sound and logs") as workdir:
        args.files = asset_files(args.datagen)
        looks = screens.Looks(args.data, args.files)
        reader = calibrate(args, looks, os.path.join(workdir, "calibration"))
        scenario = {"installed": installed, "package": package, "pointer": pointing,
                    "elsewhere": elsewhere}.get(args.scenario, play_through)
        scenario(args, looks, reader, os.path.join(workdir, args.scenario))
    return 0


if __name__ == "__main__":
    sys.exit(main())
