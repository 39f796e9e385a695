// The music: score as text, voices rendered into one circular buffer.
#include "tools/datagen/music.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "tools/datagen/noise.h"
#include "tools/datagen/sounds.h"
#include "tools/datagen/synth.h"

namespace datagen {

namespace {

// 126 beats a minute makes a sixteenth exactly 2625 samples at 22050 Hz.
constexpr int kStep = kSampleRate * 60 / (126 * 4);
// Each bar is 16 sixteenths, so the loop is 16 × 16 × 2625 = 672000 samples, about 30.5 s at 22050
// Hz.
constexpr int kBars = 16;
constexpr int kLength = kBars * 16 * kStep;
constexpr float kStepSeconds = float(kStep) / kSampleRate;

// Melody, one bar per line; NOTE:SIXTEENTHS, "-" rests.
const char* const kMelody[kBars] = {
    "E5:4 A5:4 G5:2 E5:2 D5:2 E5:2",
    "C5:4 A4:4 C5:2 D5:2 E5:4",
    "G5:4 E5:2 G5:2 C6:4 B5:2 G5:2",
    "B4:2 D5:2 G5:8 -:4",
    "E5:4 A5:4 B5:2 C6:2 B5:2 A5:2",
    "F5:4 A5:4 C6:4 A5:4",
    "G5:2 E5:2 C5:4 E5:2 G5:2 E5:2 D5:2",
    "D5:8 -:4 B4:2 D5:2",
    "A5:6 G5:2 F5:4 C5:4",
    "B4:4 D5:4 G5:6 F5:2",
    "E5:4 G5:4 B5:6 A5:2",
    "A5:8 E5:4 C5:4",
    "F5:4 A5:4 C6:4 A5:4",
    "B5:4 G5:4 D5:4 B4:4",
    "G#5:4 B5:4 E6:6 D6:2",
    "B5:4 G#5:4 E5:4 -:4",
};

struct Chord {
  int root;  // MIDI note in the bass octave
  bool minor;
};

// Am F C G | Am F C G | F G Em Am | F G E E, the last E leading back into the first Am.
const Chord kChords[kBars] = {{45, true},  {41, false}, {48, false}, {43, false},
                              {45, true},  {41, false}, {48, false}, {43, false},
                              {41, false}, {43, false}, {40, true},  {45, true},
                              {41, false}, {43, false}, {40, false}, {40, false}};

// Needs an upper-case letter A to G, an optional '#' and one octave digit. The MIDI number is the
// semitone plus 12 × (octave + 1); for example "A4" gives 9 + 60 = 69, and "G#5" gives 8 + 72 =
// 80.
int midi_of(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int note = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') ++note, ++i;
  return note + 12 * (name[i] - '0' + 1);
}

// `voice(t)` for `seconds`, one value a sample.
template <class Voice>
std::vector<float> rendered(float seconds, Voice voice) {
  // The sample count is truncated toward zero.
  std::vector<float> out(static_cast<int>(seconds * kSampleRate));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = voice(float(i) / kSampleRate);
  return out;
}

// Every voice is added into one buffer of exactly kLength samples, indexed modulo its length.
class Mix {
 public:
  Mix() : samples_(kLength, 0.0f) {}

  // Adds the voice from the given step; the loop end wraps to its start.
  void add(int step, const std::vector<float>& voice, float gain) {
    // A voice that starts near the end carries on from sample 0, which is what lets the loop
    // repeat without a seam.
    for (std::size_t i = 0; i < voice.size(); ++i)
      samples_[(step * kStep + i) % kLength] += gain * voice[i];
  }

  template <class Voice>
  void add(int step, float seconds, float gain, Voice voice) {
    add(step, rendered(seconds, voice), gain);
  }

  // Copies the whole source shifted by delay_steps sixteenths; 3 steps is 7875 samples. The
  // shifted copy wraps around the loop as well.
  void add_echo(const Mix& source, int delay_steps, float gain) {
    for (int i = 0; i < kLength; ++i)
      samples_[(i + delay_steps * kStep) % kLength] += gain * source.samples_[i];
  }

  void add_all(const Mix& source) {
    for (int i = 0; i < kLength; ++i) samples_[i] += source.samples_[i];
  }

  // Moves the buffer out, so this Mix is left empty afterwards.
  std::vector<float> take() { return std::move(samples_); }

 private:
  std::vector<float> samples_;
};

// A note sounds the same wherever it starts, so each one is rendered once: the arpeggios and
// the bass repeat a handful all through the loop (the page makes the music at every start).
class Notes {
 public:
  // The cache key holds every parameter, including the float gate, so only exactly equal notes
  // share a rendering. An empty vector means the note has not been rendered yet. std::map nodes
  // never move, so the returned reference stays valid for as long as this Notes lives.
  const std::vector<float>& pulse(int midi, float gate, float duty, float sustain, bool vibrato) {
    std::vector<float>& out = pulses_[{midi, gate, duty, sustain, vibrato}];
    if (out.empty()) {
      float hz = semitone_hz(midi), release = 0.06f;
      Waveform wave = Waveform::pulse(duty);
      wave.tune(hz);
      double phase = 0;
      // phase is a mutable copy that builds up sample by sample, so the vibrato bends the pitch
      // without phase jumps. This relies on rendered() calling the voice in order.
      out = rendered(gate + release, [=](float t) mutable {
        // From 0.12 s on, the pitch swings ±0.4 % at 5.5 Hz.
        float wobble = vibrato && t > 0.12f ? 1 + 0.004f * std::sin(6.2831853f * 5.5f * t) : 1;
        phase += hz * wobble / kSampleRate;
        return wave.at(phase) * envelope(t, 0.006f, 0.12f, sustain, gate, release);
      });
    }
    return out;
  }

  const std::vector<float>& bass(int midi, float gate) {
    std::vector<float>& out = basses_[{midi, gate}];
    if (out.empty()) {
      float hz = semitone_hz(midi);
      Waveform wave = Waveform::triangle();
      wave.tune(hz);
      double phase = 0;
      out = rendered(gate + 0.03f, [=](float t) mutable {
        phase += hz / kSampleRate;
        return wave.at(phase) * envelope(t, 0.004f, 0.10f, 0.8f, gate, 0.03f);
      });
    }
    return out;
  }

 private:
  std::map<std::tuple<int, float, float, float, bool>, std::vector<float>> pulses_;
  std::map<std::pair<int, float>, std::vector<float>> basses_;
};

// Each bar starts at step bar × 16, and every token moves the step on by its length. Rests only
// move the step. The gate is 88 % of the written length, which leaves a short gap before the next
// note.
void melody(Mix& lead, Notes& notes) {
  for (int bar = 0; bar < kBars; ++bar) {
    std::istringstream tokens(kMelody[bar]);
    int step = bar * 16;
    for (std::string token; tokens >> token;) {
      // Each token must contain a colon.
      std::size_t colon = token.find(':');
      int length = std::stoi(token.substr(colon + 1));
      if (token[0] != '-')
        lead.add(step,
                 notes.pulse(midi_of(token), length * kStepSeconds * 0.88f, 0.25f, 0.6f, true),
                 0.30f);
      step += length;
    }
  }
}

// The bass plays every other sixteenth, alternating the root and its octave, with the fifth (+7)
// on the seventh hit. The arpeggio cycles through root, third (3 for minor, 4 for major), fifth
// and octave, one octave above the bass, on every sixteenth.
void harmony(Mix& mix, Notes& notes) {
  const int bass_pattern[8] = {0, 12, 0, 12, 0, 12, 7, 12};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord c = kChords[bar];
    const int arp[4] = {0, c.minor ? 3 : 4, 7, 12};
    for (int i = 0; i < 8; ++i) {
      mix.add(bar * 16 + 2 * i, notes.bass(c.root + bass_pattern[i], 2 * kStepSeconds * 0.75f),
              0.42f);
    }
    for (int i = 0; i < 16; ++i)
      mix.add(bar * 16 + i, notes.pulse(c.root + 12 + arp[i % 4], 0.07f, 0.5f, 0.3f, false), 0.07f);
  }
}

// The fixed seed makes the noise the same on every run. All noise voices draw from one generator
// in the order they are rendered.
void drums(Mix& mix) {
  Rng rng(0x5EED0D5);
  auto kick = [](float t) {
    // The phase is the integral of a frequency that falls from 150 Hz at t = 0 toward 45 Hz with a
    // 0.03 s time constant.
    float phase = 45 * t + (150 - 45) * 0.03f * (1 - std::exp(-t / 0.03f));
    return std::sin(6.2831853f * phase) * envelope(t, 0.001f, 0.09f, 0.0f, 0.24f, 0.04f);
  };
  for (int step = 0; step < kBars * 16; ++step) {
    int beat_step = step % 16;
    // The fill is steps 12 to 15 of the last bar: the snare hits every step there, played quieter.
    bool fill = step / 16 == kBars - 1 && beat_step >= 12;
    if (beat_step % 8 == 0) mix.add(step, 0.28f, 0.55f, kick);
    if (beat_step % 8 == 4 || fill) {
      float last = 0;
      mix.add(step, 0.2f, fill ? 0.16f : 0.22f, [&rng, last](float t) mutable {
        // Subtracting 0.6 of the previous sample tilts the noise toward high frequencies. last is
        // captured per hit, so every hit starts from 0.
        float white = rng.range(-1, 1), bright = white - 0.6f * last;
        last = white;
        float tone = std::sin(6.2831853f * 190 * t) * std::exp(-t / 0.04f);
        return (0.7f * bright * std::exp(-t / 0.06f) + 0.5f * tone) *
               envelope(t, 0.001f, 1.0f, 1.0f, 0.17f, 0.03f);
      });
    }
    if (beat_step % 2 == 0) {
      float last = 0;
      // Hi-hat on every even step, louder on steps 2, 6, 10 and 14 of each bar.
      mix.add(step, 0.06f, beat_step % 4 == 2 ? 0.07f : 0.045f, [&rng, last](float t) mutable {
        float white = rng.range(-1, 1), hiss = white - last;
        last = white;
        return hiss * std::exp(-t / 0.015f) * envelope(t, 0.001f, 1.0f, 1.0f, 0.05f, 0.01f);
      });
    }
  }
}

}  // namespace

// The melody goes into its own Mix so that the echo, three sixteenths later at 0.22 gain, repeats
// only the lead.
std::vector<float> music_loop() {
  Mix lead, mix;
  Notes notes;
  melody(lead, notes);
  mix.add_all(lead);
  mix.add_echo(lead, 3, 0.22f);
  harmony(mix, notes);
  drums(mix);
  return mix.take();
}

}  // namespace datagen
