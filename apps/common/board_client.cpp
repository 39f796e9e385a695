// Submissions to a board and its answers in words.
#include "apps/common/board_client.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/run_file.h"
#include "game/run_record.h"

namespace {

// Letters, digits and - . _ ~ as they are; every other byte as %XX.
std::string query_escaped(const std::string& text) {
  // Indexed by half a byte. A space (32) gives 32 >> 4 = 2 and 32 & 15 = 0, so "%20"; the UTF-8
  // bytes 195 and 169 give "%C3%A9".
  static const char hex[] = "0123456789ABCDEF";
  std::string escaped;
  // Each byte is taken as unsigned, so one of 128 or more shifts to 8..15 and never indexes the
  // table with a negative value.
  for (const unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    }
  }
  return escaped;
}

std::string runs_url(std::string board, const std::string& name) {
  while (!board.empty() && board.back() == '/') board.pop_back();
  std::string url = board + "/api/runs";
  // An empty name adds no query at all, so the board receives the run with no name parameter.
  if (!name.empty()) url += "?name=" + query_escaped(name);
  return url;
}

// A missing key prints as "?". A present one prints as its JSON text, so a number shows as 6 and a
// string keeps its quotes.
std::string value_text(const nlohmann::json& entry, const char* key) {
  const auto value = entry.find(key);
  return value == entry.end() ? "?" : value->dump();
}

// "on the board as ABC: score 6 (place 3), floor 3 (place 5), round 1 (place 9)"
std::string entry_text(const nlohmann::json& entry) {
  std::string text = "on the board";
  if (entry.contains("name") && entry["name"].is_string())
    text += " as " + entry["name"].get<std::string>();
  const char* separator = ": ";
  for (const char* board : {"score", "floor", "round"}) {
    text += separator + std::string(board) + " " + value_text(entry, board);
    // The place is added only when "place" is an object; a place object without this board shows
    // "(place ?)".
    if (entry.contains("place") && entry["place"].is_object())
      text += " (place " + value_text(entry["place"], board) + ")";
    separator = ", ";
  }
  return text + "\n";
}

// Kept at file scope because record_run_send is a plain function pointer with no context of its
// own; board_send_records fills both before it installs the observer.
std::string board_for_records;
std::string executable_for_records;

void record_run_send(const char* name) {
  process_start_detached(executable_for_records, {"--submit", name, "--board", board_for_records});
}

}  // namespace

std::string board_configured(const char* option) {
  // A given option wins even when it is empty, so an empty --board value means no board even with
  // ZUVO_BOARD set.
  if (option) return option;
  const char* environment = std::getenv("ZUVO_BOARD");
  return environment ? environment : "";
}

BoardSent board_submit(const std::string& board, const RunBytes& run, const std::string& name,
                       long seconds) {
  const HttpAnswer answer = http_post(runs_url(board, name), run, seconds);
  if (answer.status == 0)
    return BoardSent{2, "cannot reach the board at " + board + ": " + answer.error + "\n"};
  // Parsed with exceptions off, so a body that is not JSON becomes a discarded value, which is not
  // an object and falls through to the last answer.
  const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  // Only 201 with an object counts as on the board; any other status with an object but no "error"
  // ends as not sent (2).
  if (answer.status == 201 && body.is_object()) return BoardSent{0, entry_text(body)};
  if (body.is_object() && body.contains("error")) {
    const auto reason = body.find("reason");
    // A string "reason" is preferred; otherwise the "error" value is printed as its JSON text.
    const std::string why = reason != body.end() && reason->is_string() ? reason->get<std::string>()
                                                                        : body["error"].dump();
    return BoardSent{1, "refused by the board: " + why + "\n"};
  }
  return BoardSent{
      2, "no answer of a board from " + board + " (HTTP " + std::to_string(answer.status) + ")\n"};
}

BoardSent board_submit_file(const std::string& file, const std::string& board,
                            const std::string& name) {
  RunBytes bytes;
  if (!run_file_load(std::filesystem::path(std::u8string(file.begin(), file.end())), bytes))
    return BoardSent{2, "cannot read " + file + "\n"};
  // The file is read before the board is checked, so an unreadable file is reported even when no
  // board is configured.
  if (board.empty()) return BoardSent{2, "no board to send to (--board URL or ZUVO_BOARD)\n"};
  return board_submit(board, bytes, name, 30);
}

void board_send_records(const std::string& executable, const std::string& board) {
  executable_for_records = executable;
  board_for_records = board;
  // The two names are stored before the observer is installed, so the first record's send already
  // finds them.
  run_record_kept_observer_set(record_run_send);
}
