// Key strokes turned into key table changes and backend commands.
#include "platform/key_strokes.h"

#include <utility>

namespace {
constexpr int enter_place = 0x1C, f12_place = 0x58;
}  // namespace

// Records each code sent per key place, so a release gives back the code its press sent. Places
// outside 1 to below sent_.size() and repeats give an empty outcome.
KeyOutcome KeyHolder::translate(const KeyPress& press) {
  if (press.place <= 0 || press.place >= static_cast<int>(sent_.size())) return {};
  unsigned char& sent = sent_[static_cast<std::size_t>(press.place)];
  // A release clears its place and gives the stored code, which is 0 when its press sent nothing,
  // as with Alt+Enter or F12.
  if (!press.down) return {static_cast<int>(std::exchange(sent, 0)), KeyCommand::none};
  if (press.repeat) return {};  // a key table has no repeats
  if (press.place == enter_place && press.alt) return {0, KeyCommand::full_screen};
  if (press.place == f12_place) return {0, KeyCommand::screenshot};
  sent = static_cast<unsigned char>(press.code);
  return {sent, KeyCommand::none};
}

// Gives every code still held and clears each place, so no key stays down.
std::vector<int> KeyHolder::release_all() {
  std::vector<int> codes;
  for (unsigned char& sent : sent_)
    if (sent != 0) codes.push_back(std::exchange(sent, 0));
  return codes;
}
