// Key strokes turned into key table changes and backend commands.
#include "platform/desktop/key_strokes.h"

#include <utility>

#include "key_codes.h"
#include "platform/dsound/master_volume.h"

bool key_volume_change(int place) {
  switch (place) {
    case DIK_F2: master_volume_change(VolumeChange::mute_toggle); return true;
    case DIK_F3: master_volume_change(VolumeChange::quieter); return true;
    case DIK_F4: master_volume_change(VolumeChange::louder); return true;
    default: return false;
  }
}

KeyOutcome KeyHolder::translate(const KeyStroke& stroke) {
  // Place 0 and any place at or past the 256-entry table are ignored, so such a stroke never reads
  // or writes sent_.
  if (stroke.place <= 0 || stroke.place >= static_cast<int>(sent_.size())) return {};
  unsigned char& sent = sent_[static_cast<std::size_t>(stroke.place)];
  // A release returns the code its press stored and zeroes the slot. A second release, or one with
  // no recorded press, therefore yields code 0. For example, Enter pressed as code X, then Alt,
  // then Enter released still returns X.
  if (!stroke.down) return {static_cast<int>(std::exchange(sent, 0)), KeyCommand::none};
  if (stroke.repeat) return {};  // a key table has no repeats
  // Alt+Enter and F12 return before the slot is written, so the slot stays 0 and their later
  // release changes no key table.
  if (stroke.place == DIK_RETURN && stroke.alt) return {0, KeyCommand::full_screen};
  if (stroke.place == DIK_F12) return {0, KeyCommand::screenshot};
  if (key_volume_change(stroke.place)) return {};
  sent = static_cast<unsigned char>(stroke.code);
  return {sent, KeyCommand::none};
}

std::vector<int> KeyHolder::release_all() {
  std::vector<int> codes;
  // Zeroing each slot here means a release that arrives later for one of these keys finds 0 and
  // sends nothing.
  for (unsigned char& sent : sent_)
    if (sent != 0) codes.push_back(std::exchange(sent, 0));
  return codes;
}
