// The bounce and falling-out effects, which sound goes into which of the game's files, and
// writing them there.
#include "tools/datagen/sounds.h"

#include <cmath>

#include "game/assets.h"
#include "tools/datagen/file.h"
#include "tools/datagen/music.h"
#include "tools/datagen/synth.h"
#include "tools/datagen/wav.h"

namespace datagen {

namespace {

// A rounded blip gliding up about an octave and a half.
std::vector<float> bounce() {
  const int n = kSampleRate * 15 / 100;
  std::vector<float> out(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kSampleRate, u = float(i) / n;
    float hz = 330.0f * std::pow(2.0f, 1.5f * u);
    phase += hz / kSampleRate;
    float body = static_cast<float>(std::sin(6.283185307 * phase) +
                                    0.28 * std::sin(2 * 6.283185307 * phase));
    out[i] = body * envelope(t, 0.004f, 0.06f, 0.0f, 0.13f, 0.02f);
  }
  return out;
}

// A whistle sliding down three octaves with a wobble, a quieter voice an octave below.
std::vector<float> fall() {
  const int n = kSampleRate * 105 / 100;
  std::vector<float> out(n);
  double high = 0, low = 0;
  Waveform upper = Waveform::triangle(), lower = Waveform::pulse(0.3f);
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kSampleRate, u = float(i) / n;
    float hz = 900.0f * std::pow(2.0f, -3.0f * u) * (1 + 0.025f * std::sin(6.2831853f * 7 * t));
    high += hz / kSampleRate;
    low += hz / 2 / kSampleRate;
    upper.tune(hz);
    lower.tune(hz / 2);
    float voice = upper.at(high) + 0.45f * lower.at(low);
    out[i] = voice * envelope(t, 0.008f, 0.5f, 0.55f, 0.75f, 0.30f);
  }
  return out;
}

}  // namespace

std::vector<Sound> all_sounds() {
  return {{game_sounds[sound_bounce].file, to_pcm(bounce(), -4.0f)},
          {game_sounds[sound_fall].file, to_pcm(fall(), -4.0f)},
          {game_sounds[sound_music].file, to_pcm(music_loop(), -6.0f)}};
}

std::string sounds_write(const std::string& folder) {
  for (const Sound& s : all_sounds())
    if (!write_file(folder + "/" + s.file, encode_wav(s.samples, kSampleRate))) return s.file;
  return "";
}

}  // namespace datagen
