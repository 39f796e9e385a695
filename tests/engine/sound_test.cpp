// Sounds by number: WAV loading and its refusals, playing once, looped and on channels,
// heard through the headless backend's rendered output.
#include "sound/sound_private.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "window/window_private.h"
#include "engine.h"
#include "platform/headless/headless_backend.h"
#include "tests/engine/core/runtime_fixture.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, so values are stored little-endian as the RIFF fields need.
void put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(Bytes& out, std::uint32_t value) {
  // The low half goes first, giving four little-endian bytes.
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}
void put_tag(Bytes& out, const char* tag) {
  // Copies exactly four characters, with no terminator.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A chunk as stored: tag, size field (the body's length unless given), body.
Bytes chunk(const char* tag, const Bytes& body, std::uint32_t size_field) {
  Bytes out;
  put_tag(out, tag);
  // The size field is written as given, so a chunk can claim more or fewer bytes than its body
  // holds.
  put32(out, size_field);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
Bytes chunk(const char* tag, const Bytes& body) {
  return chunk(tag, body, static_cast<std::uint32_t>(body.size()));
}

Bytes pcm_body(int channels, int bits, std::uint32_t rate) {
  Bytes body;
  // Builds the 16-byte PCM format body: tag 1, channels, rate, bytes per second (rate times block
  // align) and block align (channels times bits / 8), then bits. For mono 16-bit at 48000 Hz the
  // align is 2 and the byte rate 96000.
  const int align = channels * bits / 8;
  put16(body, 1);
  put16(body, channels);
  put32(body, rate);
  put32(body, rate * align);
  put16(body, align);
  put16(body, bits);
  return body;
}

Bytes mono16(int frames, std::int16_t first, std::int16_t step = 0) {
  Bytes samples;
  // Sample i is first + step * i, so mono16(200, 100, 10) runs 100, 110, … up to 2090.
  for (int i = 0; i < frames; ++i) put16(samples, static_cast<std::uint16_t>(first + step * i));
  return samples;
}

// "RIFF", size, "WAVE", then the chunks.
Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes out;
  put_tag(out, "RIFF");
  // The RIFF size counts the "WAVE" tag plus every chunk's bytes, but not the 8-byte RIFF header
  // itself.
  std::size_t size = 4;
  for (const Bytes& c : chunks) size += c.size();
  put32(out, static_cast<std::uint32_t>(size));
  put_tag(out, "WAVE");
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

Bytes tone(int frames, std::int16_t value) {
  // A constant-level mono 16-bit sound at 48000 Hz, one sample per frame.
  return riff({chunk("fmt ", pcm_body(1, 16, 48000)), chunk("data", mono16(frames, value))});
}

class SoundTest : public RuntimeTest {
 protected:
  void libraries_end() override { runtime_end(); }

  void SetUp() override {
    backend_set(&backend);
    RuntimeTest::SetUp();
    // Each test starts with sound running, and the runtime's end must release DSOUND.DLL fully, as
    // TearDown checks.
    ASSERT_NE(sound_init(), 0);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    EXPECT_EQ(library_load_count("DSOUND.DLL"), 0);
    backend_set(nullptr);
  }

  // Loads from an exactly sized copy, so that any read past the image's end is caught.
  std::intptr_t load(std::intptr_t number, const Bytes& image) {
    auto exact = std::make_unique<std::uint8_t[]>(image.size());
    std::copy(image.begin(), image.end(), exact.get());
    // Passes the number, the exact copy, its size and flags of 0. A nonzero result means the sound
    // loaded.
    return sound_from_memory(number, exact.get(), image.size(), 0);
  }
  // The left channel of `frames` rendered frames.
  std::vector<int> render(int frames) {
    std::vector<std::int16_t> stereo(2 * frames);
    // The backend fills interleaved stereo pairs, and the left sample of frame i sits at index 2i.
    backend.audio_render(stereo.data(), frames);
    std::vector<int> left(frames);
    for (int i = 0; i < frames; ++i) left[i] = stereo[2 * i];
    return left;
  }
  // Frames from the start that sound before the first silent one.
  int sounding(const std::vector<int>& left) {
    int count = 0;
    while (count < static_cast<int>(left.size()) && left[count] != 0) ++count;
    return count;
  }
  static std::vector<IDirectSoundBuffer*> channels(std::intptr_t handle) {
    std::vector<IDirectSoundBuffer*> found;
    // Walks the record's channel chain from the newest node through older. The handle from an
    // automatic load is taken as the record's address, and each node's buffer pointer is read from
    // just past the node.
    for (ChainNode* node = reinterpret_cast<SoundRecord*>(handle)->channels.head; node;
         node = node->older)
      found.push_back(*reinterpret_cast<IDirectSoundBuffer**>(node + 1));
    return found;
  }

  HeadlessBackend backend;
};

TEST_F(SoundTest, LoopKeepsSoundingPastItsEnd) {
  ASSERT_NE(load(2, tone(100, 3000)), 0);
  EXPECT_EQ(sound_play(2, sound_mode_loop), 1);
  // A 100-frame tone played looped still gives 3000 at every one of 1000 frames.
  for (int level : render(1000)) ASSERT_EQ(level, 3000);
}

TEST_F(SoundTest, OncePlayGoesSilentAtItsEnd) {
  ASSERT_NE(load(0, tone(100, 3000)), 0);
  EXPECT_EQ(sound_play(0), 1);
  // A single play sounds for exactly its 100 frames, and later renders are silent.
  EXPECT_EQ(sounding(render(1000)), 100);
  EXPECT_EQ(sounding(render(100)), 0);
}

TEST_F(SoundTest, PlayingAgainRestartsFromTheStartWithoutDoubling) {
  ASSERT_NE(
      load(0, riff({chunk("fmt ", pcm_body(1, 16, 48000)), chunk("data", mono16(200, 100, 10))})),
      0);
  sound_play(0);
  // After 50 frames the ramp is at frame 49: 100 + 490 = 590.
  EXPECT_EQ(render(50)[49], 100 + 49 * 10);
  sound_play(0);
  const auto again = render(200);
  // Playing again restarts the ramp at 100 and runs it to frame 199 (2090) with single values, not
  // the sum of two playbacks.
  EXPECT_EQ(again[0], 100);
  EXPECT_EQ(again[199], 100 + 199 * 10);
}

TEST_F(SoundTest, LoopThenOncePlayEndsTheLoop) {
  ASSERT_NE(load(1, tone(100, 3000)), 0);
  sound_play(1, sound_mode_loop);
  render(250);
  sound_play(1);
  // The single play stops the loop and restarts the sound, so only 100 frames sound.
  EXPECT_EQ(sounding(render(400)), 100);
}

TEST_F(SoundTest, ChannelsOverlapLeaveTheOwnBufferAloneAndGoOnceFinished) {
  const std::intptr_t handle = load(-1, tone(100, 1000));
  ASSERT_NE(handle, 0);
  sound_play(handle, sound_mode_loop);  // the own buffer loops throughout
  std::intptr_t slots[3];
  for (std::intptr_t& slot : slots) slot = sound_play(handle, sound_mode_new_channel);
  for (std::intptr_t slot : slots) ASSERT_NE(slot, 0);
  EXPECT_EQ(channels(handle).size(), 3u);
  const auto mixed = render(150);
  // The looping own buffer and three channels each add 1000, giving 4000 while all sound. From
  // frame 100 only the loop remains, at 1000.
  EXPECT_EQ(mixed[0], 4000);
  EXPECT_EQ(mixed[99], 4000);
  EXPECT_EQ(mixed[100], 1000);  // the channels ended, the loop goes on
  EXPECT_EQ(mixed[149], 1000);

  // Cleans first, then adds a looping one.
  const std::intptr_t fourth = sound_play(handle, sound_mode_loop | sound_mode_new_channel);
  ASSERT_NE(fourth, 0);
  const auto left = channels(handle);
  // The finished channels were removed before the looping one was added, leaving one node. The
  // returned value points at that node's buffer pointer.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(*reinterpret_cast<IDirectSoundBuffer**>(fourth)),
            reinterpret_cast<std::intptr_t>(left[0]));
  render(300);
  EXPECT_NE(sound_play(handle, sound_mode_new_channel), 0);  // the looping channel stays
  EXPECT_EQ(channels(handle).size(), 2u);
  // The own loop, the looping channel and the new channel add to 3000.
  EXPECT_EQ(render(1)[0], 3000);
}

TEST_F(SoundTest, FailedDuplicateLeavesNoChannelBehind) {
  const std::intptr_t handle = load(-1, tone(100, 1000));
  fault_fail_next(FaultKey::dsound_duplicate_sound_buffer, 1);
  EXPECT_EQ(sound_play(handle, sound_mode_new_channel), 0);
  // The failed duplicate returns 0 and leaves no node, and the next attempt succeeds.
  EXPECT_TRUE(channels(handle).empty());
  EXPECT_NE(sound_play(handle, sound_mode_new_channel), 0);
}

TEST_F(SoundTest, NumbersWithoutASoundPlayNothing) {
  EXPECT_EQ(sound_play(7), 0);
  EXPECT_EQ(sound_play(7, sound_mode_new_channel), 0);
  EXPECT_EQ(sound_play(-1), 0);
  // Freeing a number that holds no sound does nothing. Once the loaded sound is freed, the number
  // plays nothing again.
  sound_free(7);
  ASSERT_NE(load(7, tone(10, 1)), 0);
  sound_free(7);
  EXPECT_EQ(sound_play(7), 0);
}

TEST_F(SoundTest, AutomaticSoundsPlayAndFreeByHandle) {
  const std::intptr_t first = load(-1, tone(100, 1000));
  const std::intptr_t second = load(-1, tone(100, 2000));
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // Each automatic load (number -1) gets its own handle. Both play mixed as 1000 + 2000, and
  // freeing the first leaves 2000.
  EXPECT_NE(first, second);
  sound_play(first);
  sound_play(second);
  EXPECT_EQ(render(1)[0], 3000);
  sound_free(first);
  EXPECT_EQ(render(1)[0], 2000);
  EXPECT_EQ(sound_play(first), 0);
}

TEST_F(SoundTest, ChunksBeforeTheDataAreSkipped) {
  // The fact and LIST chunks between the format and the data are skipped, and the data plays
  // whole.
  const Bytes image = riff({chunk("fmt ", pcm_body(1, 16, 48000)), chunk("fact", {100, 0, 0, 0}),
                            chunk("LIST", Bytes(10, 'x')), chunk("data", mono16(100, 500))});
  ASSERT_NE(load(0, image), 0);
  sound_play(0);
  const auto out = render(200);
  EXPECT_EQ(out[0], 500);
  EXPECT_EQ(sounding(out), 100);
}

// A format body longer than 16 bytes is found past its extra bytes.
TEST_F(SoundTest, FormatBodyWithExtraBytesLoads) {
  Bytes body = pcm_body(2, 8, 22050);
  // A size of 2 followed by two bytes makes a 20-byte body. The loader finds the data after it.
  put16(body, 2);
  put16(body, 0);
  const Bytes image = riff({chunk("fmt ", body), chunk("data", Bytes(40, 128 + 10))});
  ASSERT_NE(load(0, image), 0);
  sound_play(0);
  // The 8-bit samples are unsigned around 128, so 138 sits 10 above centre and renders as 10 * 256
  // = 2560.
  EXPECT_EQ(render(1)[0], 10 * 256);
}

TEST_F(SoundTest, DataChunkClaimingMoreThanTheImageIsCutAtItsEnd) {
  const Bytes image =
      riff({chunk("fmt ", pcm_body(1, 16, 48000)), chunk("data", mono16(100, 700), 1000000)});
  ASSERT_NE(load(0, image), 0);
  sound_play(0);
  EXPECT_EQ(sounding(render(300)), 100);
}

struct Refusal {
  const char* what;
  Bytes image;
  // With no fault, the image alone must be refused.
  std::optional<FaultKey> fault;
};

Bytes header_only(const Bytes& image, std::size_t size) {
  // The first size bytes of the image.
  return Bytes(image.begin(), image.begin() + size);
}

std::vector<Refusal> refusals() {
  const Bytes fmt = chunk("fmt ", pcm_body(1, 16, 48000));
  const Bytes data = chunk("data", mono16(16, 900));
  // The good image is 76 bytes: a 12-byte RIFF header, a 24-byte format chunk and a 40-byte data
  // chunk. So 19 bytes stops one short of the format header's end, and 76 - 34 = 42 stops two
  // bytes short of the data header's end.
  const Bytes good = riff({fmt, data});
  Bytes not_riff = good;
  // Changes the fourth byte of the "RIFF" tag.
  not_riff[3] = 'X';
  Bytes short_body = pcm_body(1, 16, 48000);
  // Two bytes short of the 16 a PCM format body holds.
  short_body.resize(14);
  return {
      {"empty", {}, std::nullopt},
      {"19 bytes", header_only(good, 19), std::nullopt},
      {"not RIFF", not_riff, std::nullopt},
      {"first chunk not fmt", riff({chunk("LIST", Bytes(4, 0)), fmt, data}), std::nullopt},
      {"no data chunk", riff({fmt, chunk("LIST", Bytes(6, 0))}), std::nullopt},
      {"data header cut short", header_only(good, good.size() - 32 - 2), std::nullopt},
      {"chunk beyond the end", riff({fmt, chunk("LIST", Bytes(4, 0), 400), data}), std::nullopt},
      {"size wrapping 32 bits", riff({fmt, chunk("LIST", Bytes(8, 0), 0xFFFFFFF8u), data}),
       std::nullopt},
      {"format size past the end", riff({chunk("fmt ", pcm_body(1, 16, 48000), 0xFFFFFFFFu), data}),
       std::nullopt},
      {"format body of 14 bytes", riff({chunk("fmt ", short_body), data}), std::nullopt},
      {"24-bit", riff({chunk("fmt ", pcm_body(1, 24, 48000)), chunk("data", Bytes(48, 1))}),
       std::nullopt},
      {"6000 Hz", riff({chunk("fmt ", pcm_body(1, 16, 6000)), data}), std::nullopt},
      {"empty data", riff({fmt, chunk("data", {})}), std::nullopt},
      {"buffer refused", good, FaultKey::dsound_create_sound_buffer},
      {"lock refused", good, FaultKey::dsound_buffer_lock},
  };
}

// Every refusal returns 0 and leaves the sound already loaded under that number playing.
TEST_F(SoundTest, RefusedImagesKeepTheOldSound) {
  ASSERT_NE(load(2, tone(100, 1234)), 0);
  for (const Refusal& refusal : refusals()) {
    if (refusal.fault) fault_fail_next(*refusal.fault, 1);
    EXPECT_EQ(load(2, refusal.image), 0) << refusal.what;
    // After each refusal the old sound under number 2 still plays at its own level, 1234.
    EXPECT_EQ(sound_play(2), 1) << refusal.what;
    EXPECT_EQ(render(1)[0], 1234) << refusal.what;
  }
  // A null image with a nonzero size is refused too.
  EXPECT_EQ(sound_from_memory(2, nullptr, 100, 0), 0);
}

TEST_F(SoundTest, LoadsFilesAndRefusesDecoderLoads) {
  const Bytes image = tone(100, 2500);
  const std::string name = path("bounce.wav");
  // Writes the image to a real file so that sound_load reads it from disk.
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);

  EXPECT_EQ(sound_load(0, path("missing.wav").c_str(), 0), 0);
  EXPECT_NE(sound_load(0, name.c_str(), 0), 0);
  // No decoder: the loaded sound stays.
  EXPECT_EQ(sound_load(0, name.c_str(), sound_flag_decoder), 0);
  sound_play(0);
  EXPECT_EQ(render(1)[0], 2500);
}

// A failed start makes nothing half: the next start begins again and succeeds.
TEST_F(SoundTest, FailedStartsLeaveNothingBehind) {
  const FaultKey faults[] = {FaultKey::kernel_load_library, FaultKey::kernel_get_proc_address,
                             FaultKey::dsound_create, FaultKey::dsound_set_cooperative_level,
                             FaultKey::dsound_create_sound_buffer};
  for (FaultKey fault : faults) {
    sound_end();
    // Each start-up step fails once. Then sound_init returns 0, loads return 0, and DSOUND.DLL is
    // left with no load. The next sound_init succeeds without help.
    fault_fail_next(fault, 1);
    EXPECT_EQ(sound_init(), 0) << fault_key_name(fault);
    EXPECT_EQ(load(0, tone(10, 1)), 0) << fault_key_name(fault);
    EXPECT_EQ(library_load_count("DSOUND.DLL"), 0) << fault_key_name(fault);
    EXPECT_NE(sound_init(), 0) << fault_key_name(fault);
    EXPECT_NE(load(0, tone(10, 1)), 0) << fault_key_name(fault);
  }
  sound_end();
  // A missing DSOUND.DLL makes sound_init return 0, and its return makes the next one succeed.
  library_set_missing("DSOUND.DLL", true);
  EXPECT_EQ(sound_init(), 0);
  library_set_missing("DSOUND.DLL", false);
  EXPECT_NE(sound_init(), 0);
}

TEST_F(SoundTest, EndFreesEverySoundAndItsChannels) {
  ASSERT_NE(load(0, tone(100, 1000)), 0);
  const std::intptr_t handle = load(-1, tone(100, 1000));
  sound_play(0, sound_mode_loop);
  sound_play(handle, sound_mode_loop | sound_mode_new_channel);
  sound_play(handle, sound_mode_new_channel);
  // Ending frees the numbered sound, the automatic one and both channels, and releases DSOUND.DLL.
  // Afterwards nothing plays and the output is silent.
  sound_end();
  EXPECT_EQ(library_load_count("DSOUND.DLL"), 0);
  EXPECT_EQ(sound_play(0), 0);
  EXPECT_EQ(render(1)[0], 0);
  sound_end();  // a second end does nothing
}
}  // namespace
