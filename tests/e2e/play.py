"""One run of play, from its first frame to the game-over lines, steered from outside."""

import contextlib
import subprocess
import time

STEER_LOW, STEER_HIGH = 55, 105  # pointer x that keeps the figure over the stacked floors
PLAY_Y = 150  # the pointer's height in play, clear of the texts
GOAL_SECONDS = 4  # of steering over the floors before the figure is let fall
IDLE_SECONDS = 2  # over which the game's processor use is measured while in the background
IDLE_SHARE = 0.05  # of one core, at most, while it waits in the background


@contextlib.contextmanager
def focus_taken(s):
    """Another window, raised over the middle of the screen and given the focus for as long
    as the block runs; yields its window id."""
    thief = subprocess.Popen(["xmessage", "-title", "focus-thief", "-geometry",
                              "360x120+220+240", "Zuvo has lost the focus"], env=s.x.env(),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = s.x.xdotool_output("search", "--sync", "--name", "^focus-thief$")
        check(found, "the other window appeared")
        window = found.split()[0]
        s.x.xdotool("windowraise", window)
        s.x.xdotool("windowfocus", "--sync", window)
        yield window
    finally:
        thief.terminate()
        thief.wait()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


class Play:
    """Steers the figure over the floors the first run stacks at the left edge until it has
    bounced and faced both ways (and, with steal_focus, until the focus was taken away and
    given back), then into the column with the fewest floors until it falls out.

    on_bounce(play) runs once, in the first poll after a bounce was seen and a while later."""

    STEER_START = STEER_LOW + 20

    def __init__(self, s, looks, reader, steal_focus=False, on_bounce=None):
        self.s, self.looks, self.reader = s, looks, reader
        self.steal_focus = steal_focus
        self.on_bounce = on_bounce
        self.seen = set()  # figure pictures seen
        self.focus_done = False
        self.figure_after_focus = False  # the figure seen, pixel-exact, after the focus came back

    @property
    def bounced(self):
        return any(name.startswith("rising") for name in self.seen)

    @property
    def faced_both_ways(self):
        return any("left" in name for name in self.seen) and \
            any("right" in name for name in self.seen)

    def game_over(self, shot):
        """The results once the game-over lines show; their picture does not change any
        more, so results that cannot be read then fail the test."""
        if not self.looks.game_over_shown(shot):
            return None
        for _ in range(10):
            results = self.looks.game_over(shot, self.reader)
            if results:
                return results
            shot = self.s.shot()  # the pointer's trail may have lain over a text
        self.s.save_shot("unreadable", shot)
        raise AssertionError("the game-over results and counters read alike")

    def run(self):
        """Returns the first picture with the game-over lines and the results they show."""
        s = self.s
        s.move(self.STEER_START - s.px, PLAY_Y - s.py)
        started = time.monotonic()
        toward = STEER_HIGH
        while True:
            shot = s.shot()
            over = self.game_over(shot)
            if over:
                return s.last_shot, over
            figures = self.looks.figures_seen(shot)
            self.seen |= figures.keys()
            if self.focus_done and figures:
                self.figure_after_focus = True
            if self.bounced and self.steal_focus and not self.focus_done:
                self.focus_away_and_back()
                continue
            if self.bounced and self.on_bounce and time.monotonic() - started > 1.5:
                self.on_bounce(self)
                self.on_bounce = None
            if self.bounced and self.faced_both_ways and self.on_bounce is None and \
                    self.focus_done == self.steal_focus and \
                    time.monotonic() - started > GOAL_SECONDS:
                break
            check(time.monotonic() - started < s.timeout, "the figure bounced and turned")
            # Sweeping to and fro turns the figure (it faces the pointer's side of it).
            if abs(s.px - toward) < 4:
                toward = STEER_LOW if toward == STEER_HIGH else STEER_HIGH
            s.move(4 if toward > s.px else -4, 0)
        log(f"figure seen as: {', '.join(sorted(self.seen))}; steering it off the floors")
        return self.fall_out()

    def fall_out(self):
        s = self.s
        deadline = time.monotonic() + s.timeout
        next_choice = 0.0
        while True:
            shot = s.shot()
            over = self.game_over(shot)
            if over:
                return s.last_shot, over
            check(time.monotonic() < deadline, "the figure fell out")
            if time.monotonic() >= next_choice:
                floors = self.looks.floors_seen(shot)
                x = min(range(40, 761, 20), key=lambda x: (
                    sum(fx - 30 < x < fx + 130 for fx, _ in floors), abs(x - s.px)))
                s.move(x - s.px, 0)
                next_choice = time.monotonic() + 0.3

    def focus_away_and_back(self):
        """Another window takes the focus: the game must stop presenting (its display is
        lost) and wait without using the processor. Focused again, it must go on from where
        it stopped (the counters of its first new frame are those of its last one), its
        sprites restored pixel for pixel."""
        s, looks = self.s, self.looks
        before, read_at = self.readable_counters()
        log("focus: another window raised and focused")
        with focus_taken(s) as thief_window:
            lost_after = time.monotonic() - read_at
            still = self.wait_still()
            self.check_idle()
            log("focus: the other window lowered, focus given back")
            s.x.xdotool("windowunmap", "--sync", thief_window)
            game_window = s.x.xdotool_output("search", "--name", "^Zuvo$").split()[0]
            s.x.xdotool("windowraise", game_window)
            s.x.xdotool("windowfocus", "--sync", game_window)
        shot = s.wait_screen("play presented again, its sprites right", self.sprites_right)
        self.check_resumed(before, lost_after, still, shot)
        first = looks.lava_offset(shot)
        s.wait_screen("the lava swaying on", lambda sh: looks.lava_offset(sh) not in (None, first))
        self.focus_done = True
        if not looks.game_over_shown(shot):
            self.figure_after_focus = True
            # The mouse is the game's again: its dot follows.
            s.move_to(s.px, PLAY_Y + 250)
            s.move_to(s.px, PLAY_Y)
        log("focus: the game goes on")

    def sprites_right(self, shot):
        """Floors, and the figure while it is in play, found pixel for pixel; lava, backdrop
        (also where the other window was) and counters."""
        looks = self.looks
        if not looks.is_play(shot) or not looks.floors_seen(shot):
            return False
        if looks.backdrop_agreement(shot, (220, 240, 580, 360)) < 0.6:
            return False
        return bool(looks.game_over_shown(shot) or looks.figures_seen(shot))

    def counters(self, shot):
        """Score, floor, countdown and round from the picture, None where unreadable."""
        background = self.looks.play_background(shot)
        if background is None:
            return [None] * 4
        return self.looks.hud_counters(shot, self.reader, background)

    def check_idle(self):
        s = self.s
        before = s.cpu_seconds()
        time.sleep(IDLE_SECONDS)  # a measuring window, not a wait for the game
        used = s.cpu_seconds() - before
        log(f"focus: the game used {used:.2f} s of processor time in {IDLE_SECONDS} s away")
        check(used <= IDLE_SHARE * IDLE_SECONDS,
              f"the game waits in the background ({used:.2f} s of processor time in "
              f"{IDLE_SECONDS} s)")

    def readable_counters(self):
        """The counters from the first picture where the figure leaves them all readable,
        and when that picture was taken."""
        deadline = time.monotonic() + self.s.timeout
        while True:
            taken = time.monotonic()
            counters = self.counters(self.s.shot())
            if None not in counters:
                return counters, taken
            check(taken < deadline, "the counters readable in play")

    def check_resumed(self, before, lost_after, still, shot):
        """The first frame after the focus came back goes on from the last one before: the
        run not over, the same round, at most one more floor climbed, and the countdown
        (three a second) on by a frame or two from the still picture; where the figure
        covers the counters there, from the counters read lost_after seconds before the
        focus went."""
        check(not self.looks.game_over_shown(shot), "the run goes on after the focus came back")
        resumed = self.counters(shot)
        for _ in range(10):
            if None not in resumed:
                break
            resumed = self.counters(self.s.shot())  # the trail may lie over a counter
        stopped = self.counters(still)
        log(f"focus: counters {before} {lost_after:.2f} s before the focus went, {stopped} "
            f"when the game stopped, {resumed} when it went on")
        if None in resumed:
            self.s.save_shot("went-on", shot)
        check(None not in resumed, "the counters read when play went on")
        score, floor, countdown, run_round = before
        slack = 1 + 3 * lost_after  # the countdown's fall until the focus went
        if None not in stopped:
            score, floor, countdown, run_round = stopped
            slack = 0
        check(resumed[3] == run_round and countdown - slack - 1 <= resumed[2] <= countdown + 1 and
              floor <= resumed[1] <= floor + 1 + slack and
              score <= resumed[0] <= score + (run_round + 1) * (1 + slack),
              f"play went on where it stopped: {before} or {stopped}, then {resumed}")

    def wait_still(self, quiet=0.75):
        """Waits until the lava band left and right of the other window has not changed for
        quiet seconds: the game, whose lava moves every frame, has stopped presenting.
        Returns that still picture."""
        s = self.s

        def band():
            shot = s.shot()
            return b"".join(shot.row(y, 0, 220) + shot.row(y, 580, 800) for y in range(550, 600, 4))

        last, since = band(), time.monotonic()
        deadline = since + s.timeout
        while time.monotonic() - since < quiet:
            check(time.monotonic() < deadline, "the game stopped presenting without the focus")
            now = band()
            if now != last:
                last, since = now, time.monotonic()
        return s.last_shot
