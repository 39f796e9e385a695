// Verdicts as one line of text between a worker and the server.
#include "verdict.h"

#include <cstdio>
#include <cstring>

namespace {

// The order must follow VerdictKind's: a kind's number indexes this array, and a parsed word's
// index becomes the kind.
constexpr const char* verdict_words[] = {"accepted",   "not_a_run", "damaged",  "other_version",
                                         "other_data", "differs",   "too_long", "too_slow",
                                         "crashed",    "duplicate"};
constexpr int verdict_kinds = sizeof verdict_words / sizeof verdict_words[0];

}  // namespace

Verdict verdict_of(VerdictKind kind) {
  Verdict verdict;
  verdict.kind = kind;
  return verdict;
}

const char* verdict_word(VerdictKind kind) { return verdict_words[static_cast<int>(kind)]; }

std::string verdict_line(const Verdict& verdict) {
  char line[128];
  // For example, accepted with score 1200, floor 7, round 3 and 5400 frames gives "accepted 1200 7
  // 3 5400\n".
  std::snprintf(line, sizeof line, "%s %d %d %d %u\n", verdict_word(verdict.kind), verdict.score,
                verdict.floor, verdict.round, verdict.frames);
  return line;
}

bool verdict_parse(const std::string& line, Verdict& verdict) {
  char word[32];
  Verdict read;
  // %31s keeps the word within its 32 bytes. All five fields must be read, or the line is refused.
  if (std::sscanf(line.c_str(), "%31s %d %d %d %u", word, &read.score, &read.floor, &read.round,
                  &read.frames) != 5) {
    return false;
  }
  for (int kind = 0; kind < verdict_kinds; ++kind) {
    if (std::strcmp(word, verdict_words[kind]) == 0) {
      read.kind = static_cast<VerdictKind>(kind);
      // The caller's verdict is written only once the word matches a known kind.
      verdict = read;
      return true;
    }
  }
  return false;
}
