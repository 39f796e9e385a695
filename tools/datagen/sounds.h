// The game's three sounds as 16-bit mono PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

inline constexpr int kSampleRate = 22050;

struct Sound {
  std::string file;
  std::vector<std::int16_t> samples;
};

// The game's sounds by number (the bounce, falling out, the music loop).
std::vector<Sound> all_sounds();

}  // namespace datagen
