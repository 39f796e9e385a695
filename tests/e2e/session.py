"""One run of the real zuvo executable on a private X server, driven like a player drives it.

Input goes through xdotool as real X events. The game's pointer lies under the X pointer,
mapped into its 800 x 600 picture, so both kinds of pointing reach it: `mousemove X Y`
(absolute, as a tablet, a virtual machine or a remote desktop moves the pointer) and
`mousemove_relative` (as a mouse does). On a screen at a multiple of the picture's size
(scale), both are sent in screen pixels, that many per picture pixel. The game reads the
mouse and keyboard once per frame: a press is either held until the screen shows a frame
that has seen it (press()), or tapped as xdotool taps keys, a few milliseconds down
(tap()), which the game must not miss either."""

import os
import shutil
import subprocess
import time

from xscreen import HEIGHT, WIDTH, Xserver, png_write, wait_for

DOT = (0, 100, 175)  # the filled dot the game draws at its pointer


def data_copy(generated_data, directory, records=None):
    """A fresh data directory: the generated pictures and sounds, and these record files."""
    os.makedirs(directory)
    for name in sorted(os.listdir(generated_data)):
        if name.endswith((".bmp", ".wav")):
            shutil.copy(os.path.join(generated_data, name), directory)
    for name, content in (records or {}).items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(content)
    return directory


class Session:
    """The game started from cwd by command (a program, or a program and its arguments) on a
    private X server; it keeps its files in `files` (its working directory: cwd itself
    unless a launcher moves it)."""

    def __init__(self, command, workdir, cwd, files=None, timeout=60, env=None, scale=1):
        self.workdir = workdir
        self.timeout = timeout
        self.data = files or cwd
        self.scale = scale
        self.x = Xserver(workdir, scale)
        self.audio_path = os.path.join(workdir, "audio.raw")
        environment = self.x.env()
        environment.update(env or {}, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="disk",
                           SDL_DISKAUDIOFILE=self.audio_path)
        # In a sanitized build: the system libraries SDL loads (D-Bus, X11) keep memory to the
        # end, which the leak check would count against the exit code. The engine's own leaks
        # are checked by the headless tests and the soak.
        environment["ASAN_OPTIONS"] = ":".join(
            filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.game_log = open(os.path.join(workdir, "zuvo.log"), "wb")
        argv = [command] if isinstance(command, str) else command
        self.game = subprocess.Popen(argv, cwd=cwd, env=environment, stdout=self.game_log,
                                     stderr=subprocess.STDOUT)
        self.px = self.py = 0
        self.shots_saved = 0
        self.last_shot = None

    # Screen -------------------------------------------------------------------------------

    def shot(self):
        if self.game.poll() is not None:
            raise RuntimeError(f"zuvo ended early with exit code {self.game.returncode}")
        self.last_shot = self.x.shot()
        return self.last_shot

    def wait_screen(self, what, test, timeout=None, save=True):
        """Polls screen pictures until test(shot) holds; returns that picture."""
        found = []

        def seen():
            shot = self.shot()
            if test(shot):
                found.append(shot)
                return True
            return False

        try:
            wait_for(what, seen, timeout or self.timeout)
        except TimeoutError:
            if save:
                self.save_shot("timeout", self.x.shot())
            raise
        return found[0]

    def save_shot(self, label, shot):
        self.shots_saved += 1
        png_write(os.path.join(self.workdir, f"{self.shots_saved:02d}-{label}.png"), shot)

    def dot_at(self, shot, x, y):
        return all(shot.pixel(px, py) == DOT
                   for px, py in ((x, y), (x - 3, y), (x + 3, y), (x, y - 3), (x, y + 3))
                   if 0 <= px < WIDTH and 0 <= py < HEIGHT)

    # Pointer -------------------------------------------------------------------------------

    def move(self, dx, dy):
        """Moves the pointer by (dx, dy) picture pixels as a mouse does, kept inside the
        picture as the game keeps it."""
        self.x.xdotool("mousemove_relative", "--", dx * self.scale, dy * self.scale)
        self.px = min(max(self.px + dx, 0), WIDTH - 1)
        self.py = min(max(self.py + dy, 0), HEIGHT - 1)

    def place(self, x, y):
        """Puts the pointer at (x, y) of the picture as an absolute device does: on the
        middle of the screen pixels showing that picture pixel."""
        half = self.scale // 2
        self.x.xdotool("mousemove", x * self.scale + half, y * self.scale + half)
        self.px, self.py = x, y

    def home(self):
        """The pointer into the top left corner, clear of every button."""
        self.move_to(0, 0, visible=False, absolute=True)

    def move_to(self, x, y, visible=True, absolute=False):
        """Moves the pointer to (x, y), by a relative move or (absolute) a placing one; with
        visible, until the game's dot shows there."""
        if absolute:
            self.place(x, y)
        else:
            self.move(x - self.px, y - self.py)
        if visible:
            self.wait_screen(f"the pointer at ({x}, {y})", lambda s: self.dot_at(s, x, y))

    def sync(self):
        """Returns once the screen shows a frame whose input poll saw every event sent before:
        the pointer is nudged and the game's dot awaited at its new place. Events arrive in
        order, so that frame has seen the earlier presses and releases too."""
        dx = 4 if self.px < WIDTH // 2 else -4
        self.move_to(self.px + dx, self.py)

    def click(self):
        """Left button down, held until a frame has seen it, and up; the caller waits for
        what the click does."""
        self.x.xdotool("mousedown", 1)
        self.sync()
        self.x.xdotool("mouseup", 1)

    # Keyboard ------------------------------------------------------------------------------

    def key_down(self, key):
        self.x.xdotool("keydown", key)

    def key_up(self, key):
        self.x.xdotool("keyup", key)

    def tap(self, key, what, test):
        """Taps key as xdotool does by default (down and up a few milliseconds apart, often
        between two of the game's frames); returns the picture showing what it must do."""
        self.x.xdotool("key", key)
        return self.wait_screen(what, test)

    def press(self, key, what, test):
        """Holds key until the screen shows what it must do, then lets it go; returns that
        picture."""
        self.key_down(key)
        try:
            return self.wait_screen(what, test)
        finally:
            self.key_up(key)

    # Audio ---------------------------------------------------------------------------------

    def audio_written(self):
        """Bytes of audio the disk driver has written so far (a time stamp into the record)."""
        try:
            return os.path.getsize(self.audio_path)
        except OSError:
            return 0

    # Process -------------------------------------------------------------------------------

    def cpu_seconds(self):
        """Processor time the game has used so far, user and system, from /proc."""
        with open(f"/proc/{self.game.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    # End -----------------------------------------------------------------------------------

    def wait_exit(self, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while self.game.poll() is None:
            if time.monotonic() > deadline:
                raise TimeoutError("zuvo did not end")
            time.sleep(0.05)
        return self.game.returncode

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        # A failed scenario keeps the last screen it saw: the picture says more than the check.
        if kind is not None and self.last_shot:
            self.save_shot("last-seen", self.last_shot)
        self.close()
        return False

    def close(self):
        if self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.game_log.close()
        self.x.close()
