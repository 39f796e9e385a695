// Reading a RIFF WAV file image: its format chunk and its "data" chunk.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dsound.h"

struct WavImage {
  WAVEFORMATEX format;          // the format body, fields as stored (not checked here)
  const std::uint8_t* samples;  // inside the image
  DWORD sample_bytes;           // cut at the image's end when the chunk claims more
};

// Finds the format and the samples of `image` (`size` bytes) without reading beyond it.
// Refused (false): shorter than 20 bytes, not "RIFF", first chunk not "fmt ", a format body
// shorter than 16 bytes, no "data" chunk, or a chunk header beyond the end.
bool wav_parse(const void* image, std::size_t size, WavImage& out);
