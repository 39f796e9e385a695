// Playing recorded runs again: the start state put in place, then every frame with its
// recorded input fed to the engine and its state checked against the recording; verified
// headless as fast as it goes, or watched in the window at game speed.
#pragma once
#include <cstdint>
#include <string>

#include "run_file.h"

struct RunOutcome {
  std::uint32_t frames = 0;      // frames played
  std::int64_t differs_at = -1;  // first frame whose state differs from the recording; -1: none
  RunFooter end;                 // as played
};

// Called before frame `frame`; false stops the playing there. The engine's own input may be
// read in it (nothing is fed during the call).
using RunFrameHook = bool (*)(std::uint32_t frame);

// Plays `run` on the started game (game_startup) from its start state; false when the start
// state does not load (see run_state_load) or the input holds fewer frames than the footer. A frame
// differs when its check byte does, when the run ends before its last frame or not at it, and the
// last frame when the footer does.
bool run_play(const RunData& run, RunFrameHook before, RunOutcome& outcome);

// Exit codes of verifying and watching.
inline constexpr int run_matches = 0;
inline constexpr int run_differs = 1;
inline constexpr int run_unreadable = 2;

// Verifies a run file's bytes on the backend set and the data in the current directory,
// nothing drawn: the whole game from start-up to its end. `report` receives the lines to
// print (a warning for other pictures, then score, floor and round, or why the file is
// refused, or where the play differs). Returns one of the exit codes above.
int run_verify(const RunBytes& bytes, std::string& report);

// Verifying many runs on one start-up, as a server does: run_verify_startup starts the game
// for verifying (the backend set, the data in the current directory, nothing drawn) and
// run_verify_started then verifies one decoded run on it, with run_verify's report and exit
// code. A run leaves the game at its end, not at the start-up: each run is verified on a
// copy of the started process (a child forked after run_verify_startup).
void run_verify_startup();
int run_verify_started(const RunData& run, std::string& report);

// Watches a run in the window at game speed: `fast` is told before the first frame whether
// the fast-forward key (Space) is held, then whenever that changes; Escape or closing the
// window stops. Exit codes as for
// run_verify (a stopped watch counts as matching).
int run_watch(const RunBytes& bytes, void (*fast)(bool held), std::string& report);
