// Mixer cost per second of 48 kHz stereo output, beside SDL's own mix of the same voices.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/dsound/mixer_private.h"

namespace {
constexpr int device_rate = 48000;
constexpr int callback_frames = 960;  // 20 ms, as an audio device asks for at a time

// One second of stereo 16-bit noise at `rate`, never silent, so no loop shortcut applies.
std::vector<std::int16_t> noise(int rate, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> value(-8000, 8000);
  std::vector<std::int16_t> samples(2 * rate);
  for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(value(generator));
  return samples;
}

// Voice i plays at source_rates[i % count]: the resampling cases cycle through 22050,
// 44100 and 48000 Hz, the plain ones are all at the device rate.
struct VoiceSet {
  VoiceSet(int count, bool resampling) {
    const int rates[] = {22050, 44100, 48000};
    for (int i = 0; i < count; ++i) {
      const int rate = resampling ? rates[i % 3] : device_rate;
      sources.push_back(noise(rate, static_cast<unsigned>(i)));
      voices.push_back(std::make_unique<MixerVoice>(
          reinterpret_cast<const std::uint8_t*>(sources.back().data()), rate, 2, 16));
      mixer.voice_rate(*voices.back(), rate);
      mixer.voice_gain(*voices.back(), -600, (i % 5 - 2) * 1000);
      mixer.voice_play(*voices.back(), true);
    }
  }
  ~VoiceSet() {
    for (auto& voice : voices) mixer.voice_stop(*voice);
  }
  Mixer mixer{device_rate};
  std::vector<std::vector<std::int16_t>> sources;
  std::vector<std::unique_ptr<MixerVoice>> voices;
};

void report(benchmark::State& state, int voices) {
  state.counters["voices"] = voices;
  state.SetLabel("per second of output");
}

void mixer_second(benchmark::State& state, bool resampling) {
  const int count = static_cast<int>(state.range(0));
  VoiceSet set(count, resampling);
  std::vector<std::int16_t> out(2 * callback_frames);
  for (auto _ : state) {
    for (int done = 0; done < device_rate; done += callback_frames) {
      set.mixer.audio_render(out.data(), callback_frames);
      benchmark::DoNotOptimize(out.data());
    }
  }
  report(state, count);
}

void BM_Mixer(benchmark::State& state) { mixer_second(state, false); }
void BM_MixerResampling(benchmark::State& state) { mixer_second(state, true); }

// SDL's mix of the same number of voices, already at the device rate (it cannot resample),
// at the volume closest to -6 dB, in the same device-sized calls.
void BM_SdlMixAudioFormat(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::vector<std::int16_t>> sources;
  for (int i = 0; i < count; ++i) sources.push_back(noise(device_rate, static_cast<unsigned>(i)));
  std::vector<std::int16_t> out(2 * callback_frames);
  const Uint32 bytes = sizeof(std::int16_t) * 2 * callback_frames;
  for (auto _ : state) {
    for (int done = 0; done < device_rate; done += callback_frames) {
      SDL_memset(out.data(), 0, bytes);
      for (const auto& source : sources) {
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                           reinterpret_cast<const Uint8*>(source.data() + 2 * done), AUDIO_S16SYS,
                           bytes, SDL_MIX_MAXVOLUME / 2);
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  report(state, count);
}
}  // namespace

BENCHMARK(BM_Mixer)->Arg(3)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerResampling)->Arg(3)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlMixAudioFormat)->Arg(3)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
