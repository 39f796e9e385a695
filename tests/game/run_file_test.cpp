// Run files: what is written reads back the same, and every kind of bad file is refused
// with its own reason, never played.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/run_file.h"
#include "run_input.h"

namespace {

InputFrame frame_at(int x, int y) {
  InputFrame frame{};
  frame.x = x;
  frame.y = y;
  return frame;
}

// Input using every kind of change: moves both ways, a key held over frames, buttons, the
// wheel, and a stretch of unchanged frames longer than one repeat tag holds.
std::vector<InputFrame> sample_frames() {
  std::vector<InputFrame> frames;
  InputFrame frame = frame_at(400, 300);
  frames.push_back(frame);
  frame.x = 799;  // to the right edge
  frame.y = 0;
  frame.keys[1 >> 3] |= 1 << 1;
  frame.keys[255 >> 3] |= 0x80;
  frames.push_back(frame);
  for (int i = 0; i < 300; ++i) frames.push_back(frame);
  frame.buttons = 5;
  frame.wheel = -240;
  frame.keys[1 >> 3] = 0;
  frame.x = 0;
  frames.push_back(frame);
  frame.y += 3;
  frames.push_back(frame);
  return frames;
}

RunData run_of(const std::vector<InputFrame>& frames) {
  RunData run;
  run.game_version = "1.2.3";
  run.data_sum = 0x0123456789abcdefull;
  run.start_state = {1, 2, 3, 4, 5};
  run.input = run_input_encode(frames);
  for (std::size_t i = 0; i < frames.size(); ++i)
    run.checks.push_back(static_cast<std::uint8_t>(i * 7));
  run.footer =
      RunFooter{1234, 56.0f, 3, static_cast<std::uint32_t>(frames.size()), 0xfeedfacecafebeefull};
  return run;
}

RunData sample_run() { return run_of(sample_frames()); }

std::uint32_t crc_at_end(const RunBytes& bytes) {
  const std::size_t at = bytes.size() - 4;
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The checksum made good again after a change, as a careless or deliberate editor would.
void crc_renew(RunBytes& bytes) {
  bytes.resize(bytes.size() - 4);
  const std::uint32_t crc = crc32_of(bytes.data(), bytes.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

TEST(RunFile, ReadsBackWhatWasWritten) {
  const RunData run = sample_run();
  const RunBytes bytes = run_file_encode(run);
  RunData back;
  ASSERT_EQ(run_file_decode(bytes, back), RunFileError::none);
  EXPECT_EQ(back.game_version, run.game_version);
  EXPECT_EQ(back.data_sum, run.data_sum);
  EXPECT_EQ(back.start_state, run.start_state);
  EXPECT_EQ(run_input_frames(back.input), sample_frames());
  EXPECT_EQ(back.checks, run.checks);
  EXPECT_EQ(back.footer.score, 1234);
  EXPECT_EQ(back.footer.floor_count, 56.0f);
  EXPECT_EQ(back.footer.round, 3);
  EXPECT_EQ(back.footer.frames, sample_frames().size());
  EXPECT_EQ(back.footer.state_hash, run.footer.state_hash);
  EXPECT_EQ(crc_at_end(bytes), crc32_of(bytes.data(), bytes.size() - 4));
}

// Unchanged frames cost a byte per 128: a still player records next to nothing.
TEST(RunFile, StillFramesTakeAByteEach128) {
  const RunData run = run_of(std::vector<InputFrame>(128 * 10, frame_at(0, 0)));
  const RunData short_run = run_of({frame_at(0, 0)});
  const std::size_t extra = run_file_encode(run).size() - run_file_encode(short_run).size();
  EXPECT_EQ(extra, (run.checks.size() - 1) + 9);  // check bytes, and 10 repeat tags for 1 tag
}

// The sample with its second frame changed, written out again.
void frame_spoil(RunBytes& bytes, void (*change)(InputFrame&)) {
  std::vector<InputFrame> frames = sample_frames();
  change(frames[1]);
  bytes = run_file_encode(run_of(frames));
}

// A run of one frame with `input` for its input part.
void input_replace(RunBytes& bytes, const RunBytes& input) {
  RunData run = run_of({frame_at(0, 0)});
  run.input = input;
  bytes = run_file_encode(run);
}

struct BadFile {
  const char* what;
  void (*spoil)(RunBytes&);
  RunFileError error;
};

const BadFile bad_files[] = {
    {"an input byte changed", [](RunBytes& b) { b[b.size() / 2] ^= 0x01; }, RunFileError::damaged},
    {"the footer's score changed", [](RunBytes& b) { b[b.size() - 28] ^= 0x10; },
     RunFileError::damaged},
    {"cut short", [](RunBytes& b) { b.resize(b.size() - 5); }, RunFileError::damaged},
    {"cut to its magic", [](RunBytes& b) { b.resize(10); }, RunFileError::damaged},
    {"one byte added", [](RunBytes& b) { b.push_back(0); }, RunFileError::damaged},
    {"a newer format",
     [](RunBytes& b) {
       b[8] = 2;
       crc_renew(b);
     },
     RunFileError::newer_version},
    {"a far newer format", [](RunBytes& b) { b[9] = 1; }, RunFileError::newer_version},
    {"format 0",
     [](RunBytes& b) {
       b[8] = 0;
       crc_renew(b);
     },
     RunFileError::unknown_version},
    {"another kind of file", [](RunBytes& b) { std::memcpy(b.data(), "\x89PNG\r\n\x1a\n", 8); },
     RunFileError::foreign},
    {"empty", [](RunBytes& b) { b.clear(); }, RunFileError::foreign},
    {"frames in the footer beyond the checks",
     [](RunBytes& b) {
       b[b.size() - 16] += 1;
       crc_renew(b);
     },
     RunFileError::damaged},
    {"no frames",
     [](RunBytes& b) {
       std::memset(&b[b.size() - 16], 0, 4);
       crc_renew(b);
     },
     RunFileError::damaged},
    // Hostile input, the checksum made good: each frame must be one the engine can give.
    {"the pointer on the picture's right edge",
     [](RunBytes& b) { frame_spoil(b, [](InputFrame& f) { f.x = 800; }); }, RunFileError::damaged},
    {"the pointer at x = 10^9",
     [](RunBytes& b) { frame_spoil(b, [](InputFrame& f) { f.x = 1000000000; }); },
     RunFileError::damaged},
    {"the pointer above the picture",
     [](RunBytes& b) { frame_spoil(b, [](InputFrame& f) { f.y = -1; }); }, RunFileError::damaged},
    {"a button no mouse has",
     [](RunBytes& b) { frame_spoil(b, [](InputFrame& f) { f.buttons = 8; }); },
     RunFileError::damaged},
    {"a move of 2^31 - 1",
     [](RunBytes& b) {
       input_replace(b, {1, 0xfe, 0xff, 0xff, 0xff, 0x0f, 0});
     },
     RunFileError::damaged},
    {"a number of more than 32 bits",
     [](RunBytes& b) {
       input_replace(b, {1, 0x80, 0x80, 0x80, 0x80, 0x10, 0});
     },
     RunFileError::damaged},
    {"a tag of no kind", [](RunBytes& b) { input_replace(b, {0x10}); }, RunFileError::damaged},
    {"more frames in the input than the checks",
     [](RunBytes& b) {
       input_replace(b, {0x80, 0x80});
     },
     RunFileError::damaged},
};

TEST(RunFile, RefusesEveryBadFileWithItsReason) {
  for (const BadFile& bad : bad_files) {
    RunBytes bytes = run_file_encode(sample_run());
    bad.spoil(bytes);
    RunData run;
    EXPECT_EQ(run_file_decode(bytes, run), bad.error) << bad.what;
  }
}

// A day of play is the most a file holds: longer ones are refused before anything is read
// frame by frame, and no frame takes more memory than its bytes in the file.
TEST(RunFile, ADayOfFramesAtMost) {
  RunData run = run_of({frame_at(0, 0)});
  run.input.assign(run_frames_most / 128, 0xff);
  run.checks.assign(run_frames_most, 0);
  run.footer.frames = run_frames_most;
  RunData back;
  EXPECT_EQ(run_file_decode(run_file_encode(run), back), RunFileError::none);
  run.input.push_back(0x80);
  run.checks.push_back(0);
  ++run.footer.frames;
  EXPECT_EQ(run_file_decode(run_file_encode(run), back), RunFileError::too_long);
}

namespace fs = std::filesystem;

// Only regular files up to the size cap are read; anything else is "cannot read".
TEST(RunFile, LoadsOnlyRegularFilesUpToTheCap) {
  const fs::path dir = fs::temp_directory_path() / "zuvo-run-load-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const RunBytes bytes = run_file_encode(sample_run());
  std::ofstream(dir / "good.run", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir / "large.run", std::ios::binary).put('Z');
  fs::resize_file(dir / "large.run", run_file_size_most + 1);
  RunBytes read;
  EXPECT_TRUE(run_file_load((dir / "good.run").string().c_str(), read));
  EXPECT_EQ(read, bytes);
  for (const fs::path& unreadable : {dir, dir / "large.run", dir / "missing.run"})
    EXPECT_FALSE(run_file_load(unreadable.string().c_str(), read)) << unreadable;
#ifndef _WIN32
  EXPECT_FALSE(run_file_load("/dev/zero", read)) << "a device reads forever";
#endif
  fs::remove_all(dir);
}

TEST(RunFile, RefusalsSayWhy) {
  EXPECT_NE(run_file_error_text(RunFileError::too_long).find("24 hours"), std::string::npos);
  EXPECT_NE(run_file_error_text(RunFileError::newer_version).find("newer"), std::string::npos);
  EXPECT_NE(run_file_error_text(RunFileError::foreign).find("not a Zuvo run file"),
            std::string::npos);
  EXPECT_NE(run_file_error_text(RunFileError::damaged).find("damaged"), std::string::npos);
}

}  // namespace
