// Verifying and watching recorded runs.
#include "replay.h"

#include <cstdio>
#include <cstring>

#include "display/screen.h"
#include "input/input_frame.h"
#include "key_codes.h"
#include "input/keyboard.h"

#include "game.h"
#include "play.h"
#include "run_record.h"
#include "run_state.h"
#include "state.h"

namespace {

bool footers_match(const RunFooter& a, const RunFooter& b) {
  return a.score == b.score &&
         std::memcmp(&a.floor_count, &b.floor_count, sizeof a.floor_count) == 0 &&
         a.round == b.round && a.frames == b.frames && a.state_hash == b.state_hash;
}

// A frame differs when its check byte is not the recorded one, or when leaving the run disagrees
// with this being the footer's last frame: with 100 frames, leaving at frame 50, or not leaving at
// frame 99, both count.
bool frame_differs(const RunData& run, std::uint32_t frame) {
  const bool last = frame + 1 == run.footer.frames;
  return run_state_check() != run.checks[frame] || run_left() != last;
}

std::string outcome_text(const RunOutcome& outcome) {
  char line[96];
  std::snprintf(line, sizeof line, "score %d floor %d round %d\n", outcome.end.score,
                nearest(outcome.end.floor_count), outcome.end.round);
  std::string text = line;
  if (outcome.differs_at >= 0) {
    std::snprintf(line, sizeof line, "differs from the recording at frame %lld\n",
                  static_cast<long long>(outcome.differs_at));
    text += line;
  }
  return text;
}

std::uint64_t started_data_sum;  // the sum of the pictures the game was started with

// Must run before run_report, which compares the run's data sum with the sum taken here.
void started(bool drawing) {
  game_startup();
  screen_drawing_set(drawing ? 1 : 0);
  started_data_sum = run_data_sum();
}

// `hook` plays the decoded run on the started game: the report and the exit code.
int run_report(const RunData& run, RunFrameHook hook, std::string& report) {
  // Other pictures only add a warning; the run is still played.
  if (run.data_sum != started_data_sum) {
    report += "warning: recorded with other pictures than these; it may play differently\n";
  }
  RunOutcome outcome;
  // run_play fails when the start state does not load or the input runs out before the footer's
  // frame count; both are reported as a damaged file.
  if (!run_play(run, hook, outcome)) {
    report += run_file_error_text(RunFileError::damaged) + "\n";
    return run_unreadable;
  }
  report += outcome_text(outcome);
  // A watch stopped early with no differing frame so far still counts as matching; the run differs
  // only once a differing frame was found.
  const bool stopped = outcome.frames < run.footer.frames && outcome.differs_at < 0;
  return outcome.differs_at < 0 || stopped ? run_matches : run_differs;
}

// The file read, the game started and `hook` playing the run; ends the game.
int run_file_play(const RunBytes& bytes, bool drawing, RunFrameHook hook, std::string& report) {
  RunData run;
  const RunFileError error = run_file_decode(bytes, run);
  if (error != RunFileError::none) {
    report = run_file_error_text(error) + "\n";
    return run_unreadable;
  }
  started(drawing);
  const int result = run_report(run, hook, report);
  // Reached for every decoded run, matching or not; a decode error returns before the game was
  // started, so it has nothing to shut down.
  game_shutdown();
  return result;
}

// The pacer callback and the Space state seen in the previous frame, kept between watch_frame
// calls and reset by run_watch.
struct Watch {
  void (*fast)(bool held);
  bool held;
};
Watch watch;

// The pacer is told only of a change: starting it again every frame slowed watching down.
bool watch_frame(std::uint32_t frame) {
  keyboard_poll();
  // Returning false makes run_play stop before this frame's input is taken.
  if (key_down(key_escape)) return false;
  const bool held = key_down(DIK_SPACE) != 0;
  // Frame 0 always tells the pacer, so watching starts at the right speed.
  if (frame == 0 || held != watch.held) watch.fast(held);
  watch.held = held;
  return true;
}

}  // namespace

bool run_play(const RunData& run, RunFrameHook before, RunOutcome& outcome) {
  // Reset first, so a false return leaves no earlier run's outcome behind.
  outcome = RunOutcome{};
  if (!run_state_load(run.start_state.data(), run.start_state.size())) return false;
  game.screen = Screen::play;
  InputDecoder input(run.input);
  InputFrame fed;
  for (std::uint32_t frame = 0; frame < run.footer.frames; ++frame) {
    // Nothing is fed during the hook, so it reads the engine's own keyboard.
    input_frame_feed(nullptr);
    if (before && !before(frame)) break;
    if (!input.next(fed)) return false;  // nothing fed now
    input_frame_feed(&fed);
    play_frame();
    ++outcome.frames;
    if (outcome.differs_at < 0 && frame_differs(run, frame)) outcome.differs_at = frame;
    // The run's own end stops the loop even when the footer counts more frames; the outcome is
    // then not whole.
    if (run_left()) break;
  }
  outcome.end = RunFooter{game.run.score, game.run.floor_count, game.run.round, outcome.frames,
                          run_state_hash()};
  input_frame_feed(nullptr);
  const bool whole = outcome.frames == run.footer.frames;
  // The footer is checked only after every frame played with no earlier difference, and a mismatch
  // is charged to the last frame.
  if (whole && outcome.differs_at < 0 && !footers_match(outcome.end, run.footer)) {
    outcome.differs_at = outcome.frames - 1;
  }
  return true;
}

int run_verify(const RunBytes& bytes, std::string& report) {
  return run_file_play(bytes, false, nullptr, report);
}

void run_verify_startup() { started(false); }

// Needs run_verify_startup first; the game is not shut down here.
int run_verify_started(const RunData& run, std::string& report) {
  return run_report(run, nullptr, report);
}

int run_watch(const RunBytes& bytes, void (*fast)(bool held), std::string& report) {
  watch = Watch{fast, false};
  return run_file_play(bytes, true, watch_frame, report);
}
