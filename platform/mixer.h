// The software mixer behind the sound buffers: sums every playing voice, resampled to the
// device rate, into the backend's stereo 16-bit stream.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/backend.h"

struct MixerLoops;  // the mixing loops of one sample layout

// One play position over shared sample memory. A sound buffer owns its voice; the mixer
// links it while it plays. The fields after the samples change under the mixer's lock only.
struct MixerVoice {
  // `samples`: `frames` frames of `channels` (1 or 2) interleaved 8-bit unsigned or 16-bit
  // signed values, alive for as long as the voice. Starts stopped at frame 0, full volume,
  // centred, at the device rate.
  MixerVoice(const std::uint8_t* samples, std::uint32_t frames, int channels, int bits);
  MixerVoice(const MixerVoice&) = delete;
  MixerVoice& operator=(const MixerVoice&) = delete;

  const std::uint8_t* samples;
  std::uint32_t frames;
  const MixerLoops* loops;
  std::uint64_t position = 0;       // in frames, 32.32 fixed point
  std::uint64_t step = 1ull << 32;  // source frames per output frame, 32.32
  float gain_left = 1.0f;
  float gain_right = 1.0f;
  bool looping = false;
  bool playing = false;  // linked among the playing voices
  MixerVoice* previous = nullptr;
  MixerVoice* next = nullptr;
};

class Mixer final : public AudioSource {
 public:
  // Mixes for a device that pulls `output_rate` frames per second.
  explicit Mixer(int output_rate);
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int output_rate() const { return rate; }

  // Audio thread: the sum of the playing voices at the master volume, saturated. A
  // once-play that reaches its end stops and goes back to frame 0; a loop wraps,
  // interpolating across the seam.
  // Never allocates; holds the lock for the length of one call.
  void audio_render(std::int16_t* stereo, int frames) override;

  // Main thread: each takes the lock briefly. A voice must be stopped before it dies.
  void voice_play(MixerVoice& voice, bool looping);
  void voice_stop(MixerVoice& voice);  // keeps the position
  bool voice_playing(const MixerVoice& voice);
  bool voice_looping(const MixerVoice& voice);
  void voice_seek(MixerVoice& voice, std::uint32_t frame);
  std::uint32_t voice_frame(const MixerVoice& voice);
  // Plays the voice's samples as if recorded at `source_rate` frames per second.
  void voice_rate(MixerVoice& voice, std::uint32_t source_rate);
  // `volume` in hundredths of a decibel (0 full, -10000 silent); `pan` likewise from -10000
  // (right side silent) to 10000 (left side silent): the other side is attenuated by it.
  void voice_gain(MixerVoice& voice, std::int32_t volume, std::int32_t pan);

 private:
  static constexpr int chunk_frames = 256;
  void link(MixerVoice& voice);
  void unlink(MixerVoice& voice);
  // Mixes up to `count` output frames of one voice into `out`; false once a once-play has
  // reached its end.
  static bool voice_mix(MixerVoice& voice, float* out, int count);

  int rate;
  std::mutex lock;
  MixerVoice* voices = nullptr;  // the playing ones
  float accumulator[chunk_frames * 2];
};
