// What the board answers, as HTTP status and JSON: entries, pages and every refusal, each with
// its own stable `error` word and a reason a player can read.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "board_store.h"
#include "verdict.h"

struct Answer {
  int status = 200;
  std::string body;     // JSON
  int retry_after = 0;  // seconds, for 429 and 503
};

// The refusals that do not come from a verdict.
enum class Refusal {
  bad_name,
  too_large,
  duplicate,
  flood,
  queue_full,
  bad_id,
  bad_query,
  not_found,
  storage
};

Answer answer_refusal(Refusal refusal, int retry_after = 0);
// A verdict other than `accepted`; `max_frames` for the reason of `too_long`.
Answer answer_verdict(const Verdict& verdict, std::uint32_t max_frames);
// An entry, and with `place` its place on each board (201 for a new one).
std::string answer_entry(const BoardEntry& entry, const int* place = nullptr);
// A page of a board: its entries and the cursor of the next page, if any.
std::string answer_page(BoardOrder order, const std::vector<BoardEntry>& entries,
                        const std::optional<BoardCursor>& next);

// Checked request values: nothing from a request is used before it passes these.
std::optional<std::int64_t> request_id(const std::string& text);
std::optional<BoardOrder> request_order(const std::string& text);  // empty: score
std::optional<int> request_limit(const std::string& text);         // empty: 20; 1 to 100
std::optional<BoardCursor> request_cursor(const std::string& text);
std::string cursor_text(const BoardCursor& cursor);
