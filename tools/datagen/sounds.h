// The game's three sounds as 16-bit mono PCM, and as the WAV files it loads.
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

// Writes them as WAV files into the folder `folder`: the file name of the first that cannot
// be written, or "" when all are.
std::string sounds_write(const std::string& folder);

}  // namespace datagen
