// Waveforms, envelopes and PCM conversion.
#include "tools/datagen/synth.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr float kPi = 3.14159265f;

// Harmonics up to this frequency, softened above the roll-off.
constexpr float kTop = 9000.0f;
constexpr float kRolloff = 3200.0f;

float softening(float hz) { return 1.0f / (1.0f + (hz / kRolloff) * (hz / kRolloff)); }

}  // namespace

Waveform Waveform::pulse(float duty) { return Waveform(1, false, duty); }

Waveform Waveform::triangle() { return Waveform(2, true, 0); }

void Waveform::tune(float frequency) {
  weights_.clear();
  for (int j = 0, k = 1; k * frequency < kTop; ++j, k += stride_) {
    if (j == static_cast<int>(shape_.size())) {
      shape_.push_back(sine_ ? (((k - 1) / 2) % 2 ? -1.0f : 1.0f) / float(k * k) * 8 / (kPi * kPi)
                             : 2.0f / (k * kPi) * std::sin(kPi * k * duty_));
    }
    weights_.push_back(sine_ ? shape_[j] : shape_[j] * softening(k * frequency));
  }
}

// The harmonics by the recurrence h(k + stride) = 2 cos(stride x) h(k) - h(k - stride), which
// holds for sines and cosines alike: a few calls to the maths library a sample in place of
// one per harmonic (the music's bass has some sixty), exact to far below a 16-bit step.
float Waveform::at(double phase) const {
  const double x = kTau * phase;
  const double turn = 2 * std::cos(stride_ * x);
  double previous = sine_ ? std::sin((1 - stride_) * x) : std::cos((1 - stride_) * x);
  double current = sine_ ? std::sin(x) : std::cos(x);
  double sum = 0;
  for (float weight : weights_) {
    sum += weight * current;
    const double next = turn * current - previous;
    previous = current;
    current = next;
  }
  return static_cast<float>(sum);
}

float envelope(float t, float attack, float decay, float sustain, float gate, float release) {
  auto held = [&](float at) {
    if (at < attack) return at / attack;
    return sustain + (1 - sustain) * std::exp(-(at - attack) / decay);
  };
  if (t < 0) return 0;
  if (t < gate) return held(t);
  float after = t - gate;
  return after < release ? held(gate) * (1 - after / release) : 0.0f;
}

std::vector<std::int16_t> to_pcm(const std::vector<float>& signal, float peak_db) {
  float peak = 0;
  for (float s : signal) peak = std::max(peak, std::abs(s));
  float gain = peak > 0 ? std::pow(10.0f, peak_db / 20) * 32767 / peak : 0;
  std::vector<std::int16_t> out;
  out.reserve(signal.size());
  for (float s : signal) out.push_back(static_cast<std::int16_t>(std::lround(s * gain)));
  return out;
}

float semitone_hz(int midi_note) { return 440.0f * std::pow(2.0f, (midi_note - 69) / 12.0f); }

}  // namespace datagen
