// The game's one program-wide state record.
#include "state.h"

#include <cstdint>

GameState game;

void count_up(std::int32_t& count) {
  if (count < INT32_MAX) ++count;
}
