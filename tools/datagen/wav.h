// RIFF/WAVE encoder for 16-bit PCM mono sounds.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// "RIFF", size, "WAVE", then the 16-byte "fmt " chunk first and the "data" chunk after it.
std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate);

}  // namespace datagen
