// Sound buffers and the software mixer, heard through rendered output samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/backend.h"
#include "platform/dsound.h"
#include "platform/fault.h"
#include "platform/headless/headless_backend.h"
#include "platform/master_volume.h"

namespace {
constexpr int device_rate = 48000;  // the headless device

WAVEFORMATEX pcm(int channels, int bits, DWORD rate) {
  // Block align is one frame's bytes: 2 channels of 16 bits give 4, and 44100 Hz then gives 176400
  // bytes a second.
  const WORD align = static_cast<WORD>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, static_cast<WORD>(channels), rate, rate * align,
          align,           static_cast<WORD>(bits),     0};
}

std::vector<std::int16_t> constant_mono(int frames, std::int16_t value) {
  return std::vector<std::int16_t>(frames, value);
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Failures armed by an earlier test are cleared, and the backend is installed before the sound
    // object is created.
    fault_reset();
    backend_set(&backend);
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    // The service only asks that the window exists; it never looks into it.
    ASSERT_EQ(sound->SetCooperativeLevel(reinterpret_cast<HWND>(&backend), DSSCL_PRIORITY), DS_OK);
  }
  // Buffers go before the sound object, and the silence check has to run before the backend is
  // detached.
  void TearDown() override {
    for (IDirectSoundBuffer* buffer : buffers) buffer->Release();
    sound->Release();
    // The released sound object's mixer is no longer pulled.
    for (std::int16_t sample : render(16)) EXPECT_EQ(sample, 0);
    backend_set(nullptr);
  }

  // A static buffer with frequency, pan and volume control; the whole range is locked and only the
  // granted bytes are copied in.
  IDirectSoundBuffer* buffer(const WAVEFORMATEX& format, const void* samples, DWORD bytes) {
    const DSBUFFERDESC description{
        DSBUFFERDESC_SIZE,
        DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, bytes, 0,
        &format};
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(sound->CreateSoundBuffer(&description, &made, nullptr), DS_OK);
    // A failed creation returns null and is not recorded for TearDown.
    if (!made) return nullptr;
    void* region = nullptr;
    DWORD region_bytes = 0;
    EXPECT_EQ(made->Lock(0, bytes, &region, &region_bytes, nullptr, nullptr, 0), DS_OK);
    std::memcpy(region, samples, region_bytes);
    EXPECT_EQ(made->Unlock(region, region_bytes, nullptr, 0), DS_OK);
    // Recorded so TearDown releases it.
    buffers.push_back(made);
    return made;
  }
  IDirectSoundBuffer* mono16(const std::vector<std::int16_t>& samples, DWORD rate = device_rate) {
    // Two bytes per mono 16-bit frame.
    return buffer(pcm(1, 16, rate), samples.data(), static_cast<DWORD>(samples.size() * 2));
  }
  // Interleaved stereo output.
  std::vector<std::int16_t> render(int frames) {
    std::vector<std::int16_t> out(2 * frames);
    backend.audio_render(out.data(), frames);
    return out;
  }
  DWORD status(IDirectSoundBuffer* buffer) {
    // The start value is not one any status here produces, so the check shows GetStatus wrote its
    // result.
    DWORD value = 0xFFFF;
    EXPECT_EQ(buffer->GetStatus(&value), DS_OK);
    return value;
  }

  HeadlessBackend backend;
  IDirectSound* sound = nullptr;
  std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(MixerTest, LoopKeepsSoundingPastItsEnd) {
  IDirectSoundBuffer* loop = mono16(constant_mono(100, 8000));
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // A thousand frames repeat the 100-frame loop ten times, and the mono sample reaches both sides
  // at full volume.
  const auto out = render(1000);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(out[i], 8000) << "sample " << i;
  EXPECT_EQ(status(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(MixerTest, OncePlayStopsAtItsEndAndGoesBackToTheStart) {
  IDirectSoundBuffer* once = mono16(constant_mono(100, 8000));
  ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(status(once), DSBSTATUS_PLAYING);
  const auto out = render(300);
  // 100 frames are 200 stereo samples; the remaining 400 are silent.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(out[i], 8000) << "sample " << i;
  for (int i = 200; i < 600; ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
  // Once the end is reached the buffer stops, and both positions go back to 0.
  EXPECT_EQ(status(once), 0u);
  DWORD play = 1, write = 1;
  EXPECT_EQ(once->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 0u);
}

TEST_F(MixerTest, StopKeepsThePositionAndPlayResumesThere) {
  std::vector<std::int16_t> ramp(400);
  for (int i = 0; i < 400; ++i) ramp[i] = static_cast<std::int16_t>(i * 10);
  IDirectSoundBuffer* once = mono16(ramp);
  once->Play(0, 0, 0);
  render(150);
  EXPECT_EQ(once->Stop(), DS_OK);
  // After Stop, the first frame rendered is silent.
  EXPECT_EQ(render(10)[0], 0);
  DWORD play = 0;
  once->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 300u);  // 150 frames of 2 bytes
  once->Play(0, 0, 0);
  // Playback resumes at frame 150, whose ramp value is 150 times 10.
  EXPECT_EQ(render(1)[0], 1500);
  EXPECT_EQ(once->SetCurrentPosition(20), DS_OK);
  // Position 20 is in bytes, frame 10, whose value is 100.
  EXPECT_EQ(render(1)[0], 100);
  // The buffer holds 400 frames, 800 bytes, so 800 is past its last frame.
  EXPECT_EQ(once->SetCurrentPosition(800), DSERR_INVALIDPARAM);
}

// A once-play of 441 source frames lasts 441 * 48000 / rate output frames, whatever the rate.
TEST_F(MixerTest, ResamplesEverySourceRateToTheDeviceRate) {
  // Each rate gets a new buffer; the previous one has already played to its end.
  for (DWORD rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
    IDirectSoundBuffer* once = mono16(constant_mono(441, 5000), rate);
    once->Play(0, 0, 0);
    const auto out = render(3000);
    int sounding = 0;
    while (sounding < 3000 && out[2 * sounding] != 0) ++sounding;
    // At 8000 Hz that is 441 times 6, 2646 frames, which fits in the 3000 rendered; at 192000 Hz
    // it is 110.25.
    const double expected = 441.0 * device_rate / rate;
    EXPECT_NEAR(sounding, expected, 1.0) << rate << " Hz";
    // The first output frame is the first source frame unchanged.
    EXPECT_EQ(out[0], 5000) << rate << " Hz";
    EXPECT_EQ(status(once), 0u) << rate << " Hz";
  }
}

// A ramp at half the device rate comes out as a ramp of half the slope: the interpolation is
// linear between neighbouring frames.
TEST_F(MixerTest, InterpolatesLinearlyBetweenFrames) {
  std::vector<std::int16_t> ramp(200);
  for (int i = 0; i < 200; ++i) ramp[i] = static_cast<std::int16_t>(i * 100);
  // At 24000 Hz each output frame steps half a source frame, so frame i reads i times 50.
  mono16(ramp, device_rate / 2)->Play(0, 0, 0);
  // 390 frames reach source frame 195, short of the ramp's end at 200.
  const auto out = render(390);
  for (int i = 0; i < 390; ++i) ASSERT_EQ(out[2 * i], i * 50) << "frame " << i;
}

// A cosine (loud at the seam) whose period divides the loop: across the seam the output
// moves no faster than the cosine itself does, at any source rate.
TEST_F(MixerTest, LoopWrapsWithoutAClick) {
  for (DWORD rate : {22050u, 44100u, 48000u}) {
    const int period = 50;
    const double amplitude = 20000;
    // Ten whole periods, so the end joins the start smoothly.
    std::vector<std::int16_t> wave(10 * period);
    for (int i = 0; i < 10 * period; ++i)
      wave[i] = static_cast<std::int16_t>(
          std::lround(amplitude * std::cos(2 * std::numbers::pi * i / period)));
    IDirectSoundBuffer* loop = mono16(wave, rate);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    const auto out = render(5000);
    // The cosine changes by at most amplitude times 2 pi over period per source frame, about 2513,
    // scaled by the source frames an output frame covers, with 2 more for rounding; at 48000 Hz
    // that allows about 2515.
    const double largest_step = amplitude * 2 * std::numbers::pi / period * rate / device_rate + 2;
    for (int i = 1; i < 5000; ++i)
      ASSERT_LE(std::abs(out[2 * i] - out[2 * i - 2]), largest_step) << rate << " Hz, frame " << i;
    // Stopped so the next rate's buffer sounds alone.
    loop->Stop();
  }
}

struct GainCase {
  LONG volume;
  LONG pan;
  double left;  // expected gain on each side
  double right;
};

TEST_F(MixerTest, VolumeAndPanAttenuateInHundredthsOfADecibel) {
  // -600 is 6 dB down, a gain of 0.501, and -2000 is 20 dB, 0.1; pan attenuates the side away from
  // it, and volume and pan add, so -600 with pan 600 gives 0.501 times 0.501, 0.251, on the left.
  const GainCase cases[] = {
      {0, 0, 1.0, 1.0},           {-600, 0, 0.501, 0.501},     {-2000, 0, 0.1, 0.1},
      {0, -2000, 1.0, 0.1},       {0, 2000, 0.1, 1.0},         {-600, 600, 0.251, 0.501},
      {0, DSBPAN_LEFT, 1.0, 0.0}, {0, DSBPAN_RIGHT, 0.0, 1.0}, {DSBVOLUME_MIN, 0, 0.0, 0.0},
  };
  IDirectSoundBuffer* loop = mono16(constant_mono(64, 20000));
  loop->Play(0, 0, DSBPLAY_LOOPING);
  for (const GainCase& c : cases) {
    ASSERT_EQ(loop->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(loop->SetPan(c.pan), DS_OK);
    const auto out = render(4);
    // Frame 3's left and right samples are checked, within 20.
    EXPECT_NEAR(out[6], 20000 * c.left, 20) << c.volume << " / " << c.pan;
    EXPECT_NEAR(out[7], 20000 * c.right, 20) << c.volume << " / " << c.pan;
  }
  LONG read = 1;
  EXPECT_EQ(loop->GetVolume(&read), DS_OK);
  // The last case left the volume at DSBVOLUME_MIN.
  EXPECT_EQ(read, DSBVOLUME_MIN);
  // Volume can't rise above 0, and pan 10001 is outside the range.
  EXPECT_EQ(loop->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(loop->SetPan(10001), DSERR_INVALIDPARAM);
}

// The master volume scales the sum after the buffers' own volumes, which stay as set.
TEST_F(MixerTest, MasterVolumeAndMuteScaleTheSumAndKeepTheBuffersVolumes) {
  IDirectSoundBuffer* loop = mono16(constant_mono(64, 20000));
  // The buffer's own -600 gives 0.501 before the master volume applies.
  ASSERT_EQ(loop->SetVolume(-600), DS_OK);
  loop->Play(0, 0, DSBPLAY_LOOPING);
  struct {
    int step;
    bool muted;
    double gain;
  } const cases[] = {
      {10, false, 1.0}, {5, false, 0.25}, {1, false, 0.01}, {0, false, 0.0}, {10, true, 0.0}};
  for (const auto& c : cases) {
    master_volume_set(c.step);
    master_volume_mute(c.muted);
    EXPECT_NEAR(render(4)[6], 20000 * 0.501 * c.gain, 20) << c.step << (c.muted ? " muted" : "");
  }
  // The master volume is state outside the fixture, so it is restored for later tests.
  master_volume_set(master_volume_steps);
  master_volume_mute(false);
  LONG read = 0;
  loop->GetVolume(&read);
  EXPECT_EQ(read, -600);
}

TEST_F(MixerTest, VoicesSumWithSaturation) {
  mono16(constant_mono(64, 20000))->Play(0, 0, DSBPLAY_LOOPING);
  mono16(constant_mono(64, 20000))->Play(0, 0, DSBPLAY_LOOPING);
  mono16(constant_mono(64, -30000))->Play(0, 0, DSBPLAY_LOOPING);
  // 20000 plus 20000 minus 30000 gives 10000.
  EXPECT_EQ(render(1)[0], 10000);
  buffers[2]->Stop();
  // Without the third voice the sum, 40000, clamps to 32767.
  EXPECT_EQ(render(1)[0], 32767);
  buffers[0]->SetVolume(DSBVOLUME_MIN);
  buffers[1]->SetVolume(DSBVOLUME_MIN);
  buffers[2]->Play(0, 0, DSBPLAY_LOOPING);
  mono16(constant_mono(64, -30000))->Play(0, 0, DSBPLAY_LOOPING);
  // The first two are silenced, and two voices at -30000 sum to -60000, which clamps to -32768.
  EXPECT_EQ(render(1)[0], -32768);
}

TEST_F(MixerTest, ReadsEverySampleLayout) {
  // 8-bit samples are unsigned around 128; 192 is 64 above it, and scaled by 256 that is 16384.
  const std::uint8_t mono8[] = {128 + 64, 128 + 64, 128 + 64, 128 + 64};
  // The first frame, 0 and 255, comes out as -128 times 256 and 127 times 256.
  const std::uint8_t stereo8[] = {0, 255, 0, 255};
  const std::int16_t stereo16[] = {1000, -2000, 1000, -2000};
  struct Layout {
    WAVEFORMATEX format;
    const void* samples;
    DWORD bytes;
    int left, right;
  } layouts[] = {
      {pcm(1, 8, device_rate), mono8, 4, 64 * 256, 64 * 256},
      {pcm(2, 8, device_rate), stereo8, 4, -32768, 127 * 256},
      {pcm(2, 16, device_rate), stereo16, 8, 1000, -2000},
  };
  for (const Layout& layout : layouts) {
    IDirectSoundBuffer* once = buffer(layout.format, layout.samples, layout.bytes);
    once->Play(0, 0, 0);
    const auto out = render(1);
    EXPECT_EQ(out[0], layout.left)
        << layout.format.nChannels << "x" << layout.format.wBitsPerSample;
    EXPECT_EQ(out[1], layout.right)
        << layout.format.nChannels << "x" << layout.format.wBitsPerSample;
    // Stopped so the next layout sounds alone.
    once->Stop();
  }
}

TEST_F(MixerTest, DuplicateSharesTheSamplesButNotThePosition) {
  IDirectSoundBuffer* original = mono16(constant_mono(100, 1000));
  original->SetFrequency(24000);
  original->SetVolume(-600);
  IDirectSoundBuffer* copy = nullptr;
  // The copy takes the original's frequency and volume, as the checks below show.
  ASSERT_EQ(sound->DuplicateSoundBuffer(original, &copy), DS_OK);
  buffers.push_back(copy);
  DWORD frequency = 0;
  LONG volume = 0;
  copy->GetFrequency(&frequency);
  copy->GetVolume(&volume);
  EXPECT_EQ(frequency, 24000u);
  EXPECT_EQ(volume, -600);

  void* region = nullptr;
  DWORD bytes = 0;
  // Writing through the original's lock changes what the copy plays, since they share their
  // samples.
  original->Lock(0, 200, &region, &bytes, nullptr, nullptr, 0);
  const auto louder = constant_mono(100, 2000);
  std::memcpy(region, louder.data(), bytes);
  original->Unlock(region, bytes, nullptr, 0);
  copy->SetVolume(0);
  copy->Play(0, 0, 0);
  // With its volume back at 0, the copy plays 2000 from its first frame.
  EXPECT_EQ(render(1)[0], 2000);
  // Playing the copy leaves the original stopped at position 0.
  EXPECT_EQ(status(original), 0u);
  DWORD play = 1;
  original->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
}

TEST_F(MixerTest, LockHandsOutTwoRegionsWhenTheRangeWraps) {
  IDirectSoundBuffer* target = mono16(constant_mono(50, 0));
  void *first = nullptr, *second = nullptr;
  DWORD first_bytes = 0, second_bytes = 0;
  // 50 frames are 100 bytes, so 40 bytes from 80 give 20 at the end and 20 from the start.
  ASSERT_EQ(target->Lock(80, 40, &first, &first_bytes, &second, &second_bytes, 0), DS_OK);
  EXPECT_EQ(first_bytes, 20u);
  EXPECT_EQ(second_bytes, 20u);
  // The second region is the buffer's start, 80 bytes before the first.
  EXPECT_EQ(static_cast<std::uint8_t*>(second) + 80, first);
  EXPECT_EQ(target->Unlock(first, first_bytes, second, second_bytes), DS_OK);
  // Without a second region only the 20 bytes up to the end are handed out.
  ASSERT_EQ(target->Lock(80, 40, &first, &first_bytes, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(first_bytes, 20u);
  // Unlocking more bytes than were handed out is refused, as is a lock starting at 100, the
  // buffer's size.
  EXPECT_EQ(target->Unlock(first, first_bytes + 1, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(target->Lock(100, 4, &first, &first_bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

struct Refusal {
  const char* what;
  WAVEFORMATEX format;
  DWORD bytes;
  HRESULT result;
};

TEST_F(MixerTest, RefusesFormatsTheMixerCannotPlay) {
  WAVEFORMATEX misaligned = pcm(2, 16, 44100);
  // A 2-channel 16-bit frame is 4 bytes, so 2 is wrong.
  misaligned.nBlockAlign = 2;
  WAVEFORMATEX floating = pcm(1, 32, 44100);
  // The tag marks float data, as the case's name says.
  floating.wFormatTag = 3;
  const Refusal refusals[] = {
      {"float", floating, 64, DSERR_BADFORMAT},
      {"24-bit", pcm(1, 24, 44100), 63, DSERR_BADFORMAT},
      {"3 channels", pcm(3, 16, 44100), 60, DSERR_BADFORMAT},
      {"no channels", pcm(0, 16, 44100), 64, DSERR_BADFORMAT},
      {"7999 Hz", pcm(1, 16, 7999), 64, DSERR_BADFORMAT},
      {"192001 Hz", pcm(1, 16, 192001), 64, DSERR_BADFORMAT},
      {"block align", misaligned, 64, DSERR_BADFORMAT},
      {"too small", pcm(1, 8, 8000), DSBSIZE_MIN - 1, DSERR_INVALIDPARAM},
      {"too large", pcm(1, 8, 8000), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
  };
  // A real buffer's pointer, so each refusal must overwrite it with null.
  IDirectSoundBuffer* stale = mono16(constant_mono(4, 0));
  for (const Refusal& refusal : refusals) {
    const DSBUFFERDESC description{DSBUFFERDESC_SIZE, DSBCAPS_STATIC, refusal.bytes, 0,
                                   &refusal.format};
    IDirectSoundBuffer* made = stale;
    EXPECT_EQ(sound->CreateSoundBuffer(&description, &made, nullptr), refusal.result)
        << refusal.what;
    EXPECT_EQ(made, nullptr) << refusal.what;
  }
  // The rate range includes both ends, 8000 and 192000 Hz.
  for (DWORD rate : {8000u, 192000u}) {
    const WAVEFORMATEX edge = pcm(2, 8, rate);
    const DSBUFFERDESC description{DSBUFFERDESC_SIZE, DSBCAPS_STATIC, 4, 0, &edge};
    IDirectSoundBuffer* made = nullptr;
    EXPECT_EQ(sound->CreateSoundBuffer(&description, &made, nullptr), DS_OK) << rate;
    // Released here, since it is not recorded in buffers.
    if (made) made->Release();
  }
}

TEST_F(MixerTest, ControlsNeedTheirCapability) {
  const WAVEFORMATEX format = pcm(1, 16, 22050);
  // Only DSBCAPS_STATIC, so volume, pan and frequency controls are unavailable.
  const DSBUFFERDESC description{DSBUFFERDESC_SIZE, DSBCAPS_STATIC, 64, 0, &format};
  IDirectSoundBuffer* plain = nullptr;
  ASSERT_EQ(sound->CreateSoundBuffer(&description, &plain, nullptr), DS_OK);
  buffers.push_back(plain);
  EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(8000), DSERR_CONTROLUNAVAIL);

  IDirectSoundBuffer* full = mono16(constant_mono(32, 0), 22050);
  // 50 Hz is outside the frequency range.
  EXPECT_EQ(full->SetFrequency(50), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFrequency(11025), DS_OK);
  DWORD frequency = 0;
  // DSBFREQUENCY_ORIGINAL goes back to the format's rate, 22050.
  EXPECT_EQ(full->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  full->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 22050u);
}

TEST_F(MixerTest, PrimaryBufferStandsForTheDeviceOnly) {
  // The primary buffer is asked for with no size and no format.
  const DSBUFFERDESC description{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(sound->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
  IDirectSoundBuffer* again = nullptr;
  ASSERT_EQ(sound->CreateSoundBuffer(&description, &again, nullptr), DS_OK);
  // Each request returns the same primary buffer.
  EXPECT_EQ(again, primary);
  EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DSERR_INVALIDCALL);
  EXPECT_EQ(status(primary), 0u);
  again->Release();  // the other reference is left to the sound object, as the engine does
}

// Each call has its own fault armed just before it and must fail.
TEST_F(MixerTest, EveryFailingCallCanBeMadeToFail) {
  IDirectSoundBuffer* target = mono16(constant_mono(32, 0));
  void* region = nullptr;
  DWORD bytes = 0;
  IDirectSoundBuffer* copy = nullptr;
  const WAVEFORMATEX format = pcm(1, 16, 22050);
  const DSBUFFERDESC description{DSBUFFERDESC_SIZE, DSBCAPS_STATIC, 64, 0, &format};
  IDirectSound* other = nullptr;
  struct Call {
    FaultKey operation;
    std::function<HRESULT()> call;
  } calls[] = {
      {FaultKey::dsound_create, [&] { return DirectSoundCreate(nullptr, &other, nullptr); }},
      {FaultKey::dsound_set_cooperative_level,
       [&] {
         return sound->SetCooperativeLevel(reinterpret_cast<HWND>(&backend), DSSCL_PRIORITY);
       }},
      {FaultKey::dsound_create_sound_buffer,
       [&] { return sound->CreateSoundBuffer(&description, &copy, nullptr); }},
      {FaultKey::dsound_duplicate_sound_buffer,
       [&] { return sound->DuplicateSoundBuffer(target, &copy); }},
      {FaultKey::dsound_buffer_lock,
       [&] { return target->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0); }},
      {FaultKey::dsound_buffer_play, [&] { return target->Play(0, 0, 0); }},
      {FaultKey::dsound_buffer_stop, [&] { return target->Stop(); }},
      {FaultKey::dsound_buffer_set_current_position, [&] { return target->SetCurrentPosition(0); }},
      {FaultKey::dsound_buffer_set_frequency, [&] { return target->SetFrequency(8000); }},
      {FaultKey::dsound_buffer_set_volume, [&] { return target->SetVolume(-100); }},
      {FaultKey::dsound_buffer_set_pan, [&] { return target->SetPan(100); }},
  };
  for (const Call& c : calls) {
    fault_fail_next(c.operation, 1);
    EXPECT_TRUE(FAILED(c.call())) << fault_key_name(c.operation);
    // Failed creation and duplication leave their output pointers null.
    EXPECT_EQ(copy, nullptr) << fault_key_name(c.operation);
    EXPECT_EQ(other, nullptr) << fault_key_name(c.operation);
  }
  // The faulted Play never started the buffer.
  EXPECT_EQ(status(target), 0u);
}
}  // namespace
