// What verifying one submitted run found, as the worker processes tell it to the server.
#pragma once
#include <cstdint>
#include <string>

enum class VerdictKind {
  accepted,       // played to the end it records: score, floor and round below
  not_a_run,      // not a run file at all
  damaged,        // a run file whose checksum or parts do not add up
  other_version,  // a run file format or game version this server does not play
  other_data,     // recorded with other pictures than the server's
  differs,        // plays differently from its recording (frame below)
  too_long,       // more frames than the server's limit
  too_slow,       // ran out of CPU or wall time
  crashed,        // the verifier died on it
  duplicate,      // verified, but the same file was stored meanwhile
};

struct Verdict {
  VerdictKind kind = VerdictKind::crashed;
  std::int32_t score = 0;
  std::int32_t floor = 0;  // floors climbed, rounded as --verify prints it
  std::int32_t round = 0;
  std::uint32_t frames = 0;  // frames recorded; for `differs`, the first frame that differs
};

// A verdict of `kind` with no values.
Verdict verdict_of(VerdictKind kind);
// One line, "kind score floor round frames", and back; false for a line that is not one.
std::string verdict_line(const Verdict& verdict);
bool verdict_parse(const std::string& line, Verdict& verdict);
// The kind's stable word ("accepted", "not_a_run", ...).
const char* verdict_word(VerdictKind kind);
