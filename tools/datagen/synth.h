// Small synthesis helpers shared by the effects and the music: band-limited waveforms,
// envelopes and conversion to PCM.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// A band-limited waveform: its harmonics kept below the Nyquist limit and, for the pulse,
// gently rolled off so it sounds soft, not buzzy. Tuned once a note (thousands of samples at
// one frequency), or again every sample for a glide, which then costs no trigonometry.
class Waveform {
 public:
  static Waveform pulse(float duty);
  static Waveform triangle();

  // Sets the frequency in Hz: which harmonics sound, and how loud.
  void tune(float frequency);
  // The value at `phase` (in cycles).
  float at(double phase) const;

 private:
  Waveform(int stride, bool sine, float duty) : stride_(stride), sine_(sine), duty_(duty) {}

  int stride_;  // the harmonics 1, 1 + stride, 1 + 2 stride, ...
  bool sine_;   // sines of the harmonics (the triangle), else cosines (the pulse)
  float duty_;
  std::vector<float> shape_;    // their weights before the roll-off, as many as tuned so far
  std::vector<float> weights_;  // at the tuned frequency
};

// Linear attack from 0, exponential decay towards `sustain`, and a release to 0 that starts
// at `gate` seconds; every stage is continuous, so a note starts and ends without a click.
float envelope(float t, float attack, float decay, float sustain, float gate, float release);

// Scales to the given peak in dB below full scale and rounds to 16-bit samples.
std::vector<std::int16_t> to_pcm(const std::vector<float>& signal, float peak_db);

float semitone_hz(int midi_note);

}  // namespace datagen
