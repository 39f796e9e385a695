// The text buffer, its growth, decimal formatting and string values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/text.h"
#include "runtime_fixture.h"

namespace {

using TextTest = RuntimeTest;

// Copies the zero-ended text starting at the given offset of the buffer.
std::string text_at(int offset) { return text_buffer().data + offset; }

TEST_F(TextTest, FromIntWritesDecimalFormsAndEndsOnTheirZeroByte) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-7, "-7"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},
      {2147483648LL, "2147483648"},
      {INT64_MIN, "-9223372036854775808"},
      {INT64_MAX, "9223372036854775807"},
      {-2147483649LL, "-2147483649"},
      {1000000, "1000000"},
  };
  // Each case is written at the buffer's current position, which text_from_int leaves on the
  // written zero byte.
  for (const auto& c : cases) {
    const int at = text_buffer().position;
    text_from_int(c.value, at);
    EXPECT_EQ(text_at(at), c.text);
    EXPECT_EQ(text_buffer().position, at + static_cast<int>(std::strlen(c.text)));
    // The next case starts three bytes in, over this case's text; for example "0" leaves the
    // position at 1, and the next text is written from 3 on. The comparison passes only if each
    // case writes its own zero byte.
    text_buffer().position = at + 3;  // later cases start elsewhere, over older text
  }
}

// "Score: " is 7 characters and "12" adds 2, so the position moves 9 and rests on the zero byte.
TEST_F(TextTest, LabelIsBuiltInPlaceAndPositionRestored) {
  const int saved = text_buffer().position;
  text_append("Score: ");
  text_from_int(12, text_buffer().position);
  EXPECT_EQ(text_buffer().position, saved + 9);
  EXPECT_EQ(text_buffer().data[saved + 9], '\0');
  EXPECT_EQ(text_at(saved), "Score: 12");
  text_buffer().position = saved;
  // Appending nullptr adds nothing, yet it still writes a zero byte at the position, so the label
  // reads as empty.
  text_append(nullptr);
  EXPECT_EQ(text_buffer().position, saved);
  EXPECT_EQ(text_at(saved), "");
}

// Growth makes the capacity the length needed, 3 + 20, plus 16384, and the heap block is five
// bytes larger than the capacity; the earlier "abc" must survive the move.
TEST_F(TextTest, GrowthKeepsEverythingWrittenBefore) {
  text_append("abc");
  text_append("01234567890123456789");
  EXPECT_EQ(text_buffer().capacity, 3 + 20 + 16384);
  EXPECT_EQ(text_at(0), "abc01234567890123456789");
  EXPECT_EQ(HeapSize(runtime_string_heap(), 0, text_buffer().data),
            std::size_t{3 + 20 + 16384 + 5});
}

// The appended text may come from the buffer itself, whose block moves as it grows.
TEST_F(TextTest, AppendOfTheBuffersOwnTextSurvivesItsGrowth) {
  // The appended text points into the old block, which moves when the buffer grows; the result
  // shows all eight source bytes arrived intact, 10 + 8 = 18.
  text_append("0123456789");
  const int capacity = text_buffer().capacity;
  text_append(text_buffer().data + 2);
  ASSERT_GT(text_buffer().capacity, capacity);  // it did grow
  EXPECT_EQ(text_at(0), "012345678923456789");
  EXPECT_EQ(text_buffer().position, 18);
}

// A caller writing beyond the end in use still gets room for what it writes.
TEST_F(TextTest, ReserveBeyondThePositionStaysInsideTheBuffer) {
  // text_reserve(100, 5000) asks for 100 bytes starting at offset 5000, past the position; the
  // capacity must cover 5000 + 100 + 4. A negative offset or length gives nullptr.
  char* room = text_reserve(100, 5000);
  ASSERT_NE(room, nullptr);
  EXPECT_GE(text_buffer().capacity, 5000 + 100 + 4);
  std::memset(room, 'x', 100);
  room[100] = '\0';
  EXPECT_EQ(text_reserve(1, -1), nullptr);
  EXPECT_EQ(text_reserve(-1, 0), nullptr);
}

// text_store turns the text from offset from up to the position into a new string value, even an
// empty one, and moves the position back to from.
TEST_F(TextTest, StoreMovesTheTextOutEvenWhenEmpty) {
  char* value = nullptr;
  const int from = text_buffer().position;
  text_store(&value, from);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "");
  // String blocks are five bytes longer than the text: 0 + 5 here, 3 + 5 for "Abc" and 1 + 5 for
  // "Z".
  EXPECT_EQ(HeapSize(runtime_string_heap(), 0, value), 5u);
  text_append("Bob");
  text_store(&value, from);
  EXPECT_STREQ(value, "Bob");
  EXPECT_EQ(text_buffer().position, from);
  string_free(value);
}

// string_set must read its source before freeing the old block, since value + 1 points into that
// block. nullptr frees the value and clears the variable. string_new with nullptr leaves it as it
// was, and string_free ignores nullptr.
TEST_F(TextTest, StringSetResizesFreesAndSurvivesItsOwnText) {
  char* value = nullptr;
  string_new(&value, "Abc");
  EXPECT_EQ(HeapSize(runtime_string_heap(), 0, value), 8u);
  string_set(&value, value + 1);  // a text from the variable's own block
  EXPECT_STREQ(value, "bc");
  string_set(&value, nullptr);
  EXPECT_EQ(value, nullptr);
  string_set(&value, "Z");
  EXPECT_STREQ(value, "Z");
  EXPECT_EQ(HeapSize(runtime_string_heap(), 0, value), 6u);
  string_new(&value, nullptr);
  EXPECT_STREQ(value, "Z");
  string_free(value);
  string_free(nullptr);
}

}  // namespace
