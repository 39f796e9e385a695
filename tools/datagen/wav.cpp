// WAV file layout.
#include "tools/datagen/wav.h"

#include "tools/datagen/file.h"

namespace datagen {

namespace {

// Copies exactly four characters, without a terminator.
void tag(std::vector<std::uint8_t>& out, const char* four) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int rate) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  tag(out, "RIFF");
  // The RIFF size counts what follows it: "WAVE" (4), the fmt header and body (8 + 16) and the
  // data header and samples (8 + data_bytes), so the whole file is 44 + data_bytes bytes.
  put32(out, 4 + (8 + 16) + (8 + data_bytes));
  tag(out, "WAVE");
  tag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(rate));
  // Byte rate: 2 bytes per mono 16-bit frame, so 22050 Hz gives 44100.
  put32(out, static_cast<std::uint32_t>(rate) * 2);
  put16(out, 2);   // bytes per frame
  put16(out, 16);  // bits per sample
  tag(out, "data");
  put32(out, data_bytes);
  // The cast keeps the sample's two's complement bits.
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace datagen
