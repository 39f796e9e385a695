// Run input parts made from frames and read back into frames, for building and changing
// runs in tests.
#pragma once
#include <vector>

#include "game/run_file.h"

inline RunBytes run_input_encode(const std::vector<InputFrame>& frames) {
  InputEncoder encoder;
  for (const InputFrame& frame : frames) encoder.add(frame);
  encoder.finish();
  return encoder.bytes;
}

inline std::vector<InputFrame> run_input_frames(const RunBytes& input) {
  std::vector<InputFrame> frames;
  InputDecoder decoder(input);
  for (InputFrame frame; decoder.next(frame);) frames.push_back(frame);
  return frames;
}
