// The software mixer: per-voice linear resampling, decibel gains, saturated stereo sum.
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/master_volume.h"

namespace {
// Positions and steps are 32.32 fixed point: the high 32 bits count whole frames and the low 32
// bits a fraction of one, so this value is exactly one frame.
constexpr std::uint64_t one_frame = 1ull << 32;

// 8-bit samples are unsigned around 128; subtracting 128 and scaling by 256 puts them on the
// 16-bit range, e.g. 255 gives 32512 and 0 gives -32768.
float sample_value(std::uint8_t sample) { return (static_cast<float>(sample) - 128.0f) * 256.0f; }
float sample_value(std::int16_t sample) { return static_cast<float>(sample); }

// Frame `index` as left and right values (a mono frame feeds both sides).
template <class Sample, int Channels>
void frame_read(const std::uint8_t* samples, std::size_t index, float& left, float& right) {
  const Sample* frame = reinterpret_cast<const Sample*>(samples) + index * Channels;
  left = sample_value(frame[0]);
  right = Channels == 2 ? sample_value(frame[1]) : left;
}

// The tight loop of one voice over a stretch in which every frame read and its successor lie
// inside the samples. Without a fractional step or position no interpolation is needed.
template <class Sample, int Channels>
void span_mix(const std::uint8_t* samples, std::uint64_t position, std::uint64_t step,
              float gain_left, float gain_right, float* out, int count) {
  const Sample* source = reinterpret_cast<const Sample*>(samples);
  // A step of exactly one frame from a position with no fraction maps each output frame onto one
  // source frame, so this loop reads no successor and does no interpolation.
  if (step == one_frame && static_cast<std::uint32_t>(position) == 0) {
    source += (position >> 32) * Channels;
    for (int i = 0; i < count; ++i, source += Channels) {
      const float left = sample_value(source[0]);
      const float right = Channels == 2 ? sample_value(source[1]) : left;
      out[2 * i] += left * gain_left;
      out[2 * i + 1] += right * gain_right;
    }
    return;
  }
  for (int i = 0; i < count; ++i, position += step) {
    const Sample* frame = source + (position >> 32) * Channels;
    // The low 32 bits as a share of a frame, from 0 up to just below 1; a fraction of 0x80000000
    // gives t = 0.5, halfway between the frame and its successor.
    const float t = static_cast<float>(static_cast<std::uint32_t>(position)) * 0x1p-32f;
    const float left0 = sample_value(frame[0]);
    // frame[Channels] is the first value of the next frame, which the caller keeps inside the
    // samples.
    const float left = left0 + (sample_value(frame[Channels]) - left0) * t;
    float right = left;
    if constexpr (Channels == 2) {
      const float right0 = sample_value(frame[1]);
      // In a stereo frame of two values, frame[3] is the next frame's right value.
      right = right0 + (sample_value(frame[3]) - right0) * t;
    }
    out[2 * i] += left * gain_left;
    out[2 * i + 1] += right * gain_right;
  }
}

float decibel_gain(std::int32_t hundredths) {
  if (hundredths <= -10000) return 0.0f;
  return std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

// Clamping before rounding makes loud sums clip at the 16-bit limits instead of wrapping.
std::int16_t saturate(float value) {
  const float clamped = std::clamp(value, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(std::lrint(clamped));
}
}  // namespace

// One pair of loops per sample layout, chosen once when a voice is built, so the per-frame code
// carries no format branches.
struct MixerLoops {
  void (*span)(const MixerVoice& voice, float* out, int count);
  void (*edge)(const MixerVoice& voice, float* out);
};

namespace {
template <class Sample, int Channels>
void voice_span(const MixerVoice& voice, float* out, int count) {
  span_mix<Sample, Channels>(voice.samples, voice.position, voice.step, voice.gain_left,
                             voice.gain_right, out, count);
}

// The last frame leans towards the first (a loop's seam) or towards silence.
template <class Sample, int Channels>
void voice_edge(const MixerVoice& voice, float* out) {
  // The second frame starts at zero, so a once-play's final frame fades towards silence across its
  // fraction.
  float left0, right0, left1 = 0.0f, right1 = 0.0f;
  frame_read<Sample, Channels>(voice.samples, voice.frames - 1, left0, right0);
  if (voice.looping) frame_read<Sample, Channels>(voice.samples, 0, left1, right1);
  const float t = static_cast<float>(static_cast<std::uint32_t>(voice.position)) * 0x1p-32f;
  out[0] += (left0 + (left1 - left0) * t) * voice.gain_left;
  out[1] += (right0 + (right1 - right0) * t) * voice.gain_right;
}

template <class Sample, int Channels>
constexpr MixerLoops layout_loops{&voice_span<Sample, Channels>, &voice_edge<Sample, Channels>};

// Any bit depth other than 8 is mixed as 16-bit, and any channel count other than 2 as mono.
const MixerLoops* loops_for(int channels, int bits) {
  if (bits == 8)
    return channels == 2 ? &layout_loops<std::uint8_t, 2> : &layout_loops<std::uint8_t, 1>;
  return channels == 2 ? &layout_loops<std::int16_t, 2> : &layout_loops<std::int16_t, 1>;
}
}  // namespace

MixerVoice::MixerVoice(const std::uint8_t* samples, std::uint32_t frames, int channels, int bits)
    : samples(samples), frames(frames), loops(loops_for(channels, bits)) {}

Mixer::Mixer(int output_rate) : rate(output_rate) {}

// Unlinks every voice still listed, leaving none with pointers to the other voices.
Mixer::~Mixer() {
  std::lock_guard guard(lock);
  while (voices) unlink(*voices);
}

void Mixer::link(MixerVoice& voice) {
  // Linking a voice that already plays does nothing, so a repeated play adds no duplicate; a new
  // voice goes at the head of the list.
  if (voice.playing) return;
  voice.playing = true;
  voice.previous = nullptr;
  voice.next = voices;
  if (voices) voices->previous = &voice;
  voices = &voice;
}

void Mixer::unlink(MixerVoice& voice) {
  if (!voice.playing) return;
  voice.playing = false;
  if (voice.previous)
    voice.previous->next = voice.next;
  else
    voices = voice.next;
  if (voice.next) voice.next->previous = voice.previous;
  voice.previous = voice.next = nullptr;
}

bool Mixer::voice_mix(MixerVoice& voice, float* out, int count) {
  if (voice.frames == 0) return false;
  // For 100 frames, end is 100 << 32 and last is 99 << 32.
  const std::uint64_t end = static_cast<std::uint64_t>(voice.frames) << 32;
  const std::uint64_t last = end - one_frame;  // positions below have a successor inside
  while (count > 0) {
    if (voice.position >= end) {
      if (!voice.looping) {
        voice.position = 0;
        // A once-play goes back to frame 0 for its next play; false makes audio_render unlink it.
        return false;
      }
      // A loop keeps its fraction across the seam: 100.25 frames of 100 restarts at 0.25. The
      // check then runs again.
      voice.position %= end;
      continue;
    }
    int span = 1;
    if (voice.position < last) {
      // The number of steps that keep the position below last, rounded up. At 97.5 with a step of
      // one frame and last at 99, this gives 2 output frames (97.5 and 98.5), and 99.5 then goes
      // to the edge loop.
      const std::uint64_t steps = (last - voice.position + voice.step - 1) / voice.step;
      span = static_cast<int>(std::min<std::uint64_t>(steps, count));
      voice.loops->span(voice, out, span);
    } else {
      // Only the last frame is left, so a single output frame is mixed, leaning towards frame 0 or
      // towards silence.
      voice.loops->edge(voice, out);
    }
    voice.position += voice.step * span;
    out += 2 * span;
    count -= span;
  }
  return true;
}

void Mixer::audio_render(std::int16_t* stereo, int frames) {
  // Read once per call, before the lock is taken; a volume change is heard from the next call on.
  const float master = master_volume_gain();
  std::lock_guard guard(lock);
  while (frames > 0) {
    // The accumulator holds chunk_frames stereo frames, so 600 frames are mixed as 256, 256 and
    // 88.
    const int count = std::min(frames, chunk_frames);
    std::memset(accumulator, 0, sizeof(float) * 2 * count);
    for (MixerVoice* voice = voices; voice;) {
      // Saved first, because unlink clears the voice's next pointer.
      MixerVoice* next = voice->next;
      if (!voice_mix(*voice, accumulator, count)) unlink(*voice);
      voice = next;
    }
    for (int i = 0; i < 2 * count; ++i) stereo[i] = saturate(accumulator[i] * master);
    stereo += 2 * count;
    frames -= count;
  }
}

void Mixer::voice_play(MixerVoice& voice, bool looping) {
  std::lock_guard guard(lock);
  voice.looping = looping;
  link(voice);
}

void Mixer::voice_stop(MixerVoice& voice) {
  std::lock_guard guard(lock);
  unlink(voice);
}

bool Mixer::voice_playing(const MixerVoice& voice) {
  std::lock_guard guard(lock);
  return voice.playing;
}

bool Mixer::voice_looping(const MixerVoice& voice) {
  std::lock_guard guard(lock);
  return voice.looping;
}

void Mixer::voice_seek(MixerVoice& voice, std::uint32_t frame) {
  std::lock_guard guard(lock);
  // The new position has no fraction.
  voice.position = static_cast<std::uint64_t>(frame) << 32;
}

std::uint32_t Mixer::voice_frame(const MixerVoice& voice) {
  std::lock_guard guard(lock);
  return static_cast<std::uint32_t>(voice.position >> 32);
}

void Mixer::voice_rate(MixerVoice& voice, std::uint32_t source_rate) {
  // The ratio of source rate to output rate in 32.32: 22050 into 44100 gives 0x80000000, half a
  // frame per output frame. It is worked out before taking the lock and held at 1 or more, so
  // voice_mix never divides by zero.
  const std::uint64_t step = (static_cast<std::uint64_t>(source_rate) << 32) / rate;
  std::lock_guard guard(lock);
  voice.step = std::max<std::uint64_t>(step, 1);
}

void Mixer::voice_gain(MixerVoice& voice, std::int32_t volume, std::int32_t pan) {
  // A positive pan attenuates the left side and a negative one the right. Volume -500 with pan
  // 1000 gives left -1500 (about 0.18) and right -500 (about 0.56).
  const float left = decibel_gain(volume - std::max(pan, 0));
  const float right = decibel_gain(volume + std::min(pan, 0));
  std::lock_guard guard(lock);
  voice.gain_left = left;
  voice.gain_right = right;
}
