// The start-up the desktop programs share (zuvo on Linux, zuvo.exe on Windows): one command
// line read alike, then the game, or a recorded run watched or verified, on the backend and
// in the folder the program supplies.
#pragma once
#include <string>
#include <vector>

class Backend;

// What a desktop program supplies. Each operation that fails has told the player why (on
// the terminal, or in a message box where there is none) before it returns.
class DesktopHost {
 public:
  virtual ~DesktopHost() = default;
  // Moves into the folder to play in (the data found, the records kept there); false when
  // it cannot.
  virtual bool folder_enter() = 0;
  // The window's backend, made on the first call and owned by the host; null when no window
  // can be made. `shown` names what it would show ("game" or "run") for the player's message.
  virtual Backend* window_open(const char* shown) = 0;
  // Whether the window keeps the game's pace (false while a watched run fast-forwards).
  virtual void window_paced(bool paced) = 0;
  // Tells the player of a failure that is not the window's or the folder's.
  virtual void tell(const std::string& text) = 0;
  // The program's own file (UTF-8), started again to send a record's run to a board.
  virtual std::string executable() = 0;
};

// What the command line may hold, as `--help` prints it.
extern const char desktop_usage[];

// Runs the program for `arguments` (UTF-8, the program's own name first) and gives its exit
// code. No argument plays the game (1 when it cannot start), sending each run that sets a
// record to the board of `--board URL` or ZUVO_BOARD, if any; `--help` prints the usage on
// standard output (0); `--watch FILE` plays a run in the window and `--verify FILE` verifies
// one without drawing, the report on standard output and refusals told (0 the run matches,
// 1 it differs, 2 it cannot be read); `--submit FILE [--board URL] [--name NAME]` sends a run
// to a board (0 on the board, 1 refused, 2 not sent); anything else tells the usage (2).
int desktop_main(const std::vector<std::string>& arguments, DesktopHost& host);
