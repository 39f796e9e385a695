// Run files: what is written reads back the same, and every kind of bad file is refused
// with its own reason, never played.
#include <gtest/gtest.h>

#include <cstring>

#include "game/runs/run_file.h"

namespace {

InputFrame frame_at(int x, int y) {
  InputFrame frame{};
  frame.x = x;
  frame.y = y;
  return frame;
}

// A run whose input uses every kind of change: moves both ways, a key held over frames,
// buttons, the wheel, and a stretch of unchanged frames longer than one repeat tag holds.
RunData sample_run() {
  RunData run;
  run.game_version = "1.2.3";
  run.data_sum = 0x0123456789abcdefull;
  run.start_state = {1, 2, 3, 4, 5};
  InputFrame frame = frame_at(400, 300);
  run.input.push_back(frame);
  frame.x -= 70000;  // a move needing every varint byte
  frame.keys[1 >> 3] |= 1 << 1;
  frame.keys[255 >> 3] |= 0x80;
  run.input.push_back(frame);
  for (int i = 0; i < 300; ++i) run.input.push_back(frame);
  frame.buttons = 5;
  frame.wheel = -240;
  frame.keys[1 >> 3] = 0;
  run.input.push_back(frame);
  frame.y += 3;
  run.input.push_back(frame);
  for (std::size_t i = 0; i < run.input.size(); ++i)
    run.checks.push_back(static_cast<std::uint8_t>(i * 7));
  run.footer = RunFooter{1234, 56.0f, 3, static_cast<std::uint32_t>(run.input.size()),
                         0xfeedfacecafebeefull};
  return run;
}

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
  EXPECT_EQ(back.input, run.input);
  EXPECT_EQ(back.checks, run.checks);
  EXPECT_EQ(back.footer.score, 1234);
  EXPECT_EQ(back.footer.floor_count, 56.0f);
  EXPECT_EQ(back.footer.round, 3);
  EXPECT_EQ(back.footer.frames, run.input.size());
  EXPECT_EQ(back.footer.state_hash, run.footer.state_hash);
  EXPECT_EQ(crc_at_end(bytes), crc32_of(bytes.data(), bytes.size() - 4));
}

// Unchanged frames cost a byte per 128: a still player records next to nothing.
TEST(RunFile, StillFramesTakeAByteEach128) {
  RunData run = sample_run();
  run.input.assign(128 * 10, frame_at(0, 0));
  run.checks.assign(run.input.size(), 0);
  run.footer.frames = static_cast<std::uint32_t>(run.input.size());
  RunData short_run = run;
  short_run.input.resize(1);
  short_run.checks.resize(1);
  short_run.footer.frames = 1;
  const std::size_t extra = run_file_encode(run).size() - run_file_encode(short_run).size();
  EXPECT_EQ(extra, (run.input.size() - 1) + 9);  // check bytes, and 10 repeat tags for 1 tag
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
};

TEST(RunFile, RefusesEveryBadFileWithItsReason) {
  for (const BadFile& bad : bad_files) {
    RunBytes bytes = run_file_encode(sample_run());
    bad.spoil(bytes);
    RunData run;
    EXPECT_EQ(run_file_decode(bytes, run), bad.error) << bad.what;
  }
}

TEST(RunFile, RefusalsSayWhy) {
  EXPECT_NE(run_file_error_text(RunFileError::newer_version).find("newer"), std::string::npos);
  EXPECT_NE(run_file_error_text(RunFileError::foreign).find("not a Zuvo run file"),
            std::string::npos);
  EXPECT_NE(run_file_error_text(RunFileError::damaged).find("damaged"), std::string::npos);
}

}  // namespace
