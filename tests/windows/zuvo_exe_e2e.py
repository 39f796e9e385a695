#!/usr/bin/env python3
"""End to end under Wine: zuvo.exe as the download holds it (zuvo.exe and data\\ in one
folder), on a private Xvfb at the picture's size, checked only from outside.

  zuvo_exe_e2e.py --exe DIR/zuvo.exe --datagen BUILD/tools/datagen/zuvo_datagen
                  [--native BUILD/zuvo --native-data BUILD/data]

WINEPREFIX names a prefix made for this run. Started from another folder, the game shows
its menu (with --native: the same picture as the native game's menu on the same screen
above the moving lava, the pointer resting in a corner); absolute pointer moves, as a tablet or a virtual machine
makes them, hover Records and a click opens it; a tap of Escape ends the game with exit code 0;
the record files are in the Wine user's %APPDATA%\\Zuvo, with no picture or sound there (a copy
an earlier version left is removed) and nothing is written beside the executable. A second start ends, with exit code 0, on a window manager's close request
(WM_DELETE_WINDOW). Every wait is on what the screen shows or the process does."""

import argparse
import getpass
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import screens  # noqa: E402
from assets import asset_files  # noqa: E402
from xscreen import Xserver, png_write, wait_for  # noqa: E402

START_TIMEOUT = 90  # a Wine start is about 4 s; generous for a busy machine
RECORD_FILES = ("floor", "Round", "score")


def app_data_zuvo():
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", getpass.getuser(),
                        "AppData", "Roaming", "Zuvo")


def start(x, command, cwd, log):
    return subprocess.Popen(command, cwd=cwd, env=dict(x.env(), WINEDEBUG="-all"),
                            stdout=log, stderr=subprocess.STDOUT)


def ended(process, timeout):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def escape_ends(x, process):
    """One tap of Escape ends the game, from any screen: its exit code."""
    x.xdotool("key", "Escape")
    code = ended(process, 30)
    if code is None:
        raise TimeoutError("a tap of Escape did not end the game")
    return code


def still_menu(x, looks):
    """The menu once the game's pointer rests under the X pointer, put in the corner, off
    every button: two shots a moment apart the same above the lava."""
    wait_for("the menu", lambda: looks.is_menu(x.shot()), START_TIMEOUT)
    x.xdotool("mousemove", 6, 6)
    x.xdotool("mousemove", 5, 5)
    last = [x.shot()]

    def settled():
        time.sleep(0.3)
        shot = x.shot()
        same = differing_share(shot, last[0]) == 0 and looks.is_menu(shot)
        last[0] = shot
        return shot if same else None
    return wait_for("a still menu", settled, 30)


def native_menu(x, native, data, work, looks):
    played = os.path.join(work, "native")
    shutil.rmtree(played, ignore_errors=True)
    shutil.copytree(data, played)
    with open(os.path.join(work, "native.log"), "wb") as log:
        game = start(x, [native], played, log)
        try:
            shot = still_menu(x, looks)
            if escape_ends(x, game) != 0:
                raise AssertionError("the native game did not end with 0")
        finally:
            if game.poll() is None:
                game.kill()
    return shot


LAVA_TOP = 540  # the lava below moves from frame to frame


def differing_share(a, b):
    """The share of pixels above the lava that differ between two shots."""
    end = LAVA_TOP * a.width * 3
    differing = sum(1 for i in range(0, end, 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3])
    return differing / (a.width * LAVA_TOP)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--datagen", required=True, help="the native data generator (its --list)")
    parser.add_argument("--native")
    parser.add_argument("--native-data")
    parser.add_argument("--keep", help="a folder for the screen pictures and logs")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    folder = os.path.dirname(exe)
    looks = screens.Looks(os.path.join(folder, "data"), asset_files(args.datagen))
    work = args.keep or tempfile.mkdtemp(prefix="zuvo-exe-e2e-")
    os.makedirs(work, exist_ok=True)
    shutil.rmtree(app_data_zuvo(), ignore_errors=True)
    os.makedirs(app_data_zuvo())
    data = os.path.join(folder, "data")
    shutil.copy(os.path.join(data, sorted(os.listdir(data))[0]), app_data_zuvo())
    beside_before = sorted(os.listdir(folder))
    # The prefix's Wine services keep the display of the program that started them (none, in
    # a run whose tests came first), and the game's window and monitor follow them: ended
    # here, they start again with the game, on this X screen.
    subprocess.run(["wineserver", "-k"], check=False)
    subprocess.run(["wineserver", "-w"], check=False)
    x = Xserver(work)
    try:
        elsewhere = os.path.join(work, "started-here")
        os.makedirs(elsewhere, exist_ok=True)
        with open(os.path.join(work, "wine.log"), "wb") as log:
            game = start(x, ["wine", exe], elsewhere, log)
            try:
                menu = still_menu(x, looks)
                png_write(os.path.join(work, "menu.png"), menu)
                for place in ((150, 450), screens.button_centre("Records")):
                    x.xdotool("mousemove", *place)
                wait_for("Records hovered", lambda: looks.hovered(x.shot(), "Records"), 20)
                x.xdotool("click", 1)
                wait_for("the records screen", lambda: looks.is_records(x.shot()), 20)
                code = escape_ends(x, game)
                if code != 0:
                    raise AssertionError(f"Escape ended the game with {code}")
            finally:
                if game.poll() is None:
                    game.kill()
            saved = app_data_zuvo()
            missing = [name for name in RECORD_FILES if not os.path.isfile(os.path.join(saved, name))]
            if missing:
                raise AssertionError(f"no {', '.join(missing)} in {saved}")
            copied = [name for name in os.listdir(saved) if name.endswith((".bmp", ".wav"))]
            if copied:
                raise AssertionError(f"the game's data is in {saved}: {', '.join(copied)}")
            if sorted(os.listdir(folder)) != beside_before or os.listdir(elsewhere):
                raise AssertionError("the game wrote beside the executable or where it was started")

            game = start(x, ["wine", exe], elsewhere, log)
            try:
                wait_for("the menu again", lambda: looks.is_menu(x.shot()), START_TIMEOUT)
                window = wait_for("the game's window",
                                  lambda: x.xdotool_output("search", "--name", "^Zuvo$").split(), 20)
                for each in window:
                    x.close_request(each)
                code = ended(game, 30)
                if code != 0:
                    raise AssertionError(f"the close request ended the game with {code}")
            finally:
                if game.poll() is None:
                    game.kill()
        # The native game last: its window's going leaves the X focus nowhere for a next one.
        if args.native:
            reference = native_menu(x, args.native, args.native_data, work, looks)
            share = differing_share(menu, reference)
            print(f"menu: {share:.4%} of the pixels differ from the native game's")
            if share > 0:
                png_write(os.path.join(work, "native-menu.png"), reference)
                raise AssertionError(f"the menu differs from the native one in {share:.2%}")
        print("zuvo.exe end to end under Wine: passed")
    finally:
        x.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
