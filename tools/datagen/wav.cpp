// WAV file layout.
#include "tools/datagen/wav.h"

namespace datagen {

namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void tag(std::vector<std::uint8_t>& out, const char* four) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int rate) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  tag(out, "RIFF");
  put(out, 4 + (8 + 16) + (8 + data_bytes), 4);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 1, 2);  // mono
  put(out, static_cast<std::uint32_t>(rate), 4);
  put(out, static_cast<std::uint32_t>(rate) * 2, 4);
  put(out, 2, 2);   // bytes per frame
  put(out, 16, 2);  // bits per sample
  tag(out, "data");
  put(out, data_bytes, 4);
  for (std::int16_t s : samples) put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace datagen
