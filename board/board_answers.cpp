// The board's answers and request checks.
#include "board_answers.h"

#include <charconv>
#include <ctime>

#include <nlohmann/json.hpp>

namespace {

// The index of each word equals the BoardOrder value: request_order casts an index to BoardOrder
// and answer_page casts one back.
constexpr const char* order_words[board_orders] = {"score", "floor", "round"};

Answer refusal(int status, const char* error, const std::string& reason, int retry_after = 0) {
  // Every refusal body is a JSON object with exactly two fields, error and reason; retry_after
  // stays 0 unless the caller passes a wait.
  return Answer{status, nlohmann::json{{"error", error}, {"reason", reason}}.dump(), retry_after};
}

std::string date_text(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  // Zero seconds formats as "1970-01-01T00:00:00Z", 20 characters, which fits in the 32-byte
  // buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

nlohmann::json entry_json(const BoardEntry& entry) {
  // The run link is built from the id: id 42 gives "/api/runs/42.run".
  const std::string id = std::to_string(entry.id);
  return {{"id", entry.id},
          {"name", entry.name},
          {"score", entry.score},
          {"floor", entry.floor},
          {"round", entry.round},
          {"frames", entry.frames},
          {"date", date_text(entry.submitted)},
          {"run", "/api/runs/" + id + ".run"}};
}

// Digits only, at most `digits` of them, optionally after a minus sign.
std::optional<std::int64_t> whole(std::string_view text, int digits, bool negative) {
  // A leading minus is accepted only when `negative` is set; otherwise "-12" fails because '-' is
  // not a digit.
  const bool minus = negative && !text.empty() && text[0] == '-';
  const std::string_view number = text.substr(minus ? 1 : 0);
  // The digit cap also prevents overflow: 18 digits stay below 2^63, and so do the 10 digits used
  // for cursor values.
  if (number.empty() || number.size() > static_cast<std::size_t>(digits)) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : number) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  return minus ? -value : value;
}

}  // namespace

Answer answer_refusal(Refusal refusal_kind, int retry_after) {
  // Each kind has its own status and error word; the 500 after the switch is reached only by a
  // value outside the enum.
  switch (refusal_kind) {
    case Refusal::bad_name: return refusal(400, "bad_name", "a name is 1 to 3 letters, A to Z");
    case Refusal::too_large:
      return refusal(413, "too_large", "the body is larger than a run file may be");
    case Refusal::duplicate: return refusal(409, "duplicate", "this run is already on the board");
    case Refusal::flood:
      return refusal(429, "flood", "too many submissions from this address; try again later",
                     retry_after);
    case Refusal::queue_full:
      return refusal(503, "queue_full", "too many runs waiting to be verified; try again later",
                     retry_after);
    case Refusal::bad_id: return refusal(400, "bad_id", "an entry's id is a whole number");
    case Refusal::bad_query:
      return refusal(400, "bad_query",
                     "by is score, floor or round; limit 1 to 100; after a cursor from a page");
    case Refusal::not_found: return refusal(404, "not_found", "no such entry");
    case Refusal::storage:
      return refusal(503, "storage", "the board's database cannot be reached; try again later",
                     retry_after);
  }
  return refusal(500, "internal", "");
}

Answer answer_verdict(const Verdict& verdict, std::uint32_t max_frames) {
  // `accepted` is not a refusal, so it falls through to the 500 after the switch; a duplicate
  // verdict gives the same 409 as Refusal::duplicate.
  switch (verdict.kind) {
    case VerdictKind::not_a_run: return refusal(415, "not_a_run", "this is not a Zuvo run file");
    case VerdictKind::damaged:
      return refusal(422, "damaged",
                     "the run file is damaged: its checksum or parts do not add up");
    case VerdictKind::other_version:
      return refusal(422, "other_version",
                     "the run was recorded by another version of Zuvo than this board plays");
    case VerdictKind::other_data:
      return refusal(422, "other_data",
                     "the run was recorded with other pictures than this board's");
    case VerdictKind::differs:
      // The frame number in the reason comes from verdict.frames.
      return refusal(422, "differs",
                     "the run plays differently from its recording, from frame " +
                         std::to_string(verdict.frames));
    case VerdictKind::too_long:
      return refusal(
          413, "too_long",
          "the run is longer than this board's limit of " + std::to_string(max_frames) + " frames");
    case VerdictKind::too_slow:
      return refusal(422, "too_slow", "the run took longer to verify than this board allows");
    case VerdictKind::crashed: return refusal(422, "crashed", "the verifier failed on this run");
    case VerdictKind::duplicate: return answer_refusal(Refusal::duplicate);
    case VerdictKind::accepted: break;
  }
  return refusal(500, "internal", "");
}

std::string answer_entry(const BoardEntry& entry, const int* place) {
  nlohmann::json json = entry_json(entry);
  if (place) {
    // `place` is read as three ints, the places on the score, floor and round boards, in that
    // order.
    json["place"] = {{"score", place[0]}, {"floor", place[1]}, {"round", place[2]}};
  }
  return json.dump();
}

std::string answer_page(BoardOrder order, const std::vector<BoardEntry>& entries,
                        const std::optional<BoardCursor>& next) {
  nlohmann::json json{{"by", order_words[static_cast<int>(order)]},
                      {"entries", nlohmann::json::array()},
                      {"next", next ? nlohmann::json(cursor_text(*next)) : nlohmann::json()}};
  for (const BoardEntry& entry : entries) json["entries"].push_back(entry_json(entry));
  return json.dump();
}

std::optional<std::int64_t> request_id(const std::string& text) {
  // Ids are unsigned, at most 18 digits and at least 1: "007" is read as 7, and "0" and "-3" are
  // refused.
  const auto id = whole(text, 18, false);
  if (!id || *id < 1) return std::nullopt;
  return id;
}

std::optional<BoardOrder> request_order(const std::string& text) {
  // An empty order picks score; any other text must equal one of the words exactly.
  if (text.empty()) return BoardOrder::score;
  for (int order = 0; order < board_orders; ++order) {
    if (text == order_words[order]) return static_cast<BoardOrder>(order);
  }
  return std::nullopt;
}

std::optional<int> request_limit(const std::string& text) {
  if (text.empty()) return 20;
  const auto limit = whole(text, 3, false);
  // The limit has at most 3 digits and lies between 1 and 100: "100" passes, while "101" and
  // "0100" are refused.
  if (!limit || *limit < 1 || *limit > 100) return std::nullopt;
  return static_cast<int>(*limit);
}

std::optional<BoardCursor> request_cursor(const std::string& text) {
  // The text is split at the first dot, so "-5.17" gives value -5 and id 17, and "1.2.3" fails
  // because "2.3" is not an id.
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return std::nullopt;
  const auto value = whole(std::string_view(text).substr(0, dot), 10, true);
  const auto id = request_id(text.substr(dot + 1));
  if (!value || !id) return std::nullopt;
  return BoardCursor{*value, *id};
}

std::string cursor_text(const BoardCursor& cursor) {
  // This writes the form that request_cursor reads, so a cursor with an id of at least 1 and a
  // value of at most 10 digits parses back to itself.
  return std::to_string(cursor.value) + "." + std::to_string(cursor.id);
}
