// Sending runs to a board (zuvo-board): `zuvo --submit`, and a record's run sent in the
// background when a board is configured. Nothing is ever sent to a board not configured.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "game/run_bytes.h"

// What became of a submission: its exit code as verifying's (0 on the board, 1 refused by
// it, 2 not sent: the board cannot be reached or gives no answer of a board) and the lines
// to print.
struct BoardSent {
  int exit_code = 2;
  std::string text;
};

// The board configured: `option` (from --board) when given, else the environment's ZUVO_BOARD;
// empty for none.
std::string board_configured(const char* option);

// POST /api/runs on the board at `board` (e.g. http://127.0.0.1:8080) with `run` as the
// body and `name` (when not empty) as a query parameter, waiting at most `seconds`.
BoardSent board_submit(const std::string& board, const RunBytes& run, const std::string& name,
                       long seconds);

// The run file `file` (UTF-8) read and submitted as board_submit does, waiting at most 30 s;
// not sent (exit code 2) when it cannot be read or `board` is empty.
BoardSent board_submit_file(const std::string& file, const std::string& board,
                            const std::string& name);

// From now on the game sends each run that sets a record to `board` as the record is saved,
// in a process of its own (`executable` --submit), so that neither play nor the game's end
// waits for the network.
void board_send_records(const std::string& executable, const std::string& board);

// A board's answers are a few hundred bytes; a longer one is cut off as no answer.
inline constexpr std::size_t board_answer_most = 1 << 20;

// One HTTP POST of an octet stream; `status` 0 when no answer came (`error` says why).
struct HttpAnswer {
  long status = 0;
  std::string body;
  std::string error;
};
HttpAnswer http_post(const std::string& url, const RunBytes& body, long seconds);
// Starts `executable` with `arguments`, its output thrown away, and never waits for it.
void process_start_detached(const std::string& executable,
                            const std::vector<std::string>& arguments);
