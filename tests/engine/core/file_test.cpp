// Buffered files: line endings, record round trips, the switch between reading and writing,
// writes that bypass the buffer, and operations on numbers without a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/file_private.h"
#include "core/globals_private.h"
#include "core/object_table.h"
#include "core/text.h"
#include "runtime_fixture.h"

namespace {

using namespace std::string_literals;

class FileTest : public RuntimeTest {
 protected:
  void put(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string disk(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Opens `name` as number 1, without a buffer when asked.
  void open(const char* name, bool buffered = true) {
    if (!buffered) fault_fail_next(FaultKey::kernel_heap_alloc, 1);
    ASSERT_NE(file_open(1, path(name).c_str()), 0);
    ASSERT_EQ(static_cast<FileRecord*>(table_get(file_table(), 1))->buffer != nullptr, buffered);
  }
  static ObjectTable* file_table() { return runtime_globals().file_table; }
  // Reads a line at the current position and gives it back, leaving the position as it was.
  static std::string line(std::intptr_t number = 1) {
    const int at = text_buffer().position;
    file_read_line(number, at);
    std::string text = text_buffer().data + at;
    EXPECT_EQ(text_buffer().position, at + static_cast<int>(text.size()));
    text_buffer().position = at;
    return text;
  }
};

class FileLines : public FileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FileLines, EveryLineEndReadsAsOneEnd) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;  // then empty lines for ever
  } cases[] = {
      {"A\rB\nC\r\nD", {"A", "B", "C", "D"}},
      {"A\r", {"A"}},
      {"A\0B"s, {"A", "B"}},
      {"\n\nX", {"", "", "X"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    put("lines", c.bytes);
    open("lines", GetParam());
    for (const std::string& expected : c.lines) EXPECT_EQ(line(), expected);
    EXPECT_EQ(line(), "");
    EXPECT_EQ(line(), "");
    file_close(1);
  }
}

TEST_P(FileLines, RecordRoundTripIsSevenBytes) {
  ASSERT_NE(file_create(2, path("score").c_str()), 0);
  EXPECT_EQ(file_write_long(2, -123456), 4);
  EXPECT_EQ(file_write_text(2, "Abc"), 3);
  file_close(2);
  EXPECT_EQ(disk("score"), std::string("\xC0\x1D\xFE\xFF"
                                       "Abc",
                                       7));

  open("score", GetParam());
  EXPECT_EQ(file_read_long(1), -123456);
  EXPECT_EQ(line(), "Abc");
  EXPECT_EQ(file_read_long(1), 0);
  EXPECT_EQ(line(), "");
}

INSTANTIATE_TEST_SUITE_P(BufferedAndNot, FileLines, ::testing::Bool());

TEST_F(FileTest, TextsWrittenApartReadAsOneLine) {
  file_create(1, path("f").c_str());
  file_write_long(1, 7);
  for (const char* text : {"A", "B", "C"}) file_write_text(1, text);
  EXPECT_EQ(file_write_text(1, ""), 0);
  EXPECT_EQ(file_write_text(1, nullptr), 0);
  file_close(1);
  EXPECT_EQ(disk("f").size(), 7u);
  open("f");
  EXPECT_EQ(file_read_long(1), 7);
  EXPECT_EQ(line(), "ABC");
  EXPECT_EQ(line(), "");
  EXPECT_EQ(line(), "");
}

// Binary blocks (run files) keep their zero bytes, which texts would end at; blocks larger
// than the buffer go past it whole.
TEST_F(FileTest, BlocksKeepEveryByteWhateverTheirSize) {
  std::string block(6000, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  file_create(1, path("f").c_str());
  EXPECT_EQ(file_write_block(1, block.data(), 3), 3);
  EXPECT_EQ(file_write_block(1, block.data() + 3, 5997), 5997);
  EXPECT_EQ(file_write_block(1, block.data(), 0), 0);
  EXPECT_EQ(file_write_block(1, nullptr, 4), 0);
  file_close(1);
  EXPECT_EQ(disk("f"), block);
}

TEST_F(FileTest, MissingFileOpensEmptyAndShortLongsFillWithZero) {
  open("new");
  EXPECT_TRUE(std::filesystem::exists(path("new")));
  EXPECT_EQ(file_read_long(1), 0);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(file_read_long(1), 0);
  put("short", "\x01\x02");
  open("short");
  EXPECT_EQ(file_read_long(1), 513);
}

TEST_F(FileTest, WritingAfterReadingContinuesAfterTheLastByteDelivered) {
  put("f", "0123456789");
  open("f");
  EXPECT_EQ(file_read_long(1), 0x33323130);
  file_write_text(1, "xy");
  EXPECT_EQ(line(), "6789");  // reading again writes out the pending bytes first
  file_close(1);
  EXPECT_EQ(disk("f"), "0123xy6789");
}

TEST_F(FileTest, PendingBytesReachTheDiskOnCloseReplacementAndEnd) {
  file_create(1, path("a").c_str());
  file_write_text(1, "old");
  EXPECT_EQ(disk("a"), "");  // still in the buffer
  file_create(1, path("b").c_str());
  EXPECT_EQ(disk("a"), "old");
  file_write_text(1, "kept at shutdown");
  files_end();
  EXPECT_EQ(disk("b"), "kept at shutdown");
  EXPECT_EQ(file_write_text(1, "gone"), 0);
}

// The files' part of the program's end: the file library ends, the object heap goes, exit 0.
TEST_F(FileTest, FilesStillOpenAtShutdownReachTheDisk) {
  const std::string name = path("records");
  EXPECT_EXIT(
      {
        file_create(3, name.c_str());
        file_write_long(3, 42);
        files_end();
        HeapDestroy(runtime_object_heap());
        ExitProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(disk("records"), std::string("*\0\0\0", 4));
}

TEST_F(FileTest, LargeWritesGoStraightToTheSystemAfterThePendingBytes) {
  file_open(1, path("big").c_str());  // written in place, so the disk shows every write
  file_write_text(1, "ab");
  const std::string block(5000, 'z');
  EXPECT_EQ(file_write_text(1, block.c_str()), 5000);
  EXPECT_TRUE(disk("big") == "ab" + block);
  file_write_text(1, "c");
  const std::string fills(4095, 'q');  // exactly the free room: flushed first, then gathered
  EXPECT_EQ(file_write_text(1, fills.c_str()), 4095);
  EXPECT_TRUE(disk("big") == "ab" + block + "c");
  file_close(1);
  EXPECT_TRUE(disk("big") == "ab" + block + "c" + fills);
}

TEST_F(FileTest, LongLinesGrowTheirRoomAndLandAtTheirOffset) {
  const std::string long_line(10000, 'x');
  put("f", long_line + "\nend");
  open("f");
  text_append("keep");
  file_read_line(1, 4);
  EXPECT_EQ(std::string(text_buffer().data), "keep" + long_line);
  EXPECT_EQ(text_buffer().position, 4 + 10000);
  EXPECT_EQ(line(), "end");
  // A big read in one piece bypasses the buffer and still gives every byte.
  put("g", std::string(3, 'a') + std::string(6000, 'b'));
  open("g");
  std::vector<char> into(6003);
  auto* record = static_cast<FileRecord*>(table_get(file_table(), 1));
  EXPECT_EQ(file_read_bytes(record, into.data(), 3), 3);
  EXPECT_EQ(file_read_bytes(record, into.data() + 3, 6000), 6000);
  EXPECT_EQ(std::string(into.begin() + 3, into.end()), std::string(6000, 'b'));
  EXPECT_EQ(file_read_bytes(record, into.data(), 10), 0);
}

TEST_F(FileTest, NumbersWithoutAFileDoNothing) {
  open("f");
  file_close(1);
  for (std::intptr_t number : {std::intptr_t{1}, std::intptr_t{-1}, std::intptr_t{9},
                               std::intptr_t{-7}, std::intptr_t{1} << 40}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(file_read_long(number), 0);
    EXPECT_EQ(file_write_long(number, 5), 0);
    EXPECT_EQ(file_write_text(number, "x"), 0);
    EXPECT_EQ(file_write_block(number, "x", 1), 0);
    EXPECT_EQ(line(number), "");
    file_close(number);
  }
  const int position = text_buffer().position;
  file_read_line(1, -5);
  EXPECT_EQ(text_buffer().position, position);
}

TEST_F(FileTest, FailedCreateLeavesNoFile) {
  fault_fail_next(FaultKey::kernel_create_file, 2);
  EXPECT_EQ(file_create(1, path("f").c_str()), 0);
  EXPECT_EQ(table_get(file_table(), 1), nullptr);
  fault_fail_next(FaultKey::kernel_create_file, 1);
  EXPECT_EQ(file_open(-1, path("f").c_str()), 0);
  EXPECT_EQ(file_table()->auto_chain.head, nullptr);
  EXPECT_EQ(file_create(1, path("").c_str()), 0);  // a directory
}

// When the file cannot be opened for both, it is emptied and only written; the old bytes
// stay on the disk until the close puts the new ones there.
TEST_F(FileTest, CreateFallsBackToEmptyingTheFileForWritingOnly) {
  put("f", "previous contents");
  fault_fail_next(FaultKey::kernel_create_file, 1);
  ASSERT_NE(file_create(1, path("f").c_str()), 0);
  EXPECT_EQ(disk("f"), "previous contents");
  EXPECT_EQ(file_read_long(1), 0);
  EXPECT_EQ(file_write_text(1, "new"), 3);
  file_close(1);
  EXPECT_EQ(disk("f"), "new");
}

TEST_F(FileTest, AutomaticFilesAreAddressedByTheirHandle) {
  const std::intptr_t file = file_create(-1, path("auto").c_str());
  ASSERT_NE(file, 0);
  EXPECT_EQ(file_write_long(file, 0x01020304), 4);
  file_close(file);
  EXPECT_EQ(disk("auto"), "\x04\x03\x02\x01");
  EXPECT_EQ(file_table()->auto_chain.head, nullptr);
}

// A whole file read without a number: a missing one is not made, and a missing or failing
// one leaves nothing behind.
TEST_F(FileTest, LoadReadsAWholeFileAndLeavesNothingOnFailure) {
  std::vector<std::uint8_t> bytes{1, 2};
  put("picture", "BM\0\xff bytes"s);
  EXPECT_TRUE(file_load(path("picture").c_str(), bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "BM\0\xff bytes"s);
  put("empty", "");
  EXPECT_TRUE(file_load(path("empty").c_str(), bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(file_load(path("missing").c_str(), bytes));
  EXPECT_FALSE(std::filesystem::exists(path("missing")));
  fault_fail_next(FaultKey::kernel_read_file, 1);
  EXPECT_FALSE(file_load(path("picture").c_str(), bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(file_table()->auto_chain.head, nullptr);
}

}  // namespace
