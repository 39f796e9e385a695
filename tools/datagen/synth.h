// Small synthesis helpers shared by the effects and the music: band-limited waveforms,
// envelopes and conversion to PCM.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// One cycle position `phase` (in cycles) of a waveform at `frequency` Hz, its harmonics
// kept below the Nyquist limit and gently rolled off so it sounds soft, not buzzy.
float pulse_wave(double phase, float frequency, float duty);
float triangle_wave(double phase, float frequency);

// Linear attack from 0, exponential decay towards `sustain`, and a release to 0 that starts
// at `gate` seconds; every stage is continuous, so a note starts and ends without a click.
float envelope(float t, float attack, float decay, float sustain, float gate, float release);

// Scales to the given peak in dB below full scale and rounds to 16-bit samples.
std::vector<std::int16_t> to_pcm(const std::vector<float>& signal, float peak_db);

float semitone_hz(int midi_note);

}  // namespace datagen
