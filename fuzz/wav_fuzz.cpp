// Fuzz target: WAV images through the sound loader (chunk walk, buffer creation, sample
// copy), then played once and on a looping extra channel through the mixer, so odd formats
// and sample counts reach the resampler too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/headless/headless_backend.h"
#include "core/runtime_private.h"
#include "sound/sound.h"
#include "sound/wav_private.h"

namespace {
constexpr int render_frames = 256;

// The runtime and the sound system, started once for the whole run.
HeadlessBackend& backend() {
  static HeadlessBackend headless;
  static const bool started = [] {
    backend_set(&headless);
    runtime_start();
    return sound_init() != 0;
  }();
  if (!started) std::abort();
  return headless;
}

// The samples the walk found must lie inside the image.
void samples_check(const std::uint8_t* image, std::size_t size) {
  WavImage wav{};
  if (!wav_parse(image, size, wav)) return;
  if (wav.samples < image || wav.sample_bytes > size ||
      wav.samples + wav.sample_bytes > image + size)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HeadlessBackend& headless = backend();
  samples_check(data, size);
  if (!sound_from_memory(0, data, size, 0)) return 0;
  sound_play(0, 0);
  sound_play(0, sound_mode_new_channel | sound_mode_loop);
  std::int16_t stereo[2 * render_frames];
  headless.audio_render(stereo, render_frames);
  sound_free(0);
  return 0;
}
