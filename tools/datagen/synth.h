// Small synthesis helpers shared by the effects and the music: band-limited waveforms,
// envelopes and conversion to PCM.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// A waveform at one frequency, its harmonics kept below the Nyquist limit and gently rolled
// off so it sounds soft, not buzzy. Their weights are worked out once: a note plays thousands
// of samples at one frequency.
class Waveform {
 public:
  static Waveform pulse(float frequency, float duty);
  static Waveform triangle(float frequency);

  // The value at `phase` (in cycles).
  float at(double phase) const;

 private:
  Waveform(int stride, bool sine) : stride_(stride), sine_(sine) {}

  std::vector<float> weights_;  // of the harmonics 1, 1 + stride, 1 + 2 stride, ...
  int stride_;
  bool sine_;                   // sines of the harmonics, else cosines
};

// Linear attack from 0, exponential decay towards `sustain`, and a release to 0 that starts
// at `gate` seconds; every stage is continuous, so a note starts and ends without a click.
float envelope(float t, float attack, float decay, float sustain, float gate, float release);

// Scales to the given peak in dB below full scale and rounds to 16-bit samples.
std::vector<std::int16_t> to_pcm(const std::vector<float>& signal, float peak_db);

float semitone_hz(int midi_note);

}  // namespace datagen
